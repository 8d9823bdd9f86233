// The house-ad settings file: entries per ad unit over a default entry, and every kind of bad
// file refused with one error line and the built-in settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/console.h"
#include "engine/paths.h"
#include "platform/local/house_ad_config.h"
#include "support/temp_dir.h"

namespace {

using platform::local::HouseAdConfig;
using platform::local::HouseAdUnit;
using platform::local::parseHouseAdConfig;

// Lookup merges field by field: Rewarded_Level sets fill 0.25 and showSeconds 12 itself, while its
// latency of 300 and its message come from the default entry. Banner_Menu's latencyMs of 0 has to
// survive as a given value; treating zero as "left out" would turn it into 300.
TEST(HouseAdConfigFile, UnitsTakeWhatTheyLeaveOutFromTheDefaultEntry) {
    const HouseAdConfig c = parseHouseAdConfig(R"({
        "default": {"fill": 0.8, "latencyMs": 300, "failureMessage": "Try later",
                    "showSeconds": 4, "rewardType": "coins", "rewardAmount": 2},
        "Rewarded_Level": {"fill": 0.25, "showSeconds": 12},
        "Banner_Menu": {"latencyMs": 0, "failureMessage": "No banner"}
    })",
                                               "test");
    EXPECT_DOUBLE_EQ(c.unit("Rewarded_Level").fill, 0.25);
    EXPECT_EQ(c.unit("Rewarded_Level").latencyMs, 300);
    EXPECT_DOUBLE_EQ(c.unit("Rewarded_Level").showSeconds, 12.0);
    EXPECT_EQ(c.unit("Rewarded_Level").failureMessage, "Try later");
    EXPECT_EQ(c.unit("Banner_Menu").latencyMs, 0);
    EXPECT_EQ(c.unit("Banner_Menu").failureMessage, "No banner");
    EXPECT_DOUBLE_EQ(c.unit("Banner_Menu").rewardAmount, 2.0);
    // A name with no entry gets the whole default entry, so asking for an unlisted unit is not an
    // error.
    EXPECT_EQ(c.unit("unknown unit"), c.defaults);
    EXPECT_DOUBLE_EQ(c.unit("unknown unit").fill, 0.8);
}

TEST(HouseAdConfigFile, TheFrequencyCapStandsBesideTheEntriesAndDefaultsToTwoMinutes) {
    struct Case {
        const char* text;
        double expected;
    };
    // The first case has no interval and falls back to 120. The cases with 0 and 86400 pin both
    // ends of the accepted range, and the last one also puts the interval after a unit entry, so
    // key order must not matter.
    const Case cases[] = {
        {R"({"default": {"fill": 1.0}})", 120.0},
        {R"({"minSecondsBetween": 0})", 0.0},
        {R"({"minSecondsBetween": 45.5, "default": {"fill": 0.5}})", 45.5},
        {R"({"a": {"fill": 1.0}, "minSecondsBetween": 86400})", 86400.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh capture for each case, opened before the parse, keeps the line count to this
        // text alone.
        engine::ConsoleCapture console;
        const HouseAdConfig config = parseHouseAdConfig(c.text, "ads.json");
        EXPECT_DOUBLE_EQ(config.minSecondsBetween, c.expected);
        EXPECT_FALSE(config.units.contains("minSecondsBetween")) << "it is no ad unit";
        EXPECT_TRUE(console.lines().empty());
    }
}

TEST(HouseAdConfigFile, BadTextGivesTheBuiltInSettingsWithOneErrorLine) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Each text breaks one rule, so a case fails if its own check is dropped. 86401 is one past
    // the largest accepted interval. The oversize message alone is kMaxHouseAdConfigBytes long, so
    // the JSON around it pushes the text over the limit although its structure and types are
    // valid.
    const Case cases[] = {
        {"not JSON", "{\"default\": {"},
        {"not an object", "[1, 2]"},
        {"too deep", R"({"default": {"fill": {"nested": 1}}})"},
        {"an entry that is no object", R"({"a": 3})"},
        {"fill above 1", R"({"a": {"fill": 1.5}})"},
        {"negative latency", R"({"default": {"latencyMs": -1}})"},
        {"latency as text", R"({"a": {"latencyMs": "100"}})"},
        {"message as number", R"({"a": {"failureMessage": 4}})"},
        {"an unknown field", R"({"a": {"fil": 0.5}})"},
        {"a negative interval", R"({"minSecondsBetween": -1})"},
        {"an interval past a day", R"({"minSecondsBetween": 86401})"},
        {"an interval as text", R"({"minSecondsBetween": "120"})"},
        {"an interval inside an entry", R"({"default": {"minSecondsBetween": 30}})"},
        {"oversize", "{\"a\": {\"failureMessage\": \"" +
                         std::string(platform::local::kMaxHouseAdConfigBytes, 'x') + "\"}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ConsoleCapture console;
        const HouseAdConfig config = parseHouseAdConfig(c.text, "ads.json");
        // Refusal is all or nothing: neither the defaults, the units nor the interval may keep a
        // value from the bad text.
        EXPECT_EQ(config.defaults, HouseAdUnit{});
        EXPECT_TRUE(config.units.empty());
        EXPECT_DOUBLE_EQ(config.minSecondsBetween, platform::local::kDefaultMinSecondsBetween);
        const auto lines = console.lines();
        // This has to be an ASSERT, because the checks below index lines[0], which an empty list
        // does not have.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].channel, engine::Channel::Error);
        EXPECT_NE(lines[0].text.find("ads.json"), std::string::npos) << lines[0].text;
    }
}

TEST(HouseAdConfigFile, AMissingFileGivesTheBuiltInsAndTheBundledFileIsSound) {
    {
        // The inner block ends this capture before the next one starts, keeping the missing file's
        // error line apart from the check on the bundled file.
        engine::ConsoleCapture console;
        const auto c = platform::local::loadHouseAdConfig("/nonexistent/ads.json");
        EXPECT_TRUE(c.units.empty());
        EXPECT_EQ(console.lines().size(), 1u);
    }
    engine::ConsoleCapture console;
    const auto bundled = platform::local::loadHouseAdConfig(engine::assetsDirectory() / "ads.json");
    EXPECT_TRUE(console.lines().empty()) << "the bundled settings are refused";
    EXPECT_DOUBLE_EQ(bundled.minSecondsBetween, 120.0);
}

TEST(HouseAdConfigFile, TheOptionComesBeforeTheEnvironmentBeforeTheBundledFile) {
    ::setenv("MELORIX_ADS_CONFIG", "/env/ads.json", 1);
    // The variable is already set here, so this shows the option winning over it. It must be unset
    // again before the last check, which reaches the bundled path only when neither source gives
    // one.
    EXPECT_EQ(platform::local::houseAdConfigFile(std::string("/cli/ads.json")), "/cli/ads.json");
    EXPECT_EQ(platform::local::houseAdConfigFile(std::nullopt), "/env/ads.json");
    ::unsetenv("MELORIX_ADS_CONFIG");
    EXPECT_EQ(platform::local::houseAdConfigFile(std::nullopt),
              engine::assetsDirectory() / "ads.json");
}

}  // namespace
