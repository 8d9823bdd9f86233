// The headless picture series (--screenshot-series): every nth frame saved as its own PNG, and
// a run that draws its pictures computes what it computes without them.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "support/game_process.h"
#include "support/pictures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::gameEnvironment;
using testsupport::run;
using testsupport::summaryOf;

// Bare names in a set, because a directory is listed in no fixed order; comparing whole sets
// catches a surplus picture as well as a missing one. The iterator throws if the folder does not
// exist.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(ScreenshotSeries, SavesEveryNthFrameAndLeavesTheRunAsItWas) {
    testsupport::TempDir dir;
    const std::string level = " --headless --scene 9 --seed 4 --autoplay --frames 50";
    // Both runs share the seed and the level but get a data folder each, so the picture flags are
    // the only other difference between them.
    const auto plain =
        run("env " + gameEnvironment(dir.path() / "plain", false) + " " + MELORIX_BINARY + level,
            false);
    ASSERT_EQ(plain.exitCode, 0) << plain.out;

    const fs::path folder = dir.path() / "pictures";
    const auto drawn =
        run("env " + gameEnvironment(dir.path() / "drawn", false) + " " + MELORIX_BINARY + level +
                " --screenshot-series " + folder.string() + " --screenshot-every 20",
            false);
    ASSERT_EQ(drawn.exitCode, 0) << drawn.out;
    EXPECT_EQ(summaryOf(drawn.out), summaryOf(plain.out)) << "drawing changed the run";
    // With 50 frames and a step of 20, frames 20 and 40 are saved; there is no picture of frame 0,
    // and 60 lies past the end.
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"frame-000020.png", "frame-000040.png"}));
    const testsupport::Picture picture = testsupport::loadPicture(folder / "frame-000040.png");
    // Has to stop the test here, since the size checks dereference the picture.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 540);
    EXPECT_EQ(picture->h, 960);
}

TEST(ScreenshotSeries, IsRefusedOutsideAHeadlessRunAndWithAZeroStep) {
    testsupport::TempDir dir;
    // Leaves out --headless, which the first case needs missing; the second adds it, so that the
    // zero step is the only thing left to refuse.
    const std::string game =
        "env " + gameEnvironment(dir.path(), false) + " " + MELORIX_BINARY + " --frames 5";
    const auto window = run(game + " --screenshot-series " + (dir.path() / "w").string());
    EXPECT_EQ(window.exitCode, 2) << window.out;
    EXPECT_NE(window.out.find("--screenshot-series needs --headless"), std::string::npos)
        << window.out;
    // The refusal has to come before the picture folder is made.
    EXPECT_FALSE(fs::exists(dir.path() / "w"));
    const auto zero = run(game + " --headless --screenshot-series " + (dir.path() / "z").string() +
                          " --screenshot-every 0");
    EXPECT_EQ(zero.exitCode, 2) << zero.out;
}

}  // namespace
