// A game controller in the real window, on the window tests' shared Xvfb: SDL's virtual
// joystick, plugged in by --pad-press, sends its button presses through the game-controller
// events. A started level is played with the d-pad, a shoulder button and Start, and the
// screenshot's ring (or the run's summary) shows what each did.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// The level is started with its Play button, and the first-play guide closed, before the pad
// is pressed at frame 200; the screenshot is taken two frames into the turn that follows.
const std::string kLevel =
    " --scene 2 --frames 202 --click-button 'start btn@40'"
    " --click-button 'close guide btn@150'";

// Where the gaps between the ring's four segments are, as the mean angle (degrees) by which
// they stand off the places a resting ring has them. The segments' colours change from run to
// run; the gaps are dark in every run.
double gapOffset(const SDL_Surface& picture) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kCentreX = 270.0;
    constexpr double kCentreY = 565.0;
    constexpr double kRadius = 150.0;  // the middle of the ring's band
    double sum = 0.0;
    int dark = 0;
    for (int tenth = 0; tenth < 3600; ++tenth) {
        const double degrees = tenth / 10.0;
        const int x =
            static_cast<int>(std::lround(kCentreX + kRadius * std::cos(degrees * kPi / 180.0)));
        const int y =
            static_cast<int>(std::lround(kCentreY - kRadius * std::sin(degrees * kPi / 180.0)));
        const Uint8* p = testsupport::pixelAt(picture, x, y);
        if (std::max({p[0], p[1], p[2]}) > 60)
            continue;
        // Off the nearest diagonal (45, 135, 225 or 315 degrees), from -45 to 45.
        sum += std::fmod(degrees + 45.0, 90.0) - 45.0;
        ++dark;
    }
    EXPECT_GT(dark, 20) << "no gaps found in the ring";
    return dark > 0 ? sum / dark : 0.0;
}

struct Played {
    nlohmann::json summary;
    double offset = 0.0;
};

Played play(const testsupport::TempDir& dir, const std::string& name, const std::string& pad) {
    const fs::path folder = dir.path() / name;
    // No ads, and no colour symbols: their dark ink on light segments would read as gaps.
    for (const char* command : {" ads off", " symbols off"}) {
        const auto off = run("env " + gameEnvironment(folder, false) + " " + MELORIX_BINARY +
                             " --data-dir " + folder.string() + command);
        EXPECT_EQ(off.exitCode, 0) << off.out;
    }
    const fs::path shot = dir.path() / (name + ".png");
    const auto r = run("env " + gameEnvironment(folder) + " " + MELORIX_BINARY + " --data-dir " +
                       folder.string() + kLevel + pad + " --screenshot " + shot.string());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    Played played{summaryOf(r.out), 0.0};
    const testsupport::Picture picture = testsupport::loadPicture(shot);
    EXPECT_TRUE(picture) << shot;
    if (picture)
        played.offset = gapOffset(*picture);
    return played;
}

TEST(GamepadWindow, VirtualControllerTurnsTheRingAndPauses) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const testsupport::PictureReader reader;
    const struct {
        const char* name;
        const char* pad;
        int turn;  // +1 one way, -1 the other, 0 the ring rests
        bool pauses;
    } cases[] = {
        {"still", "", 0, false},
        {"dpad-right", " --pad-press right@200", 1, false},
        {"right-shoulder", " --pad-press rb@200", 1, false},
        {"dpad-left", " --pad-press left@200", -1, false},
        {"left-shoulder", " --pad-press lb@200", -1, false},
        {"start", " --pad-press start@200", 0, true},
    };
    double rightward = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Played played = play(dir, c.name, c.pad);
        ASSERT_TRUE(played.summary.is_object());
        EXPECT_EQ(played.summary.value("paused", -1), c.pauses ? 1 : 0) << played.summary;
        EXPECT_EQ(played.summary.value("running", -1), c.pauses ? 0 : 1) << played.summary;
        if (c.turn == 0) {
            EXPECT_NEAR(played.offset, 0.0, 2.0) << "the ring rests";
            continue;
        }
        EXPECT_GT(std::abs(played.offset), 4.0) << "the ring is turning";
        if (c.turn > 0)
            rightward = played.offset;
        else
            EXPECT_LT(played.offset * rightward, 0.0) << "left turns the other way";
    }
}

}  // namespace
