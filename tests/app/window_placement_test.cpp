/*
 * Checks how the window's size, position and fullscreen state survive between runs in window.json.
 * Saving and loading must give back the same placement, while a file that is missing, malformed or
 * too large gives the default one. A loaded position then still has to fit the present screens,
 * which keepOnScreens decides from plain rectangles without touching a file. The tests that load
 * from disk use a temporary folder of their own, and where messages matter a console capture is
 * set up before the load.
 */
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/console.h"
#include "support/temp_dir.h"

namespace {

using app::DesktopRect;
using app::WindowPlacement;

// The stream is a temporary, closed at the end of the statement, so the text is on disk before the
// next load.
void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(WindowPlacement, SavedAndLoadedBackAsItWas) {
    const testsupport::TempDir dir;
    // The cases share one folder, so each save also has to replace the file before it. An absent
    // position must come back absent, distinct from the real position 0, 0 of the last case.
    const std::vector<WindowPlacement> cases{
        {540, 960, std::nullopt, std::nullopt, false},
        {720, 1280, 100, 40, false},
        {300, 200, -1800, 20, true},  // a screen left of the primary one
        {90, 16384, 0, 0, true},
    };
    for (const WindowPlacement& placement : cases) {
        ASSERT_TRUE(app::saveWindowPlacement(dir.path(), placement));
        EXPECT_EQ(app::loadWindowPlacement(dir.path()), placement)
            << app::windowPlacementJson(placement);
        // No temporary file may stay behind after a successful save.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "window.json.tmp"));
    }
}

TEST(WindowPlacement, NoFileIsTheDefaultWindowWithoutAWord) {
    const testsupport::TempDir dir;
    const engine::ConsoleCapture console;
    EXPECT_EQ(app::loadWindowPlacement(dir.path()), WindowPlacement{});
    EXPECT_TRUE(console.lines().empty());
}

TEST(WindowPlacement, AnUnreadableFileIsTheDefaultWindowWithOneWarning) {
    struct Case {
        const char* text;
        const char* why;
    };
    // Numbers are not converted: a quoted 540 or a fractional 540.5 counts as no size, and a
    // fullscreen of 1 is not taken for true.
    const Case cases[] = {
        {"", "not JSON"},
        {"{\"version\":1,\"width\":", "not JSON"},
        {"[1,2]", "not a JSON object"},
        {R"({"version":2,"width":540,"height":960,"fullscreen":false})", "not version 1"},
        {R"({"width":540,"height":960,"fullscreen":false})", "not version 1"},
        {R"({"version":1,"width":0,"height":960,"fullscreen":false})", "no size"},
        {R"({"version":1,"width":540,"height":99999999,"fullscreen":false})", "no size"},
        {R"({"version":1,"width":"540","height":960,"fullscreen":false})", "no size"},
        {R"({"version":1,"width":540.5,"height":960,"fullscreen":false})", "no size"},
        {R"({"version":1,"width":540,"height":960})", "no fullscreen state"},
        {R"({"version":1,"width":540,"height":960,"fullscreen":1})", "no fullscreen state"},
    };
    const testsupport::TempDir dir;
    for (const Case& c : cases) {
        writeText(dir.path() / "window.json", c.text);
        // A new capture for each text, so that the count of one warning belongs to this load
        // alone.
        const engine::ConsoleCapture console;
        EXPECT_EQ(app::loadWindowPlacement(dir.path()), WindowPlacement{}) << c.text;
        const auto warnings = console.texts(engine::Channel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << c.text;
        EXPECT_NE(warnings[0].find("the saved window in "), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.why), std::string::npos) << c.text << ": " << warnings[0];
    }
}

TEST(WindowPlacement, AHalfPositionIsNoPosition) {
    // Only x is given: both coordinates are dropped, yet the size from the same text still counts.
    const auto placement = app::parseWindowPlacement(
        R"({"version":1,"width":600,"height":900,"x":40,"fullscreen":false})", "test");
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->width, 600);
    EXPECT_FALSE(placement->x);
    EXPECT_FALSE(placement->y);
}

TEST(WindowPlacement, AHugeFileIsNotRead) {
    const testsupport::TempDir dir;
    // Trailing spaces leave the JSON valid, so only the length can be what turns it away.
    writeText(
        dir.path() / "window.json",
        R"({"version":1,"width":600,"height":900,"fullscreen":false})" + std::string(10'000, ' '));
    const engine::ConsoleCapture console;
    EXPECT_EQ(app::loadWindowPlacement(dir.path()), WindowPlacement{});
    EXPECT_TRUE(console.contains("larger than"));
}

TEST(WindowPlacement, APositionNoScreenShowsIsDropped) {
    // Two screens side by side: 1920×1080 at the origin, 1280×1024 to its right.
    const std::vector<DesktopRect> screens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        int x, y, w, h;
        bool kept;
    };
    // A position is kept when some screen shows at least 64 pixels of the window both across and
    // down, or its full extent where that is smaller. At x = -476 a width of 540 ends at 64, at
    // -477 it ends at 63. The window at 1900 has just 20 columns on the first screen but 520 on
    // the second, which is enough.
    const Case cases[] = {
        {100, 100, 540, 960, true},     // well inside the first
        {2500, 50, 540, 960, true},     // on the second
        {1900, 10, 540, 960, true},     // across both
        {-476, 100, 540, 960, true},    // 64 pixels still on the first
        {-477, 100, 540, 960, false},   // 63 pixels
        {3200, 100, 540, 960, false},   // right of the second
        {100, 1080, 540, 960, false},   // below the first
        {2000, 1000, 540, 960, false},  // 24 rows on the second
        {100, -2000, 540, 960, false},  // above both
        {1890, 1030, 100, 100, false},  // the corner below the second screen's bottom edge
        {-20000, -20000, 540, 960, false},
        {10, 10, 40, 40, true},  // a window smaller than the margin counts whole
    };
    for (const Case& c : cases) {
        const WindowPlacement saved{c.w, c.h, c.x, c.y, false};
        const WindowPlacement kept = app::keepOnScreens(saved, screens);
        // The size stays even when the position is dropped.
        EXPECT_EQ(kept.width, c.w);
        EXPECT_EQ(kept.height, c.h);
        EXPECT_EQ(kept.x.has_value(), c.kept) << c.x << "," << c.y;
        EXPECT_EQ(kept.y.has_value(), c.kept) << c.x << "," << c.y;
        if (c.kept) {
            // A kept window is not shifted to fit: the one at -476 stays partly off the screen.
            EXPECT_EQ(kept, saved);
        }
    }
    // No screens known: nothing shows the window.
    EXPECT_FALSE(app::keepOnScreens({540, 960, 0, 0, false}, {}).x);
}

}  // namespace
