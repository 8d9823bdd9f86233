/*
 * Picks label colours by contrast: inkOn compares two contrastRatio results, each built from
 * luminances of linearised channels.
 */
#include "scenes/kit/contrast.h"

#include <algorithm>
#include <cmath>

namespace melorix::scenes::kit {
namespace {

float linear(float channel) {
    const float c = std::clamp(channel, 0.0f, 1.0f);
    // Near black the sRGB curve is a straight line, elsewhere a power: 0.5 becomes about 0.214.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float relativeLuminance(engine::Color c) {
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrastRatio(engine::Color a, engine::Color b) {
    const float la = relativeLuminance(a);
    const float lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

engine::Color over(engine::Color top, engine::Color under) {
    const float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + under.r * (1.0f - a), top.g * a + under.g * (1.0f - a),
            top.b * a + under.b * (1.0f - a), 1.0f};
}

engine::Color inkOn(engine::Color face) {
    const engine::Color white = engine::Color::white();
    // On mid grey (0.5) white reaches about 3.97 and kInk about 4.67, so ink wins; a tie goes to
    // white.
    return contrastRatio(white, face) >= contrastRatio(kInk, face) ? white : kInk;
}

}  // namespace melorix::scenes::kit
