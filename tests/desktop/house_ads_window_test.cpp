// The house ads in the real window on the window tests' Xvfb: the testbed's banner strip, its
// interstitial over the testbed, and the interstitial's close button, which works only after
// 3 s and then gives the game its input back. The screenshots stay in the build tree to be
// looked at.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/game_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::run;
using testsupport::summaryOf;

fs::path screenshotFolder() {
    const fs::path folder = fs::path(MELORIX_BINARY).parent_path().parent_path() / "screenshots";
    fs::create_directories(folder);
    return folder;
}

struct WindowRun {
    testsupport::TempDir dir;

    // Runs the testbed in a window with quick ads; the summary.
    nlohmann::json testbed(const std::string& args) {
        const fs::path ads = dir.path() / "ads.json";
        std::ofstream(ads) << R"({"default": {"fill": 1, "latencyMs": 50, "showSeconds": 5}})";
        const auto r = run("env " + testsupport::gameEnvironment(dir.path()) + " " +
                           MELORIX_BINARY + " --testbed --ads-config " + ads.string() + " " + args);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        const nlohmann::json summary = summaryOf(r.out);
        EXPECT_TRUE(summary.is_object()) << r.out;
        return summary;
    }
};

// The colour of a screenshot's pixel, 0xRRGGBB.
Uint32 pixelAt(const fs::path& file, int x, int y) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded == nullptr)
        return 0xffffffffu;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    const Uint32 p = static_cast<const Uint32*>(picture->pixels)[y * picture->pitch / 4 + x];
    SDL_FreeSurface(picture);
    return p & 0xffffffu;
}

TEST(HouseAdsWindow, TheBannerAndTheInterstitialShowOverTheTestbed) {
    if (!testsupport::haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    ASSERT_EQ(SDL_Init(0), 0);
    WindowRun window;
    const fs::path banner = screenshotFolder() / "house_ads_banner.png";
    const fs::path interstitial = screenshotFolder() / "house_ads_interstitial.png";

    nlohmann::json s = window.testbed("--frames 90 --screenshot " + banner.string());
    EXPECT_EQ(s["adOverlays"], 1) << "the banner strip";
    EXPECT_EQ(s["inputCaptured"], 0) << "a banner leaves the game its input";

    s = window.testbed("--frames 160 --click-button ShowAdButton@100 --screenshot " +
                       interstitial.string());
    EXPECT_EQ(s["adOverlays"], 2) << "the banner and the interstitial";
    EXPECT_EQ(s["inputCaptured"], 1);

    // The testbed's blue "Clicks" button (lower left) shows beside the banner and is hidden by
    // the interstitial.
    const auto blue = [](Uint32 p) { return (p & 0xff) > ((p >> 16) & 0xff) + 80; };
    EXPECT_TRUE(blue(pixelAt(banner, 100, 860)));
    EXPECT_FALSE(blue(pixelAt(interstitial, 100, 860)));
    SDL_Quit();
}

// Frames: the interstitial opens in frame 101; 3 s later is frame 281.
TEST(HouseAdsWindow, TheCloseButtonWorksAfterThreeSecondsAndGivesTheInputBack) {
    if (!testsupport::haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    struct Case {
        const char* name;
        int closeAt;
        int overlays;
        int clicks;  // of the testbed's button, clicked after the close
    };
    const Case cases[] = {
        {"too early: the ad stays and swallows the game's click", 160, 2, 0},
        {"after 3 s: the ad goes and the game hears the click", 300, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRun window;
        const nlohmann::json s = window.testbed(
            "--frames 340 --click-button ShowAdButton@100 --click-button HouseAdClose@" +
            std::to_string(c.closeAt) + " --click-button ClickButton@330");
        EXPECT_EQ(s["adOverlays"], c.overlays);
        EXPECT_EQ(s["inputCaptured"], c.overlays == 2 ? 1 : 0);
        EXPECT_EQ(s["clicks"], c.clicks);
    }
}

}  // namespace
