// The colour symbols in the real window, on the window tests' shared Xvfb: Rock and Electro
// played by the bot for five seconds (past the first-run guide) with the symbols on and, from the
// same seed, off. With them on, every segment of the ring carries ink (near-black or white) inside
// its band that the run with them off does not show.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "support/game_process.h"
#include "support/pictures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::gameEnvironment;
using testsupport::haveXvfb;
using testsupport::run;

// The window's 540 × 960 shows 10 world units of height; the ring's centre sits 0.9 units
// below the middle, its band 1.44 to 1.76 units from the centre.
constexpr double kPixelsPerUnit = 96.0;
constexpr double kCentreX = 270.0;
constexpr double kCentreY = 480.0 + 0.9 * kPixelsPerUnit;
constexpr double kBandInner = 1.48;
constexpr double kBandOuter = 1.72;

bool isInk(const Uint8* p) {
    const int high = std::max({p[0], p[1], p[2]});
    const int low = std::min({p[0], p[1], p[2]});
    return high - low < 40 && (high < 50 || low > 225);
}

// Ink pixels inside the band, by slice of 10 degrees about the ring's centre.
std::array<int, 36> inkBySlice(const SDL_Surface& picture) {
    std::array<int, 36> slices{};
    for (int y = 0; y < picture.h; ++y) {
        for (int x = 0; x < picture.w; ++x) {
            const double dx = (x + 0.5 - kCentreX) / kPixelsPerUnit;
            const double dy = (kCentreY - y - 0.5) / kPixelsPerUnit;
            const double r = std::hypot(dx, dy);
            if (r < kBandInner || r > kBandOuter || !isInk(testsupport::pixelAt(picture, x, y)))
                continue;
            double degrees = std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
            if (degrees < 0)
                degrees += 360.0;
            ++slices[static_cast<std::size_t>(degrees / 10.0) % 36];
        }
    }
    return slices;
}

fs::path shotOf(const testsupport::TempDir& dir, int scene, const std::string& symbols) {
    const fs::path folder = dir.path() / ("data-" + symbols);
    const auto set = run("env " + gameEnvironment(folder, false) + " " + MELORIX_BINARY +
                         " --data-dir " + folder.string() + " symbols " + symbols);
    EXPECT_EQ(set.exitCode, 0) << set.out;
    const fs::path shot = dir.path() / ("scene" + std::to_string(scene) + "-" + symbols + ".png");
    const auto r = run("env " + gameEnvironment(folder) + " " + MELORIX_BINARY + " --scene " +
                       std::to_string(scene) + " --seed 1 --autoplay --frames 300 --data-dir " +
                       folder.string() + " --screenshot " + shot.string());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return shot;
}

TEST(SymbolsWindow, EverySegmentCarriesItsSymbolWhenTheSymbolsAreOn) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    struct Case {
        const char* level;
        int scene;
        int segments;  // laid out at step 1
    };
    for (const Case& c : {Case{"Rock", 2, 4}, Case{"Electro", 8, 6}}) {
        SCOPED_TRACE(c.level);
        testsupport::TempDir dir;
        const testsupport::Picture on = testsupport::loadPicture(shotOf(dir, c.scene, "on"));
        const testsupport::Picture off = testsupport::loadPicture(shotOf(dir, c.scene, "off"));
        ASSERT_TRUE(on && off);
        const auto withSymbols = inkBySlice(*on);
        const auto without = inkBySlice(*off);
        // A symbol covers a slice or two of its segment's middle. The same seed turns the ring
        // the same way in both runs, so the thin dark gaps between segments count alike; the
        // slices that gain ink with the symbols on are at least as many as the segments.
        int marked = 0;
        for (std::size_t i = 0; i < withSymbols.size(); ++i)
            marked += withSymbols[i] - without[i] >= 60 ? 1 : 0;
        EXPECT_GE(marked, c.segments) << "slices that gain a symbol's ink";
    }
}

}  // namespace
