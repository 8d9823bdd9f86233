// Each minigame in the real window, on the window tests' shared Xvfb: a headless run of Metal
// with ads off and a slow bot tells the frames at which a restart chose each minigame; the
// window then runs to a moment of each minigame, gives the same summary as headless at that
// frame, and its screenshot shows the coloured notes over the shaded level.

#include <gtest/gtest.h>

#include <cstdint>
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

// Metal loses fast to a bot that reacts in 600 ms, so both minigames come up early.
const std::string kRunArgs = " --scene 9 --seed 1 --autoplay-reaction 600";

// A fresh data folder with ads switched off, so no interstitial paces the road.
fs::path adsOffFolder(const testsupport::TempDir& dir, const std::string& name) {
    const fs::path folder = dir.path() / name;
    const auto r = run("env " + gameEnvironment(folder, false) + " " + MELORIX_BINARY +
                       " --data-dir " + folder.string() + " ads off");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return folder;
}

// Vivid pixels: the notes' colours, against the grey shade over the level.
int vividPixels(const SDL_Surface& picture) {
    int count = 0;
    for (int y = 0; y < picture.h; ++y) {
        for (int x = 0; x < picture.w; ++x) {
            const Uint8* p = testsupport::pixelAt(picture, x, y);
            const int high = std::max({p[0], p[1], p[2]});
            const int low = std::min({p[0], p[1], p[2]});
            count += high > 120 && high - low > 80 ? 1 : 0;
        }
    }
    return count;
}

// What the game did, from a run's summary: a window run's service answers (the remote
// configuration's frame, say) come on threads, at whatever frame they are ready.
nlohmann::json play(const nlohmann::json& summary) {
    nlohmann::json kept;
    for (const char* field : {"frames", "state", "running", "dialog", "score", "step", "wallet",
                              "inputCaptured", "runs", "minigames", "triggers"})
        kept[field] = summary.value(field, nlohmann::json());
    return kept;
}

struct Moment {
    const char* game;
    int framesIn;  // after the choice: the notes are out, the bot has not pressed yet
};

TEST(MinigameWindow, EachMinigameShowsItsNotesInTheWindow) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const fs::path scan = adsOffFolder(dir, "scan");
    const auto scanned =
        run("env " + gameEnvironment(scan, false) + " " + MELORIX_BINARY +
                " --headless --data-dir " + scan.string() + kRunArgs + " --frames 8000",
            false);
    ASSERT_EQ(scanned.exitCode, 0);
    const nlohmann::json rounds = summaryOf(scanned.out)["minigames"];
    ASSERT_TRUE(rounds.is_array()) << scanned.out;

    const testsupport::PictureReader reader;
    for (const Moment& m : {Moment{"HitNotes", 12}, Moment{"ReleaseNotes", 25}}) {
        SCOPED_TRACE(m.game);
        std::int64_t chosen = -1;
        for (const auto& round : rounds) {
            if (round["game"] == m.game) {
                chosen = round["chosen"].get<std::int64_t>();
                break;
            }
        }
        ASSERT_GE(chosen, 0) << "no " << m.game << " in 8000 frames: " << rounds.dump();
        const std::string frames = " --frames " + std::to_string(chosen + m.framesIn);

        const fs::path headlessData = adsOffFolder(dir, std::string(m.game) + "-headless");
        const auto headless =
            run("env " + gameEnvironment(headlessData, false) + " " + MELORIX_BINARY +
                    " --headless --data-dir " + headlessData.string() + kRunArgs + frames,
                false);
        ASSERT_EQ(headless.exitCode, 0);

        const fs::path windowData = adsOffFolder(dir, std::string(m.game) + "-window");
        const fs::path shot = dir.path() / (std::string(m.game) + ".png");
        const auto window =
            run("env " + gameEnvironment(windowData) + " " + MELORIX_BINARY + " --data-dir " +
                    windowData.string() + kRunArgs + frames + " --screenshot " + shot.string(),
                false);
        ASSERT_EQ(window.exitCode, 0);
        const nlohmann::json summary = summaryOf(window.out);
        EXPECT_EQ(play(summary), play(summaryOf(headless.out))) << "the window played another game";
        ASSERT_TRUE(summary["minigames"].is_array()) << window.out;
        const nlohmann::json& last = summary["minigames"].back();
        EXPECT_EQ(last["game"], m.game);
        EXPECT_EQ(last["done"], -1) << "still under way";
        EXPECT_EQ(summary["inputCaptured"], 1) << "the minigame holds the input";

        const testsupport::Picture picture = testsupport::loadPicture(shot);
        ASSERT_NE(picture, nullptr) << IMG_GetError();
        EXPECT_EQ(picture->w, 540);
        EXPECT_EQ(picture->h, 960);
        EXPECT_GT(vividPixels(*picture), 8000) << "the notes are not on screen";
    }
}

}  // namespace
