/*
 * Holds the fixed table of clips as compile-time data and hands out a read-only view of it. Music
 * entries come first, two for each genre and then the two shared songs, followed by the effects.
 */
#include "catalogue.h"

#include <array>

namespace audiogen {

std::span<const ClipEntry> clipCatalogue() {
    // Static storage keeps the returned span valid after the call, and to_array takes the length
    // from the list, so adding a clip needs no count changed.
    static constexpr auto all = std::to_array<ClipEntry>({
        {"musics/Rock1", ClipKind::Track, 120},
        {"musics/Rock2", ClipKind::Track, 124},
        {"musics/Pop1", ClipKind::Track, 112},
        {"musics/Pop2", ClipKind::Track, 118},
        {"musics/Reggae1", ClipKind::Track, 75},
        {"musics/Reggae2", ClipKind::Track, 78},
        {"musics/Classical1", ClipKind::Track, 88},
        {"musics/Classical2", ClipKind::Track, 72},
        {"musics/Disco1", ClipKind::Track, 118},
        {"musics/Disco2", ClipKind::Track, 122},
        {"musics/Trap1", ClipKind::Track, 140},
        {"musics/Trap2", ClipKind::Track, 144},
        {"musics/Electro1", ClipKind::Track, 128},
        {"musics/Electro2", ClipKind::Track, 126},
        {"musics/Metal1", ClipKind::Track, 160},
        {"musics/Metal2", ClipKind::Track, 168},
        {"musics/game_song", ClipKind::Music, 104},
        {"musics/meno_background", ClipKind::Music, 90},
        {"sounds/btns_sound", ClipKind::Effect, 0},
        {"sounds/ball_to_ring_true", ClipKind::Effect, 0},
        {"sounds/ball_to_ring_false", ClipKind::Effect, 0},
        {"sounds/scaling", ClipKind::Effect, 0},
        {"sounds/crown_down", ClipKind::Effect, 0},
        {"sounds/crown_rotate", ClipKind::Effect, 0},
        {"sounds/new_record", ClipKind::Effect, 0},
        {"sounds/score_gain", ClipKind::Effect, 0},
        {"sounds/win_vfx", ClipKind::Effect, 0},
        {"sounds/note_hit_sound", ClipKind::Effect, 0},
        {"sounds/note_released_sound", ClipKind::Effect, 0},
        {"sounds/show_daily", ClipKind::Effect, 0},
        {"sounds/hide_daily", ClipKind::Effect, 0},
        {"sounds/level_selected", ClipKind::Effect, 0},
        {"sounds/level_unlocked", ClipKind::Effect, 0},
        {"sounds/no_money", ClipKind::Effect, 0},
        {"sounds/shopping", ClipKind::Effect, 0},
        {"sounds/leaderboard", ClipKind::Effect, 0},
    });
    return all;
}

}  // namespace audiogen
