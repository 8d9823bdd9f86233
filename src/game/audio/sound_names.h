#pragma once
// Every sound and music name the game plays or stops, with the resource path of its clip and
// its kind. Scene set-up builds AudioManeger/BackgroundMusic entries from this table, and the
// asset generator makes one clip per path, so a name used in code always has a clip behind it.
//
// Resource paths: effects live under "sounds/", named after the sound with spaces turned into
// underscores and letters lowered ("btns sound" -> "sounds/btns_sound"); music lives under
// "musics/". The level music entry "gm background" starts on the first rock track; the level
// controller swaps in the level's own track. The level tracks themselves ("musics/Rock1" ...
// "musics/Metal2") have no play name of their own: they are only ever the clip of
// "gm background".

#include <array>
#include <cstddef>
#include <string_view>

namespace melorix::sound_names {

enum class Kind { Effect, Music, LevelTrack };

inline constexpr std::size_t kLevelMusicIndex = 8;  // "gm background"

struct Entry {
    std::string_view name;  // play/stop key; empty for level tracks
    std::string_view path;  // resource path of the clip, without extension
    Kind kind;
};

// The named entries come first, in the order of the level scene's sound table, so the level
// music sits at kLevelMusicIndex; the level tracks follow.
inline constexpr auto kAll = std::to_array<Entry>({
    {"btns sound", "sounds/btns_sound", Kind::Effect},
    {"ball to ring true", "sounds/ball_to_ring_true", Kind::Effect},
    {"ball to ring false", "sounds/ball_to_ring_false", Kind::Effect},
    {"scaling", "sounds/scaling", Kind::Effect},
    {"crown down", "sounds/crown_down", Kind::Effect},
    {"crown rotate", "sounds/crown_rotate", Kind::Effect},
    {"new record", "sounds/new_record", Kind::Effect},
    {"score_gain", "sounds/score_gain", Kind::Effect},
    {"gm background", "musics/Rock1", Kind::Music},
    {"meno background", "musics/meno_background", Kind::Music},
    {"win vfx", "sounds/win_vfx", Kind::Effect},
    {"note_hit_sound", "sounds/note_hit_sound", Kind::Effect},
    {"note_released_sound", "sounds/note_released_sound", Kind::Effect},
    {"show_daily", "sounds/show_daily", Kind::Effect},
    {"hide_daily", "sounds/hide_daily", Kind::Effect},
    {"level_selected", "sounds/level_selected", Kind::Effect},
    {"level_unlocked", "sounds/level_unlocked", Kind::Effect},
    {"no_money", "sounds/no_money", Kind::Effect},
    {"shopping", "sounds/shopping", Kind::Effect},
    {"Leaderboard", "sounds/leaderboard", Kind::Effect},
    {"game_song", "musics/game_song", Kind::Music},
    {"", "musics/Rock1", Kind::LevelTrack},
    {"", "musics/Rock2", Kind::LevelTrack},
    {"", "musics/Pop1", Kind::LevelTrack},
    {"", "musics/Pop2", Kind::LevelTrack},
    {"", "musics/Reggae1", Kind::LevelTrack},
    {"", "musics/Reggae2", Kind::LevelTrack},
    {"", "musics/Classical1", Kind::LevelTrack},
    {"", "musics/Classical2", Kind::LevelTrack},
    {"", "musics/Disco1", Kind::LevelTrack},
    {"", "musics/Disco2", Kind::LevelTrack},
    {"", "musics/Trap1", Kind::LevelTrack},
    {"", "musics/Trap2", Kind::LevelTrack},
    {"", "musics/Electro1", Kind::LevelTrack},
    {"", "musics/Electro2", Kind::LevelTrack},
    {"", "musics/Metal1", Kind::LevelTrack},
    {"", "musics/Metal2", Kind::LevelTrack},
});

// The resource path of the clip played under `name`; empty when the game plays no such name.
constexpr std::string_view pathOf(std::string_view name) {
    for (const Entry& entry : kAll) {
        if (!entry.name.empty() && entry.name == name)
            return entry.path;
    }
    return {};
}

}  // namespace melorix::sound_names
