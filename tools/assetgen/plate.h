#pragma once
// A framed, glossy rounded plate with a level's motif inside: the body of every button and card.

#include "motifs.h"

namespace assetgen {

// How a plate looks.
struct PlateStyle {
    Color top, bottom;  // body gradient
    Color border;       // frame colour
    Level motif = Level::None;
    float motifScale = 0.5f;
    float motifOpacity = 1.0f;
    float radius = 40.0f;
    float borderWidth = 8.0f;
    bool drawMotif = true;
};

// The plate style of a level: its palette and motif.
PlateStyle levelPlate(Level level, float motifScale, float radius, float borderWidth);
void drawPlate(Canvas& c, Rect r, const PlateStyle& style, Rng& rng);
// Draws layer over dst where mask covers, multiplied by opacity.
void compositeMasked(Canvas& dst, const Canvas& layer, const Shape& mask, float opacity = 1.0f);
// Darkens the picture's edges toward black, strength 0 to 1.
void vignette(Canvas& c, float strength);

}  // namespace assetgen
