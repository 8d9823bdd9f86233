// Integer keys read back from a store that holds what it should not: values at the ends of 64
// bits, negative counts, and texts or blobs where a whole number belongs.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "game/util/saturating.h"
#include "savings_fixture.h"

namespace {

using configtest::loggerLines;
using engine::Channel;
using engine::ConsoleCapture;
using melorix::Savings;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

using Stored = std::variant<std::int64_t, std::string>;

// How a property reads, as a number (flags as 1 and 0).
using Reader = std::function<std::int64_t()>;
const Reader wallet = [] { return Savings::Wallet(); };
const Reader best = [] { return Savings::Bestscore(); };
const Reader carried = [] { return Savings::BestscoreWin(); };
const Reader firstLogin = [] { return std::int64_t{Savings::FirstLogin()}; };
const Reader storeLogin = [] { return std::int64_t{Savings::StoreLoginCompleted()}; };
const Reader ads = [] { return std::int64_t{Savings::ADSEnabled()}; };
const Reader symbols = [] { return std::int64_t{Savings::ColourSymbols()}; };
const Reader reduceMotion = [] { return std::int64_t{Savings::ReduceMotion()}; };

class StoredValuesTest : public configtest::SavingsTest {
  protected:
    void put(const char* key, const Stored& value) {
        if (const auto* number = std::get_if<std::int64_t>(&value))
            prefs_->setInt(key, *number);
        else
            prefs_->setString(key, std::get<std::string>(value));
    }
    // The keys kept aside for `key`, with their texts.
    std::vector<std::pair<std::string, std::string>> keptAside(const std::string& key) const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& [name, value] : prefs_->entries()) {
            if (name.starts_with(key + ".corrupt-"))
                out.emplace_back(name, std::get<std::string>(value));
        }
        return out;
    }
    void resetStore() {
        for (const auto& [name, value] : prefs_->entries())
            prefs_->remove(name);
    }
};

TEST_F(StoredValuesTest, CountsAtTheEndsOfSixtyFourBitsAndBelowZero) {
    struct Case {
        const char* key;
        Reader read;
        std::int64_t stored;
        std::int64_t reads;
        const char* line;  // the one error line, or none
    };
    const Case cases[] = {
        {"wallet", wallet, kMax, kMax, nullptr},
        {"wallet", wallet, 4'000'000'000, 4'000'000'000, nullptr},
        {"wallet", wallet, 0, 0, nullptr},
        {"wallet", wallet, -5, 0,
         "kelvo-script:  kelvo-script: Savings.Wallet \"wallet\" holds -5, below 0; reading it "
         "as 0"},
        {"wallet", wallet, kMin, 0,
         "kelvo-script:  kelvo-script: Savings.Wallet \"wallet\" holds -9223372036854775808, "
         "below 0; reading it as 0"},
        {"bestScore", best, kMax, kMax, nullptr},
        {"bestScore", best, -1, 0,
         "kelvo-script:  kelvo-script: Savings.Bestscore \"bestScore\" holds -1, below 0; "
         "reading it as 0"},
        {"BestscoreWin", carried, -30, 0,
         "kelvo-script:  kelvo-script: Savings.BestscoreWin \"BestscoreWin\" holds -30, below "
         "0; reading it as 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        resetStore();
        put(c.key, c.stored);
        ConsoleCapture console;
        EXPECT_EQ(c.read(), c.reads);
        EXPECT_EQ(c.read(), c.reads);  // the second read finds nothing to say
        const auto errors = loggerLines(console, Channel::Error);
        if (c.line != nullptr) {
            EXPECT_EQ(errors, std::vector<std::string>{c.line});
            EXPECT_EQ(prefs_->getInt(c.key, 99), 0);  // the repaired count is stored
        } else {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(prefs_->getInt(c.key), c.stored);
        }
    }
}

// A text where a whole number belongs reads as the key's default, with one line; the text is
// kept aside, so nothing is lost, and the key reads as absent from then on.
TEST_F(StoredValuesTest, ATextWhereAWholeNumberBelongsReadsAsTheKeysDefault) {
    struct Case {
        const char* key;
        Reader read;
        const char* text;
        std::int64_t reads;  // the key's default
    };
    const Case cases[] = {
        {"wallet", wallet, "250", 0},
        {"bestScore", best, "lots", 0},
        {"BestscoreWin", carried, "", 0},
        {"isFirstLogin", firstLogin, "0", 1},
        {"StoreLoginCompleted", storeLogin, "1", 0},
        {"ADSEnabled", ads, "false", 1},
        {"ColourSymbols", symbols, "on", 1},
        {"ReduceMotion", reduceMotion, "1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        resetStore();
        put(c.key, std::string(c.text));
        ConsoleCapture console;
        EXPECT_EQ(c.read(), c.reads);
        EXPECT_EQ(c.read(), c.reads);

        EXPECT_FALSE(prefs_->has(c.key));
        const auto aside = keptAside(c.key);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0].second, c.text);
        const auto errors = loggerLines(console, Channel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "kelvo-script:  kelvo-script: Savings.StoredInt \"" +
                                 std::string(c.key) +
                                 "\" holds a text where a whole number belongs; using its "
                                 "default and keeping the text as \"" +
                                 aside[0].first + "\"");
    }
}

// The settings keys the level controller and the music player read themselves follow the same
// rule: a text there is kept aside and the setting's default is used and stored.
TEST_F(StoredValuesTest, ATextInASettingsKeyIsKeptAsideLikeAnyOther) {
    put("canVibrator", std::string("on"));
    ConsoleCapture console;
    EXPECT_EQ(Savings::StoredInt("canVibrator"), std::nullopt);
    EXPECT_EQ(keptAside("canVibrator").size(), 1u);
    EXPECT_EQ(loggerLines(console, Channel::Error).size(), 1u);
    put("canVibrator", std::int64_t{1});
    EXPECT_EQ(Savings::StoredInt("canVibrator"), 1);
}

// A blob (or a real number) is no value the store can hand out: the key reads as absent, so
// its default applies, and opening the store says so in one line.
TEST_F(StoredValuesTest, ABlobWhereAWholeNumberBelongsReadsAsTheKeysDefault) {
    prefs_.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir_ / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    const int code = sqlite3_exec(db,
                                  "INSERT OR REPLACE INTO preferences VALUES('wallet', x'00ff'), "
                                  "('isFirstLogin', x'00'), ('ADSEnabled', 0.0)",
                                  nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK);

    ConsoleCapture console;
    openStores();
    bind();
    EXPECT_EQ(Savings::Wallet(), 0);
    EXPECT_TRUE(Savings::FirstLogin());
    EXPECT_TRUE(Savings::ADSEnabled());
    EXPECT_EQ(console.texts(Channel::Warning).size(), 1u);
    Savings::Wallet(7);
    EXPECT_EQ(Savings::Wallet(), 7);
}

TEST(SaturatingTest, SumsStopAtTheEndsOfTheirType) {
    struct Case {
        std::int64_t a, b, sum;
    };
    const Case cases[] = {
        {kMax, 2, kMax},  {kMax - 2, 2, kMax}, {kMax - 3, 2, kMax - 1}, {kMax, kMax, kMax},
        {kMin, -1, kMin}, {kMin, kMax, -1},    {kMax, -1, kMax - 1},    {5, -7, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b));
        EXPECT_EQ(melorix::saturatingAdd(c.a, c.b), c.sum);
    }
    constexpr auto kMax32 = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(melorix::saturatingAdd(kMax32, 1), kMax32);
    EXPECT_EQ(melorix::saturatingCast<std::int32_t>(kMax), kMax32);
    EXPECT_EQ(melorix::saturatingCast<std::int32_t>(kMin),
              std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(melorix::saturatingCast<std::int32_t>(std::int64_t{-4}), -4);
}

}  // namespace
