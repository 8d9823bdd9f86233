// The daily rewards' stored form, and what unreadable stored or remote texts give.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/console.h"
#include "game/menus/rewards_configuration.h"
#include "rewards_fixture.h"

namespace {

using engine::Channel;
using engine::ConsoleCapture;
using melorix::DailyReward;
using melorix::RewardsConfiguration;
using melorix::Savings;
using ordered_json = nlohmann::ordered_json;
using rewardstest::RewardsTest;

// The order is meaningful because ordered_json keeps members as they were written; the default
// json type would sort them by name.
std::vector<std::string> keysOf(const ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// The id column is compared with both ID and Order, which are equal throughout the built-in
// calendar.
struct Row {
    int id, type, value;
    const char* image;
};

TEST_F(RewardsTest, TheStoredFormHoldsTheBuiltInCalendarWithItsMembersInOrder) {
    load();
    const ordered_json doc = stored();
    // Comparing the whole list catches a missing, an added and a moved member alike.
    EXPECT_EQ(keysOf(doc),
              (std::vector<std::string>{"DailyRewards", "DailyRewardsStats", "LastAccessUTC",
                                        "FirstAccessUTC", "AllowRestart", "ShowAlways"}));
    const Row rows[] = {{1, 0, 10, "rewards/moneta"},
                        {2, 0, 15, "rewards/moneta"},
                        {3, 0, 22, "rewards/moneta"},
                        {4, 0, 34, "rewards/mucchiomonete"},
                        {5, 0, 47, "rewards/mucchiomonete"},
                        {6, 0, 100, "rewards/tesoro"},
                        {7, 1, 0, ""}};
    // The loop indexes the constant document by row, and nlohmann's const operator[] does not
    // check bounds, so a shorter list has to stop the test here.
    ASSERT_EQ(doc["DailyRewards"].size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const ordered_json& reward = doc["DailyRewards"][i];
        EXPECT_EQ(keysOf(reward),
                  (std::vector<std::string>{"ID", "Order", "Reward_Type", "Value", "ExternalConfig",
                                            "RewardImage", "RewardSpecificDate", "Title"}));
        EXPECT_EQ(reward["ID"], rows[i].id);
        EXPECT_EQ(reward["Order"], rows[i].id);
        EXPECT_EQ(reward["Reward_Type"], rows[i].type);
        EXPECT_EQ(reward["Value"], rows[i].value);
        EXPECT_EQ(reward["RewardImage"], rows[i].image);
        // Zero ticks is the stored form of "no specific date".
        EXPECT_EQ(reward["RewardSpecificDate"], 0);
        EXPECT_EQ(reward["Title"], "");
        // The records run parallel to the rewards, one per reward in the same order, and zero
        // ticks marks a reward not yet claimed.
        const ordered_json& stats = doc["DailyRewardsStats"][i];
        EXPECT_EQ(keysOf(stats), (std::vector<std::string>{"RewardID", "LastRewardCompletedUTC"}));
        EXPECT_EQ(stats["RewardID"], rows[i].id);
        EXPECT_EQ(stats["LastRewardCompletedUTC"], 0);
    }
    EXPECT_EQ(doc["AllowRestart"], true);
    EXPECT_EQ(doc["ShowAlways"], false);
    // Indented, as it is meant to be read by people too.
    EXPECT_NE(Savings::RewardsConfiguration().find("\n    \"DailyRewards\""), std::string::npos);
}

// The claims, dates and flags come back from storage; the list itself never does.
TEST_F(RewardsTest, StoredClaimsAndFlagsAreReadBackButStoredRewardsAreNot) {
    // Day 0 has to be stored first, so that reward 1 is due on day 1 and can be claimed.
    load();
    onDay(1);
    RewardsConfiguration config = load();
    config.Complete(*config.GetCurrentDailyReward());
    ordered_json doc = stored();
    doc["ShowAlways"] = true;
    doc["AllowRestart"] = false;
    // A value the built-in list does not contain: reading back 10 proves that the stored list was
    // ignored.
    doc["DailyRewards"][0]["Value"] = 999;
    // No reward has ID 77, so this record can only come back from storage. It makes eight records
    // next to the seven rewards.
    doc["DailyRewardsStats"].push_back({{"RewardID", 77}, {"LastRewardCompletedUTC", 5}});
    Savings::RewardsConfiguration(doc.dump());

    const RewardsConfiguration back = load();
    EXPECT_EQ(back.GetRewardByID(1)->Value, 10);
    EXPECT_TRUE(back.ShowAlways);
    // The stored false is overruled, whereas the stored ShowAlways above is taken over.
    EXPECT_TRUE(back.AllowRestart) << "the built-in calendar always restarts";
    EXPECT_EQ(back.GetStatsByRewardID(1)->LastRewardCompleted(), rewardstest::kDay0.AddDays(1));
    ASSERT_NE(back.GetStatsByRewardID(77), nullptr) << "records of old rewards are kept";
    EXPECT_EQ(back.DailyRewardsStats->size(), 8u);
    EXPECT_EQ(back.LastAccessUTC, midnightTicks(1));
}

// Every one of these is refused whole: one error line, a fresh calendar from today, and the
// text kept aside before the fresh state replaces it.
TEST_F(RewardsTest, AnUnreadableStoredTextIsKeptAsideAndTheCalendarStartsAfresh) {
    // The texts cover broken syntax, wrong types at each level, numbers out of range and limits of
    // depth and size. 4294967296 is 2^32 and would wrap to 0 in 32 bits; 18446744073709551615 is
    // 2^64 - 1 and would turn into -1 as a signed 64-bit number. The padding alone reaches
    // kMaxDocumentBytes, so the braces and names around it push the text over the limit. Faults
    // inside DailyRewards count too, although the stored list is not used.
    const std::string texts[] = {
        R"({"DailyRewardsStats":[{"RewardID":1,"LastRewardCompletedUTC":5})",
        "[1,2]",
        R"("a text")",
        R"({"DailyRewardsStats":{"RewardID":1}})",
        R"({"DailyRewardsStats":[7]})",
        R"({"DailyRewardsStats":[{"RewardID":"one"}]})",
        R"({"DailyRewardsStats":[{"RewardID":4294967296}]})",
        R"({"DailyRewardsStats":[{"RewardID":1,"LastRewardCompletedUTC":1.5}]})",
        R"({"DailyRewardsStats":[{"RewardID":1,"LastRewardCompletedUTC":18446744073709551615}]})",
        R"({"LastAccessUTC":"yesterday"})",
        R"({"FirstAccessUTC":1e400})",
        R"({"AllowRestart":1})",
        R"({"ShowAlways":"true"})",
        R"({"DailyRewards":[{"ID":1,"Reward_Type":4}]})",
        R"({"DailyRewards":[{"ID":1,"Reward_Type":-1}]})",
        R"({"DailyRewards":[{"ID":1,"Title":5}]})",
        R"({"DailyRewardsStats":)" + std::string(10'000, '[') + std::string(10'000, ']') + "}",
        R"({"ShowAlways":false,"Pad":")" +
            std::string(RewardsConfiguration::kMaxDocumentBytes, 'x') + R"("})",
    };
    for (const std::string& text : texts) {
        // The trace is cut to 80 characters because some of the texts are thousands of characters
        // long.
        SCOPED_TRACE(text.substr(0, 80));
        // Emptied before each text, or the copy kept aside for the previous one would be counted
        // again below.
        for (const auto& entry : prefs_->entries())
            prefs_->remove(entry.first);
        Savings::RewardsConfiguration(text);
        // The capture opens just before the load, so the lines counted are those of this load.
        ConsoleCapture console;
        const RewardsConfiguration config = load();
        const auto errors = configtest::loggerLines(console, Channel::Error);
        ASSERT_EQ(errors.size(), 1u);
        const std::string prefix = "kelvo-script:  kelvo-script: RewardsConfiguration.LoadRewards ";
        EXPECT_TRUE(errors[0].starts_with(prefix)) << errors[0];
        // Something has to follow the prefix, so the line gives a reason as well as the place.
        EXPECT_GT(errors[0].size(), prefix.size());
        EXPECT_LT(errors[0].size(), 300u) << "the line quotes nothing of the document";

        EXPECT_EQ(config.DailyRewards.size(), 7u);
        EXPECT_EQ(config.FirstAccessUTC, midnightTicks(0));
        EXPECT_EQ(stored()["LastAccessUTC"], midnightTicks(0));
        std::vector<std::string> kept;
        // The kept copy has to equal the refused text in full, under exactly one key, although the
        // main entry already holds the fresh state.
        for (const auto& [key, value] : prefs_->entries()) {
            if (key.starts_with("RewardsConfiguration.corrupt-")) {
                kept.push_back(key);
                EXPECT_EQ(std::get<std::string>(value), text);
            }
        }
        EXPECT_EQ(kept.size(), 1u);
    }
}

TEST_F(RewardsTest, EmptyOrNullStoredTextIsAFirstRunWithNothingKeptAside) {
    for (const char* text : {"", "null"}) {
        // In the second pass this overwrites the state that the first pass's load stored, so
        // "null" is tested as a first run too.
        Savings::RewardsConfiguration(text);
        ConsoleCapture console;
        const RewardsConfiguration config = load();
        EXPECT_TRUE(configtest::loggerLines(console, Channel::Error).empty()) << text;
        EXPECT_EQ(config.FirstAccessUTC, midnightTicks(0)) << text;
        for (const auto& entry : prefs_->entries())
            EXPECT_FALSE(entry.first.starts_with("RewardsConfiguration.corrupt-")) << text;
    }
}

// The text is a std::string because some cases are put together at run time. The name serves as
// the trace, since those texts are too long to print.
struct RemoteCase {
    const char* name;
    std::string text;
};

// A remote calendar that cannot be read gives the built-in one, with one error line.
TEST_F(RewardsTest, AnUnreadableRemoteCalendarGivesTheBuiltInOne) {
    // 2147483648 is one more than the largest 32-bit int. In FlagIsANumber the list itself is
    // readable and empty, so getting seven rewards instead of none shows that one bad member
    // refuses the whole document.
    const RemoteCase cases[] = {
        {"NotJson", R"({"DailyRewards":[{"ID":1)"},
        {"NotAnObject", "[1]"},
        {"ListOfTexts", R"({"DailyRewards":["day one"]})"},
        {"ListIsAnObject", R"({"DailyRewards":{"ID":1}})"},
        {"UnknownType", R"({"DailyRewards":[{"ID":1,"Order":1,"Reward_Type":12}]})"},
        {"FractionalOrder", R"({"DailyRewards":[{"ID":1,"Order":1.5}]})"},
        {"OrderOutOfRange", R"({"DailyRewards":[{"ID":1,"Order":2147483648}]})"},
        {"FlagIsANumber", R"({"DailyRewards":[],"AllowRestart":0})"},
        {"TooDeep",
         R"({"DailyRewards":)" + std::string(5'000, '[') + std::string(5'000, ']') + "}"},
        {"Oversize", R"({"DailyRewards":[],"Pad":")" +
                         std::string(RewardsConfiguration::kMaxDocumentBytes, 'x') + R"("})"},
    };
    for (const RemoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        remoteCalendar(c.text);
        ConsoleCapture console;
        const RewardsConfiguration config = load();
        const auto errors = configtest::loggerLines(console, Channel::Error);
        // Storage carries over from case to case, but it holds a readable state written by the
        // earlier loads, so the single error is the remote text's.
        ASSERT_EQ(errors.size(), 1u);
        const std::string prefix =
            "kelvo-script:  kelvo-script: RewardsConfiguration.BuildRewards deserialize remote "
            "daily rewards ";
        EXPECT_TRUE(errors[0].starts_with(prefix)) << errors[0];
        EXPECT_GT(errors[0].size(), prefix.size());
        // Has to hold before the next check, which indexes the seventh reward.
        ASSERT_EQ(config.DailyRewards.size(), 7u);
        EXPECT_EQ(config.DailyRewards[6].Reward_Type, DailyReward::RewardType::UnlockNextLevel);
        EXPECT_TRUE(config.AllowRestart);
    }
}

// What the remote calendar gives when it can be read: its list and flags, or, without a
// list, the built-in calendar (with the stored ShowAlways).
TEST_F(RewardsTest, AReadableRemoteCalendarGivesItsListAndFlags) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<int> ids;
        bool allowRestart, showAlways;
    };
    // An empty list is still a list and gives a calendar without rewards; a missing or null one
    // brings in the built-in seven. The document's flags go with its list: NoList sends
    // AllowRestart false and ShowAlways true, yet the result is true and false.
    const Case cases[] = {
        {"OwnList",
         R"({"DailyRewards":[{"ID":5,"Order":1},{"ID":6,"Order":2}],)"
         R"("AllowRestart":false,"ShowAlways":true})",
         {5, 6},
         false,
         true},
        {"FlagsDefault", R"({"DailyRewards":[{"ID":5,"Order":1}]})", {5}, true, false},
        {"EmptyList", R"({"DailyRewards":[]})", {}, true, false},
        {"NoList",
         R"({"AllowRestart":false,"ShowAlways":true})",
         {1, 2, 3, 4, 5, 6, 7},
         true,
         false},
        {"NullList", R"({"DailyRewards":null})", {1, 2, 3, 4, 5, 6, 7}, true, false},
        {"Null", "null", {1, 2, 3, 4, 5, 6, 7}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remoteCalendar(c.text);
        ConsoleCapture console;
        const RewardsConfiguration config = load();
        // Falling back to the built-in calendar is not an error when the document could be read.
        EXPECT_TRUE(configtest::loggerLines(console, Channel::Error).empty());
        std::vector<int> ids;
        for (const DailyReward& reward : config.DailyRewards)
            ids.push_back(reward.ID);
        // Compared in sequence, so the order of the remote list has to survive as well.
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(config.AllowRestart, c.allowRestart);
        EXPECT_EQ(config.ShowAlways, c.showAlways);
    }
}

// An empty calendar has no records and never offers a reward.
TEST_F(RewardsTest, AnEmptyRemoteCalendarNeverOffersAReward) {
    remoteCalendar(R"({"DailyRewards":[]})");
    for (int day = 0; day < 3; ++day) {
        onDay(day);
        RewardsConfiguration config = load();
        // The optional holds a value here, an empty list, so it can be dereferenced.
        EXPECT_TRUE(config.DailyRewardsStats->empty());
        // With no claim to take a date from, the result is the smallest date.
        EXPECT_EQ(config.GetFirstRewardedDate(), melorix::DateTime::MinValue());
        EXPECT_FALSE(config.ShowReward());
        // Saving daily keeps the days unbroken, so days 1 and 2 are checked on a running calendar
        // and not on a restarted one.
        config.Save();
    }
}

TEST_F(RewardsTest, ShowRewardLogsTheDatesAndTodaysReward) {
    load();
    onDay(1);
    RewardsConfiguration config = load();
    // Opened after the loads, because the first run's load logs a line of its own that would be
    // counted here.
    ConsoleCapture console;
    // Called for its log line alone; the answer is not needed.
    config.ShowReward();
    const auto lines = configtest::loggerLines(console, Channel::Plain);
    ASSERT_EQ(lines.size(), 1u);
    // On day 1 both accesses still read 10 March, since loading without a save does not move them;
    // only CompareDate is the 11th. The end of the line describes the built-in reward 1, with ID
    // and Order 1, worth 10 coins.
    EXPECT_EQ(lines[0],
              "kelvo-script:  kelvo-script:  FirstAccess=2026-03-10 00:00:00 "
              "LastAccess=2026-03-10 00:00:00 CompareDate=2026-03-11 00:00:00 "
              "GetCurrentDailyReward=1 1 Coins 10");
}

// A first run takes the same path as a restart, so a single load on empty storage is enough to
// produce the line, and it is logged once.
TEST_F(RewardsTest, ARestartLogsResetRewards) {
    ConsoleCapture console;
    load();
    EXPECT_EQ(configtest::loggerLines(console, Channel::Plain),
              (std::vector<std::string>{"kelvo-script:  kelvo-script: Reset rewards"}));
}

}  // namespace
