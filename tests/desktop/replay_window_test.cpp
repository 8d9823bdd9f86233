// Replays between the real window, on the window tests' shared Xvfb, and a headless run: a
// recording made headless plays back in the window (the window's own input left out, the
// recorded points scaled to its size) and one made in the window plays back headless, each to
// the recorded summary, minigame and all.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/game_process.h"
#include "support/temp_dir.h"

namespace {

using testsupport::gameEnvironment;
using testsupport::run;

struct WayCase {
    std::string name;
    bool recordInWindow;
    bool replayInWindow;
};

void PrintTo(const WayCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplayWindow : public ::testing::TestWithParam<WayCase> {};

// A slow bot on the first level: it loses its first run and plays a minigame after it. Each run
// has a fresh data folder, as the recording had.
TEST_P(ReplayWindow, PlaysBackToTheRecordedSummary) {
    if (!testsupport::haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    const WayCase& c = GetParam();
    testsupport::TempDir dir;
    const auto file = dir.path() / "run.json";
    const auto game = [&](const char* folder, bool window) {
        return "env " + gameEnvironment(dir.path() / folder, window) + " " MELORIX_BINARY +
               (window ? "" : " --headless");
    };
    const auto recorded = run(
        game("first", c.recordInWindow) +
            " --scene 2 --seed 4 --autoplay-reaction 900 --frames 1500 --record " + file.string(),
        false);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
    const auto summary = testsupport::summaryOf(recorded.out);
    ASSERT_FALSE(summary["minigames"].empty()) << summary.dump();
    ASSERT_GT(summary["minigames"][0]["done"].get<int>(), 0) << summary.dump();

    const auto replayed =
        run(game("second", c.replayInWindow) + " --replay " + file.string(), false);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out;
    EXPECT_EQ(replayed.out, recorded.out);
}

INSTANTIATE_TEST_SUITE_P(Ways, ReplayWindow,
                         ::testing::Values(WayCase{"HeadlessToWindow", false, true},
                                           WayCase{"WindowToHeadless", true, false}),
                         [](const ::testing::TestParamInfo<WayCase>& param) {
                             return param.param.name;
                         });

}  // namespace
