// The real game's window on the window tests' shared Xvfb (1024×1024, no window manager):
// --fullscreen covers the screen with the 9:16 picture between bars, and the window's size,
// position and fullscreen state come back from window.json at the next launch, a position off
// every screen dropped.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

nlohmann::json savedWindow(const fs::path& data) {
    std::ifstream in(data / "window.json");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return nlohmann::json::parse(text, nullptr, false);
}

// SDL's software renderer: on Xvfb with no window manager, Mesa's GL keeps drawing into a
// framebuffer of the window's first size after it goes fullscreen, which a real desktop's does not.
testsupport::CommandResult launch(const fs::path& data, const std::string& arguments) {
    return run("env " + gameEnvironment(data) + " SDL_RENDER_DRIVER=software " + MELORIX_BINARY +
               " --scene 1 --frames 30 " + arguments);
}

TEST(WindowPlace, FullscreenCoversTheScreenWithBarsAndIsRemembered) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    const testsupport::TempDir dir;
    const fs::path shot = dir.path() / "fullscreen.png";
    const auto first = launch(dir.path(), "--fullscreen --screenshot " + shot.string());
    ASSERT_EQ(first.exitCode, 0) << first.out;
    nlohmann::json saved = savedWindow(dir.path());
    ASSERT_TRUE(saved.is_object()) << first.out;
    EXPECT_EQ(saved["fullscreen"], true);
    // The size it leaves fullscreen to is the windowed one, not the screen's.
    EXPECT_EQ(saved["width"], 540);
    EXPECT_EQ(saved["height"], 960);

    {
        const testsupport::PictureReader reader;
        const testsupport::Picture picture = testsupport::loadPicture(shot);
        ASSERT_TRUE(picture) << shot;
        ASSERT_EQ(picture->w, 1024);
        ASSERT_EQ(picture->h, 1024);
        // 576×1024 of picture in the middle, 224 columns of bar on either side.
        const Uint8* leftBar = testsupport::pixelAt(*picture, 100, 512);
        const Uint8* rightBar = testsupport::pixelAt(*picture, 923, 512);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(leftBar[c], rightBar[c]);
            EXPECT_LT(leftBar[c], 32) << "the bars are dark";
        }
        EXPECT_GT(testsupport::colourCount(*picture), 2u) << "the game is drawn between them";
    }

    // The next launch opens fullscreen again with no flag.
    const auto second = launch(dir.path(), "");
    ASSERT_EQ(second.exitCode, 0) << second.out;
    EXPECT_EQ(savedWindow(dir.path())["fullscreen"], true);
}

TEST(WindowPlace, SizeAndPositionComeBackAndAPositionOffEveryScreenIsDropped) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    struct Case {
        int x, y;
        bool kept;
    };
    const Case cases[] = {
        {120, 40, true},
        {-5000, 40, false},   // left of the only screen
        {1000, 1000, false},  // 24 pixels of it on the screen's corner
    };
    for (const Case& c : cases) {
        const testsupport::TempDir dir;
        std::ofstream(dir.path() / "window.json")
            << nlohmann::json{{"version", 1}, {"width", 360}, {"height", 640},
                              {"x", c.x},     {"y", c.y},     {"fullscreen", false}}
                   .dump();
        const auto r = launch(dir.path(), "");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(r.out.find("is off every screen") != std::string::npos, !c.kept) << r.out;
        const nlohmann::json saved = savedWindow(dir.path());
        ASSERT_TRUE(saved.is_object()) << r.out;
        EXPECT_EQ(saved["width"], 360);
        EXPECT_EQ(saved["height"], 640);
        EXPECT_EQ(saved["fullscreen"], false);
        ASSERT_TRUE(saved.contains("x") && saved.contains("y")) << saved.dump();
        if (c.kept) {
            EXPECT_EQ(saved["x"], c.x);
            EXPECT_EQ(saved["y"], c.y);
        } else {  // centred on the screen instead
            EXPECT_EQ(saved["x"], (1024 - 360) / 2);
            EXPECT_EQ(saved["y"], (1024 - 640) / 2);
        }
    }
}

}  // namespace
