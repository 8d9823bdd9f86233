#pragma once
// The music: one description per genre, each with two variants that change the key, the
// progression and the groove, plus the menu song and the music under dialogs.

#include <optional>
#include <string_view>

#include "sequencer.h"

namespace audiogen {

// The song written for a music path ("musics/Rock1", "musics/game_song", ...) at `bpm`, or none
// for a path that is not music.
std::optional<Song> songFor(std::string_view path, float bpm);

}  // namespace audiogen
