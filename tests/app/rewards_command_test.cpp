// `melorix rewards`, run as a tester would run it: the real binary against a data folder, with
// --clock-offset-days choosing the day.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/preference_store.h"
#include "game/config/extension_methods.h"
#include "platform/clock.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using melorix::DateTime;

// Runs the built program's rewards command through a shell and checks what it prints against what
// the data folder holds afterwards. The fixture gives a test its own temporary folder. A test may
// first plant a calendar text with store(), then runs the program through melorix() or json(), and
// reads the folder back with storedText(). The test process opens the preference store anew for
// each access, so the two processes share state through the folder alone. Fixed calendar days
// become offsets from the machine's date, which the command takes as an option.
struct Output {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class RewardsCommand : public ::testing::Test {
  protected:
    Output melorix(const std::string& args) {
        const auto errFile = temp_.path() / "stderr.txt";
        // popen gives one pipe, and it carries standard output. Sending standard error to a file
        // keeps the two apart, so the JSON can be parsed even when a warning is printed.
        const std::string command = std::string(MELORIX_BINARY) + " " + args + " --data-dir " +
                                    data().string() + " 2>" + errFile.string();
        FILE* pipe = popen(command.c_str(), "r");
        Output result;
        std::array<char, 4096> buffer{};
        while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
            result.out += buffer.data();
        // pclose waits for the program to end and returns a wait status, from which WEXITSTATUS
        // takes the exit code. The error file is read after this, when nothing more can be written
        // to it.
        result.exitCode = WEXITSTATUS(pclose(pipe));
        result.err = testsupport::readBytes(errFile);
        return result;
    }
    nlohmann::json json(const std::string& args) {
        const Output result = melorix("rewards --json " + args);
        // An ASSERT cannot be used in a function that returns a value, so a failed run is recorded
        // here and goes on to parse(), which throws if the output is not JSON.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return nlohmann::json::parse(result.out);
    }
    std::optional<std::string> storedText() {
        engine::PreferenceStore store(data());
        // Asking has() first keeps a key that was never stored apart from one stored with an empty
        // text.
        if (!store.has("RewardsConfiguration"))
            return std::nullopt;
        return store.getString("RewardsConfiguration");
    }
    void store(const std::string& text) {
        std::filesystem::create_directories(data());
        engine::PreferenceStore(data()).setString("RewardsConfiguration", text);
    }

    // A subfolder, so that stderr.txt lies beside the program's data and not in it. It does not
    // exist until store() or the program makes it.
    std::filesystem::path data() const { return temp_.path() / "data"; }
    testsupport::TempDir temp_;
};

// The offset from the machine's date to `day`, as --clock-offset-days takes it.
std::string offsetTo(const DateTime& day) {
    // Both sides are midnights, so the tick difference divides into whole days. With today at
    // 2026-01-10, asking for 2026-01-03 gives -7.
    const DateTime today =
        DateTime::FromLocalMicroseconds(platform::systemClock()->localMicroseconds()).Date();
    return std::to_string((day.Ticks - today.Ticks) / DateTime::TicksPerDay);
}

TEST_F(RewardsCommand, LookingAtAFreshFolderShowsANewCalendarAndStoresNothing) {
    const auto report = json("");
    EXPECT_TRUE(report["Restarted"].get<bool>());
    EXPECT_FALSE(report["ShowReward"].get<bool>());
    EXPECT_TRUE(report["CurrentRewardID"].is_null());
    ASSERT_EQ(report["Rewards"].size(), 7u);
    for (const auto& reward : report["Rewards"]) {
        EXPECT_EQ(reward["Status"], "upcoming");
        EXPECT_TRUE(reward["Claimed"].is_null());
    }
    EXPECT_EQ(report["Rewards"][6]["Reward_Type"], "UnlockNextLevel");
    EXPECT_EQ(storedText(), std::nullopt);
}

// A stored calendar on fixed days: the command moves to the day chosen and reads it as a run
// would, in words and as JSON. The day is checked in the answer, since the machine's date may
// change between computing the offset and the run.
TEST_F(RewardsCommand, ReportsEachRewardsDayAndClaimOnTheChosenDay) {
    const DateTime first = DateTime::FromCivil(2026, 1, 1);
    // Reward 1 is claimed 36,000 seconds into 2 January, which is 10:00:00. The last access is
    // midnight of that day and the first access midnight of 1 January.
    store(R"({"DailyRewardsStats":[{"RewardID":1,"LastRewardCompletedUTC":)" +
          std::to_string(first.AddDays(1).AddSeconds(36'000).Ticks) + R"(}],"LastAccessUTC":)" +
          std::to_string(first.AddDays(1).Ticks) + R"(,"FirstAccessUTC":)" +
          std::to_string(first.Ticks) + "}");
    const std::string before = *storedText();

    std::optional<Output> text;
    nlohmann::json report;
    // Each attempt computes the offset again, and both outputs must name 3 January. If no attempt
    // matches, the last one is kept and the comparisons below fail on the date.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string offset = offsetTo(first.AddDays(2));
        text = melorix("rewards --clock-offset-days " + offset);
        report = json("--clock-offset-days " + offset);
        if (report["Today"] == "2026-01-03" && text->out.starts_with("today: 2026-01-03\n"))
            break;
    }
    ASSERT_EQ(text->exitCode, 0) << text->err;
    // The exact comparison stops before reward 3. A reward's date is the first access plus its day
    // number: day 2 falls on 3 January and day 7 on 8 January.
    EXPECT_EQ(text->out.substr(0, text->out.find("reward 3")),
              "today: 2026-01-03\n"
              "first access: 2026-01-01 00:00:00\n"
              "last access: 2026-01-02 00:00:00\n"
              "new calendar today: no\n"
              "panel offered: yes\n"
              "allow restart: yes, show always: no\n"
              "reward 1 (day 1, Coins 10): 2026-01-02, claimed 2026-01-02 10:00:00\n"
              "reward 2 (day 2, Coins 15): 2026-01-03, due\n");
    EXPECT_NE(text->out.find("reward 7 (day 7, UnlockNextLevel 0): 2026-01-08, upcoming\n"),
              std::string::npos)
        << text->out;

    EXPECT_FALSE(report["Restarted"].get<bool>());
    EXPECT_TRUE(report["ShowReward"].get<bool>());
    EXPECT_EQ(report["CurrentRewardID"], 2);
    EXPECT_EQ(report["FirstAccess"], "2026-01-01 00:00:00");
    EXPECT_EQ(report["FirstAccessUTC"], first.Ticks);
    EXPECT_EQ(report["Rewards"][0]["Claimed"], "2026-01-02 10:00:00");
    EXPECT_EQ(report["Rewards"][0]["Status"], "claimed");
    EXPECT_EQ(report["Rewards"][1]["Date"], "2026-01-03");
    EXPECT_EQ(report["Rewards"][1]["Status"], "due");
    EXPECT_EQ(report["Rewards"][2]["Status"], "upcoming");
    // Looking changes nothing.
    EXPECT_EQ(storedText(), before);

    // A day missed: the calendar the run would start, still without storing it.
    const auto missed = json("--clock-offset-days " + offsetTo(first.AddDays(9)));
    // The chosen day is 10 January, while reward 2 was due on the 3rd and never claimed. Reward 1
    // therefore goes from claimed back to upcoming.
    EXPECT_TRUE(missed["Restarted"].get<bool>());
    EXPECT_EQ(missed["Rewards"][0]["Status"], "upcoming");
    EXPECT_EQ(storedText(), before);
}

TEST_F(RewardsCommand, SaveStoresTheCalendarARunWouldStore) {
    const Output saved = melorix("rewards --save");
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    const auto stored = nlohmann::json::parse(*storedText());
    EXPECT_EQ(stored["DailyRewards"].size(), 7u);
    EXPECT_EQ(stored["FirstAccessUTC"], stored["LastAccessUTC"]);
}

// An unreadable stored calendar is reported on stderr; looking keeps it as it is, saving keeps
// it aside before the fresh one replaces it.
TEST_F(RewardsCommand, AnUnreadableStoredCalendarIsReportedAndKeptAsideOnSave) {
    // The text is cut off inside its array, so it begins like a real calendar but cannot be
    // parsed.
    const std::string broken = R"({"DailyRewardsStats":[{"RewardID":1)";
    store(broken);
    const Output look = melorix("rewards");
    ASSERT_EQ(look.exitCode, 0) << look.err;
    EXPECT_NE(look.err.find("RewardsConfiguration.LoadRewards"), std::string::npos) << look.err;
    EXPECT_NE(look.out.find("new calendar today: yes"), std::string::npos) << look.out;
    EXPECT_EQ(storedText(), broken);

    ASSERT_EQ(melorix("rewards --save").exitCode, 0);
    EXPECT_TRUE(nlohmann::json::parse(*storedText()).is_object());
    int kept = 0;
    // The key is matched by its prefix, as the test does not fix what follows it. A count of one
    // also shows that the earlier look left no copy of its own.
    for (const auto& [key, value] : engine::PreferenceStore(data()).entries()) {
        if (key.starts_with("RewardsConfiguration.corrupt-")) {
            ++kept;
            EXPECT_EQ(std::get<std::string>(value), broken);
        }
    }
    EXPECT_EQ(kept, 1);
}

}  // namespace
