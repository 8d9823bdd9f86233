#pragma once
// The minigames' pictures: the round note to tap and the platform the falling notes rest on.
// Both are white and light grey, so that the game tints them by the image colour (which
// multiplies) into the colour of each note or platform.

#include "canvas.h"

namespace assetgen {

// A white disc with a soft brighter rim and a dark eighth note in the middle; transparent
// outside the disc.
void minigameNote(Canvas& c);
// A white rounded bar, a little brighter along its top edge, filling the canvas.
void minigamePlatform(Canvas& c);

}  // namespace assetgen
