#pragma once
// The colour symbols drawn over the ring's segments, the balls and the minigame notes: white
// shapes on a transparent square, tinted by the game.

#include <string_view>

#include "canvas.h"

namespace assetgen {

// Draws the symbol the picture's path names ("symbols/circle", "symbols/triangle",
// "symbols/square", "symbols/diamond", "symbols/star", "symbols/cross"); any other name leaves
// the canvas empty.
void colourSymbol(Canvas& c, std::string_view path);

}  // namespace assetgen
