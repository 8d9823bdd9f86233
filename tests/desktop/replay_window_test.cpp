// A replay recorded headless, played back in the real window on the window tests' shared Xvfb:
// the window's own input is left out, the recorded clicks are scaled to the window's size, and
// the run ends with the recorded summary, minigame and all.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/game_process.h"
#include "support/temp_dir.h"

namespace {

using testsupport::gameEnvironment;
using testsupport::run;

TEST(ReplayWindow, AHeadlessRecordingPlaysBackInTheWindowToTheSameSummary) {
    if (!testsupport::haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const auto file = dir.path() / "run.json";
    const auto first = dir.path() / "headless";
    // A slow bot on the first level: it loses its first run and plays a minigame after it.
    const auto recorded = run("env " + gameEnvironment(first, false) +
                                  " " MELORIX_BINARY
                                  " --headless --scene 2 --seed 4 --autoplay-reaction 900 --frames "
                                  "1500 --record " +
                                  file.string(),
                              false);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
    const auto summary = testsupport::summaryOf(recorded.out);
    ASSERT_FALSE(summary["minigames"].empty()) << summary.dump();

    const auto second = dir.path() / "window";
    const auto replayed = run(
        "env " + gameEnvironment(second) + " " MELORIX_BINARY " --replay " + file.string(), false);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out;
    EXPECT_EQ(replayed.out, recorded.out);
}

}  // namespace
