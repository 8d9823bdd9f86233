#pragma once
// Legibility of the interface's colours: relative luminance and the contrast ratio of two
// opaque sRGB colours (1:1 to 21:1), and the ink a label takes on a given face.

#include "engine/math.h"

namespace melorix::scenes::kit {

// Luminance of an sRGB colour, 0 (black) to 1 (white); alpha is not looked at.
float relativeLuminance(engine::Color c);
// (lighter + 0.05) / (darker + 0.05).
float contrastRatio(engine::Color a, engine::Color b);
// `top` drawn with its alpha over an opaque `under`.
engine::Color over(engine::Color top, engine::Color under);

// The dark ink of labels on light faces.
inline constexpr engine::Color kInk{0.06f, 0.07f, 0.14f, 1.0f};
// White or kInk, whichever stands out more on `face`.
engine::Color inkOn(engine::Color face);

}  // namespace melorix::scenes::kit
