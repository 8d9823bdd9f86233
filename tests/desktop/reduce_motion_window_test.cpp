// Metal in the window with reduce motion on: the option is set in the preference store before
// the game starts, the perfect player plays, and the picture shows the ring on its level.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/preference_store.h"
#include "support/game_process.h"
#include "support/pictures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::gameEnvironment;
using testsupport::haveXvfb;
using testsupport::run;
using testsupport::summaryOf;

TEST(ReduceMotionWindow, MetalPlaysWithReduceMotionOn) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    {
        engine::PreferenceStore prefs(data);
        ASSERT_TRUE(prefs.setInt("ReduceMotion", 1));
    }
    const fs::path shot = dir.path() / "metal-reduce-motion.png";
    const auto r =
        run("env " + gameEnvironment(data) + " " + MELORIX_BINARY + " --data-dir " + data.string() +
                " --scene 9 --seed 3 --autoplay --frames 900 --screenshot " + shot.string(),
            false);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const nlohmann::json summary = summaryOf(r.out);
    ASSERT_TRUE(summary.is_object()) << r.out;
    EXPECT_EQ(summary["scene"], 9);
    EXPECT_EQ(summary["running"], 1) << r.out;
    EXPECT_GE(summary["score"].get<int>(), 3) << "the perfect player catches balls";

    const testsupport::Picture picture = testsupport::loadPicture(shot);
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 540);
    EXPECT_EQ(picture->h, 960);
    // The ring's four colours stand out from the dark level: many colourful pixels.
    int colourful = 0;
    for (int y = 0; y < picture->h; ++y) {
        for (int x = 0; x < picture->w; ++x) {
            const Uint8* p = testsupport::pixelAt(*picture, x, y);
            const int high = std::max({p[0], p[1], p[2]});
            const int low = std::min({p[0], p[1], p[2]});
            colourful += high > 150 && high - low > 90 ? 1 : 0;
        }
    }
    EXPECT_GT(colourful, picture->w * picture->h / 100) << "no ring to be seen";
    if (const char* keep = std::getenv("MELORIX_KEEP_SHOTS"))
        fs::copy_file(shot, fs::path(keep) / shot.filename(), fs::copy_options::overwrite_existing);
}

}  // namespace
