// The keyboard in the real window, on the window tests' shared Xvfb: keys pressed through SDL's
// event queue (--press-key) show the focus ring on the menu and on the lose dialog, and Enter
// presses the button the ring is on. Each picture is compared with the same run without the key.

#include <gtest/gtest.h>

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

// The ring's gold, as the focus ring is drawn; the buttons' own art holds little of it.
int ringPixels(const SDL_Surface& picture) {
    int count = 0;
    for (int y = 0; y < picture.h; ++y) {
        for (int x = 0; x < picture.w; ++x) {
            const Uint8* p = testsupport::pixelAt(picture, x, y);
            count += (p[0] > 230 && p[1] > 190 && p[1] < 235 && p[2] < 110) ? 1 : 0;
        }
    }
    return count;
}

struct Shot {
    nlohmann::json summary;
    int ringPixels = -1;
};

Shot play(const testsupport::TempDir& dir, const std::string& name, const std::string& args) {
    const fs::path folder = dir.path() / name;
    const auto off = run("env " + gameEnvironment(folder, false) + " " + MELORIX_BINARY +
                         " --data-dir " + folder.string() + " ads off");
    EXPECT_EQ(off.exitCode, 0) << off.out;
    const fs::path shot = dir.path() / (name + ".png");
    const auto r = run("env " + gameEnvironment(folder) + " " + MELORIX_BINARY + " --data-dir " +
                       folder.string() + " --seed 5" + args + " --screenshot " + shot.string());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    Shot taken{summaryOf(r.out), -1};
    const testsupport::Picture picture = testsupport::loadPicture(shot);
    EXPECT_TRUE(picture) << shot;
    if (picture)
        taken.ringPixels = ringPixels(*picture);
    return taken;
}

// A Rock run left to itself is lost by frame 560; its lose dialog has settled by frame 620.
const std::string kLostRun =
    " --scene 2 --click-button 'start btn@40' --click-button 'close guide btn@150'";

TEST(FocusRingWindow, KeysShowTheRingOnTheMenuAndTheLoseDialog) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const testsupport::PictureReader reader;
    const struct {
        const char* name;
        std::string run;
        std::string key;
    } cases[] = {
        {"menu", " --scene 1 --frames 100", " --press-key down@80"},
        {"lose", kLostRun + " --frames 660", " --press-key down@640"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Shot mouse = play(dir, std::string(c.name) + "-mouse", c.run);
        const Shot keys = play(dir, std::string(c.name) + "-keys", c.run + c.key);
        EXPECT_GT(keys.ringPixels - mouse.ringPixels, 200)
            << "no focus ring in " << (dir.path() / (std::string(c.name) + "-keys.png"));
    }
}

TEST(FocusRingWindow, EnterOnTheLoseDialogPressesRestart) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const testsupport::PictureReader reader;
    const Shot lost = play(dir, "lost", kLostRun + " --frames 700");
    ASSERT_TRUE(lost.summary.is_object());
    EXPECT_EQ(lost.summary.value("running", -1), 0) << lost.summary;
    EXPECT_TRUE(lost.summary.value("minigames", nlohmann::json::array()).empty()) << lost.summary;

    // The focus starts on Restart: the first key shows the ring there, Enter presses it, and the
    // way to the next run opens with the minigame between runs, in that very frame.
    const Shot again =
        play(dir, "again", kLostRun + " --frames 700 --press-key down@640 --press-key enter@650");
    ASSERT_TRUE(again.summary.is_object());
    const auto minigames = again.summary.value("minigames", nlohmann::json::array());
    ASSERT_EQ(minigames.size(), 1u) << again.summary;
    EXPECT_EQ(minigames[0].value("chosen", -1), 650) << again.summary;
}

}  // namespace
