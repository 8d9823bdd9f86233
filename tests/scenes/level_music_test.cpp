// Which of its two tracks a level plays: drawn through the engine's seeded generator at every
// scene load and every restart from the pause dialog, so both are heard, and the same seed
// picks the same one.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/engine.h"
#include "game/audio/audio_manager.h"
#include "game/config/savings_fixture.h"
#include "game/gameplay/gm_maneger.h"
#include "scenes/level.h"
#include "scenes/level_settings.h"

namespace {

namespace scenes = melorix::scenes;

class LevelMusic : public configtest::SavingsTest {};

// The clip of the level music entry once the level has loaded.
std::string levelMusic(engine::Engine& e) {
    const auto* sound = e.findObjectOfType<melorix::AudioManeger>();
    if (sound == nullptr || sound->sounds.size() <= 8)
        return "<no level music entry>";
    return sound->sounds[8].Clip.path;
}

std::string loadedWithSeed(int scene, std::uint64_t seed) {
    engine::Engine e(seed);
    scenes::registerLevels(e);
    e.start(scene);
    e.step();
    return levelMusic(e);
}

// The seed decides: over a few seeds every level loads with each of its two tracks, and one seed
// loads the same track every time.
TEST_F(LevelMusic, EveryLevelLoadsWithEachOfItsTracksAcrossSeeds) {
    for (const scenes::LevelSettings& row : scenes::levelRows()) {
        SCOPED_TRACE(std::string(row.name));
        std::set<std::string> heard;
        for (std::uint64_t seed = 1; seed <= 16; ++seed)
            heard.insert(loadedWithSeed(row.scene, seed));
        ASSERT_EQ(heard.size(), 2u);
        for (const std::string& track : heard) {
            EXPECT_TRUE(track.starts_with("musics/")) << track;
            EXPECT_TRUE(track.ends_with("1") || track.ends_with("2")) << track;
        }
        EXPECT_EQ(loadedWithSeed(row.scene, 5), loadedWithSeed(row.scene, 5));
    }
}

// Within one run too: a restart from the pause dialog draws the track again, so a player who
// restarts hears both.
TEST_F(LevelMusic, RestartsFromThePauseDialogReachBothTracks) {
    engine::Engine e(1);
    scenes::registerLevels(e);
    e.start(2);
    e.step();
    auto* gm = e.findObjectOfType<melorix::Gm_Maneger>();
    ASSERT_NE(gm, nullptr);
    std::set<std::string> heard{levelMusic(e)};
    for (int i = 0; i < 16 && heard.size() < 2; ++i) {
        gm->ispaused = true;  // as the pause dialog leaves it
        gm->restart(false);
        e.step();
        heard.insert(levelMusic(e));
    }
    EXPECT_EQ(heard, (std::set<std::string>{"musics/Rock1", "musics/Rock2"}));
}

}  // namespace
