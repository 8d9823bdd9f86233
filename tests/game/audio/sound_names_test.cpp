// The table of sound names: every name the game plays is there once, with a clip path the asset
// generator can make, and the level scene's music sits where the level controller looks for it.

#include "game/audio/sound_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "engine/resources.h"
#include "game/config/scene_manager.h"

namespace {

namespace fs = std::filesystem;
using melorix::sound_names::Entry;
using melorix::sound_names::kAll;
using melorix::sound_names::Kind;

// Returns a pointer into the table, or null when the name is absent. Level tracks have empty
// names, so looking up "" would give the first of them.
const Entry* find(std::string_view name) {
    auto it =
        std::find_if(kAll.begin(), kAll.end(), [&](const Entry& e) { return e.name == name; });
    return it == kAll.end() ? nullptr : &*it;
}

TEST(SoundNames, EveryNameTheGameUsesIsListedWithItsKind) {
    struct Case {
        std::string_view name;
        Kind kind;
    };
    const Case cases[] = {
        {"btns sound", Kind::Effect},
        {"ball to ring true", Kind::Effect},
        {"ball to ring false", Kind::Effect},
        {"scaling", Kind::Effect},
        {"crown down", Kind::Effect},
        {"crown rotate", Kind::Effect},
        {"new record", Kind::Effect},
        {"score_gain", Kind::Effect},
        {"win vfx", Kind::Effect},
        {"note_hit_sound", Kind::Effect},
        {"note_released_sound", Kind::Effect},
        {"show_daily", Kind::Effect},
        {"hide_daily", Kind::Effect},
        {"level_selected", Kind::Effect},
        {"level_unlocked", Kind::Effect},
        {"no_money", Kind::Effect},
        {"shopping", Kind::Effect},
        {"Leaderboard", Kind::Effect},
        {"game_song", Kind::Music},
        {"meno background", Kind::Music},
        {"gm background", Kind::Music},
    };
    // The missing-entry check is an ASSERT because the next line dereferences the pointer.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        const Entry* entry = find(c.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->kind, c.kind);
    }
    // The loop proves that each expected name is in the table; equal counts then prove that the
    // table has no others. Level tracks are left out because they have no name to compare.
    const auto named = std::count_if(kAll.begin(), kAll.end(),
                                     [](const Entry& e) { return e.kind != Kind::LevelTrack; });
    EXPECT_EQ(named, static_cast<long>(std::size(cases))) << "a name the game does not use";
}

TEST(SoundNames, NamesAndPathsAreUsableAndUnique) {
    std::set<std::string_view> names;
    std::set<std::string_view> paths;
    for (const Entry& e : kAll) {
        // Traces by path, since a level track's name is empty.
        SCOPED_TRACE(std::string(e.path));
        EXPECT_EQ(e.path.find(' '), std::string_view::npos);
        // Named music and level tracks share the "musics/" folder; only effects live in "sounds/".
        const std::string_view folder = e.kind == Kind::Effect ? "sounds/" : "musics/";
        EXPECT_TRUE(e.path.starts_with(folder));
        EXPECT_GT(e.path.size(), folder.size());
        // Paths must be unique among level tracks only. A named entry may share its path with one,
        // as "gm background" does in the next test.
        if (e.kind == Kind::LevelTrack) {
            EXPECT_TRUE(e.name.empty());
            EXPECT_TRUE(paths.insert(e.path).second) << "track listed twice";
        } else {
            EXPECT_TRUE(names.insert(e.name).second) << "name listed twice";
        }
    }
}

TEST(SoundNames, LevelTracksAreTheCataloguesMusicsAndTheLevelMusicIsEntryEight) {
    melorix::SceneManager manager;
    manager.BuildLevels();
    // A set, so a track that several scenes use counts once. Comparing two sets catches both a
    // track missing from the table and one that no scene plays.
    std::set<std::string> catalogue;
    for (const auto& scene : manager.Scenes)
        catalogue.insert(scene.Musics.begin(), scene.Musics.end());
    std::set<std::string> listed;
    for (const Entry& e : kAll)
        if (e.kind == Kind::LevelTrack)
            listed.emplace(e.path);
    EXPECT_EQ(listed, catalogue);
    EXPECT_EQ(listed.size(), 16u);

    // This entry is reached by position, so adding or moving rows above it breaks the look-up even
    // though every name is still listed.
    const Entry& level = kAll[melorix::sound_names::kLevelMusicIndex];
    EXPECT_EQ(level.name, "gm background");
    EXPECT_TRUE(catalogue.contains(std::string(level.path)));
}

// Every clip the game can play is found where the game looks for it: the build's assets folder
// (beside src/melorix), by the same look-up the mixer uses.
TEST(SoundNames, EveryClipResolvesInTheBuildsAssets) {
    // The first parent_path drops the binary's name and the second its folder: build/src/melorix
    // leads to build/assets.
    const engine::Resources resources(fs::path(MELORIX_BINARY).parent_path().parent_path() /
                                      "assets");
    for (const Entry& entry : kAll) {
        const auto file = resources.find(entry.path, engine::kAudioExtensions);
        // Must stop the test on failure, because the next line reads through the optional.
        ASSERT_TRUE(file.has_value()) << entry.path;
        // 44 bytes is a bare WAV header, so a WAV clip without samples fails here.
        EXPECT_GT(fs::file_size(*file), 44u) << *file;
    }
}

}  // namespace
