#pragma once
// Each level's decoration, drawn over its gradient inside an area: flames for rock, stars for pop.

#include "palette.h"
#include "rng.h"
#include "shapes.h"

namespace assetgen {

// Draws level's motif in area; scale 1 suits a full-screen background 1080 pixels wide.
void drawMotif(Canvas& c, Level level, Rect area, float scale, Rng& rng);

void rockMotif(Canvas& c, Rect area, float scale, Rng& rng);
void popMotif(Canvas& c, Rect area, float scale, Rng& rng);
void reggaeMotif(Canvas& c, Rect area, float scale, Rng& rng);
void classicaMotif(Canvas& c, Rect area, float scale, Rng& rng);
void discoMotif(Canvas& c, Rect area, float scale, Rng& rng);
void trapMotif(Canvas& c, Rect area, float scale, Rng& rng);
void electroMotif(Canvas& c, Rect area, float scale, Rng& rng);
void metalMotif(Canvas& c, Rect area, float scale, Rng& rng);
// Soft blurred light spots of the game's colours, used where no level is shown.
void bokehMotif(Canvas& c, Rect area, float scale, Rng& rng);

// The shape of a line through points with the given half width.
Shape stroke(const std::vector<Point>& points, float halfWidth);
// A line through points with the given half width.
void polyline(Canvas& c, const std::vector<Point>& points, float halfWidth, Color colour);

}  // namespace assetgen
