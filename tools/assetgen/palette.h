#pragma once
// The eight music-genre levels and the colours each level's art is painted in.

#include <string_view>

#include "canvas.h"

namespace assetgen {

// A music-genre level, or none for art shared by all levels.
enum class Level { None, Rock, Pop, Reggae, Classica, Disco80, Trap, Electro, Metal };

// A level's colours: background gradient, accents, and the text fill gradient.
struct Palette {
    Color top, bottom;          // background gradient, top to bottom
    Color accent, accent2;      // motif colours
    Color border;               // frame of buttons and cards
    Color textTop, textBottom;  // title fill gradient
    Color textOutline;          // title outline
};

const Palette& paletteOf(Level level);
// The title drawn on the level's button and title image, e.g. "ROCK".
std::string_view titleOf(Level level);

}  // namespace assetgen
