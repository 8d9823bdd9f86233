// The level-select menu in the real window, on the window tests' shared Xvfb: started from the
// intro on the day after a first visit, the menu opens with the daily-reward panel up, and the
// window shows the same menu as a headless run of the same day.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/game_process.h"
#include "support/pictures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::gameEnvironment;
using testsupport::haveXvfb;
using testsupport::run;
using testsupport::summaryOf;

// A data folder whose calendar was started yesterday: a first visit to the menu, with ads off
// so that the panel never waits for a video, then the day after.
fs::path folderVisitedYesterday(const testsupport::TempDir& dir, const std::string& name) {
    const fs::path folder = dir.path() / name;
    const std::string env = "env " + gameEnvironment(folder, false) + " " + MELORIX_BINARY +
                            " --data-dir " + folder.string();
    const auto off = run(env + " ads off");
    EXPECT_EQ(off.exitCode, 0) << off.out;
    const auto first = run(env + " --headless --scene 1 --frames 5 --clock-offset-days -1", false);
    EXPECT_EQ(first.exitCode, 0) << first.out;
    EXPECT_EQ(summaryOf(first.out)["dailyPanel"], 0) << "no reward on the calendar's first day";
    return folder;
}

// What the menu shows, from a run's summary.
nlohmann::json menu(const nlohmann::json& summary) {
    nlohmann::json kept;
    for (const char* field : {"scene", "wallet", "levelButtons", "lockedLevels", "dailyPanel",
                              "shopPanel", "quitPanel"})
        kept[field] = summary.value(field, nlohmann::json());
    return kept;
}

TEST(MenuWindow, TheIntroOpensTheMenuWithTheDailyRewardDue) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const std::string frames = " --frames 400";

    const fs::path headlessData = folderVisitedYesterday(dir, "headless");
    const auto headless = run("env " + gameEnvironment(headlessData, false) + " " + MELORIX_BINARY +
                                  " --headless --data-dir " + headlessData.string() + frames,
                              false);
    ASSERT_EQ(headless.exitCode, 0) << headless.out;
    EXPECT_EQ(summaryOf(headless.out)["dailyPanel"], 1) << headless.out;

    const fs::path windowData = folderVisitedYesterday(dir, "window");
    const fs::path shot = dir.path() / "menu.png";
    const auto window =
        run("env " + gameEnvironment(windowData) + " " + MELORIX_BINARY + " --data-dir " +
                windowData.string() + frames + " --screenshot " + shot.string(),
            false);
    ASSERT_EQ(window.exitCode, 0) << window.out;
    const nlohmann::json summary = summaryOf(window.out);
    EXPECT_EQ(menu(summary), menu(summaryOf(headless.out))) << window.out;
    EXPECT_EQ(summary["scene"], 1);
    EXPECT_EQ(summary["dailyPanel"], 1);

    const testsupport::Picture picture = testsupport::loadPicture(shot);
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 540);
    EXPECT_EQ(picture->h, 960);
    // The panel dims the menu behind it: most of the picture is dark, and the cards are bright.
    int dark = 0;
    int bright = 0;
    for (int y = 0; y < picture->h; ++y) {
        for (int x = 0; x < picture->w; ++x) {
            const Uint8* p = testsupport::pixelAt(*picture, x, y);
            const int high = std::max({p[0], p[1], p[2]});
            dark += high < 70 ? 1 : 0;
            bright += high > 200 ? 1 : 0;
        }
    }
    const int all = picture->w * picture->h;
    EXPECT_GT(dark, all / 5) << "the menu behind the panel is not dimmed";
    EXPECT_GT(bright, all / 50) << "no bright cards on the panel";
}

}  // namespace
