// The desktop store's settings file: currency and refused products, and the built-in settings
// with one error line for anything wrong.

#include "platform/local/store_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/console.h"
#include "support/temp_dir.h"

namespace {

using platform::local::parseStoreSettings;
using platform::local::StoreSettings;

TEST(StoreSettings, ReadsTheCurrencyAndTheRefusedProducts) {
    engine::ConsoleCapture console;
    const StoreSettings read = parseStoreSettings(
        R"({"currency": "USD", "refuse": ["coins_500", "remove_ads"]})", "store.json");
    EXPECT_EQ(read.currency, "USD");
    // The expected set is written with std::less<> to match the type of the refused field, and
    // being a set it ignores the order in which the file lists the products.
    EXPECT_EQ(read.refused, (std::set<std::string, std::less<>>{"coins_500", "remove_ads"}));
    // Both keys may be left out, and each then keeps its built-in value. The capture above spans
    // both parses, so the check below covers this one too.
    EXPECT_EQ(parseStoreSettings("{}", "store.json"), StoreSettings{});
    EXPECT_TRUE(console.lines().empty());
}

TEST(StoreSettings, ABadFileGivesOneErrorLineAndTheBuiltInSettings) {
    // The last two texts hold good values ahead of the fault. They must still give the built-in
    // settings whole, so nothing read before a fault may be kept.
    const char* cases[] = {
        "not json",
        "[1, 2]",
        R"({"currency": "eur"})",
        R"({"currency": "EURO"})",
        R"({"currency": 978})",
        R"({"refuse": "coins_500"})",
        R"({"refuse": [1]})",
        R"({"refuse": [["coins_500"]]})",
        R"({"currency": "USD", "refuse": [], "colour": "red"})",
        R"({"currency": "USD", "refuse": ["coins_500"], "currency": "GBP", "x": 1})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // A new capture for each text keeps the error count to that text alone.
        engine::ConsoleCapture console;
        EXPECT_EQ(parseStoreSettings(text, "store.json"), StoreSettings{});
        const auto errors = console.texts(engine::Channel::Error);
        // This has to stop the test on a mismatch, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("store.json"), std::string::npos);
    }
}

TEST(StoreSettings, AMissingOrOversizedFileGivesTheBuiltInSettings) {
    testsupport::TempDir dir;
    const auto big = dir.path() / "big.json";
    // One byte over the limit is the smallest size that must be refused. The temporary stream
    // closes at the end of the statement, so the bytes are on disk before the load.
    std::ofstream(big) << std::string(platform::local::kMaxStoreSettingsBytes + 1, ' ');
    // The third path is the directory itself, which exists but cannot be read as a settings file.
    for (const auto& file : {dir.path() / "missing.json", big, dir.path()}) {
        SCOPED_TRACE(file.string());
        engine::ConsoleCapture console;
        EXPECT_EQ(platform::local::loadStoreSettings(file), StoreSettings{});
        EXPECT_EQ(console.texts(engine::Channel::Error).size(), 1u);
    }
    const auto good = dir.path() / "store.json";
    std::ofstream(good) << R"({"currency": "GBP"})";
    EXPECT_EQ(platform::local::loadStoreSettings(good).currency, "GBP");
}

}  // namespace
