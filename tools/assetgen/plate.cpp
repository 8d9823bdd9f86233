/*
 * Paints plates in layers from back to front: shadow, body gradient, motif, gloss, frame and a
 * thin dark line inside it. levelPlate fills the style from a palette, and drawPlate keeps the
 * motif inside the frame by passing it through compositeMasked.
 */
#include "plate.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

PlateStyle levelPlate(Level level, float motifScale, float radius, float borderWidth) {
    const Palette& p = paletteOf(level);
    PlateStyle s;
    s.top = p.top;
    s.bottom = p.bottom;
    s.border = p.border;
    s.motif = level;
    s.motifScale = motifScale;
    s.radius = radius;
    s.borderWidth = borderWidth;
    return s;
}

// Both canvases share one coordinate system, so layer must cover the part of dst under mask.
// Coverage is taken at pixel centres: half on the edge, full from half a pixel inside.
void compositeMasked(Canvas& dst, const Canvas& layer, const Shape& mask, float opacity) {
    const int x0 = std::max(0, static_cast<int>(mask.bounds.x) - 1);
    const int y0 = std::max(0, static_cast<int>(mask.bounds.y) - 1);
    const int x1 = std::min(dst.width(), static_cast<int>(mask.bounds.x + mask.bounds.w) + 2);
    const int y1 = std::min(dst.height(), static_cast<int>(mask.bounds.y + mask.bounds.h) + 2);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Color c = layer.at(x, y);
            const float inside = std::clamp(0.5f - mask.distance(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
            if (c.a > 0.0f && inside > 0.0f) {
                dst.blend(x, y, c, inside * opacity);
            }
        }
    }
}

void drawPlate(Canvas& c, Rect r, const PlateStyle& style, Rng& rng) {
    const Shape body = roundRect(r, style.radius);
    shadow(c, body, r.h * 0.05f, std::max(6.0f, r.h * 0.08f), 0.55f);
    fill(c, body, linear({0, r.y}, style.top, {0, r.y + r.h}, style.bottom));
    const Shape inner = grown(body, -style.borderWidth);
    if (style.drawMotif) {
        // The motif is laid out over the full r on its own layer, then cut to inner so it cannot
        // spill past the frame.
        Canvas layer(c.width(), c.height());
        drawMotif(layer, style.motif, r, style.motifScale, rng);
        compositeMasked(c, layer, inner, style.motifOpacity);
    }
    const Rect gloss{r.x, r.y, r.w, r.h * 0.5f};
    fill(c, clipped(roundRect(gloss, style.radius), inner),
         linear({0, r.y}, withAlpha(rgb(0xffffff), 0.32f), {0, r.y + r.h * 0.5f},
                withAlpha(rgb(0xffffff), 0.04f)));
    // The band's centre line lies bw / 2 inside the body: a width of 8 covers depths 0 to 8.
    const float bw = style.borderWidth;
    fill(c, outline(grown(body, -bw / 2), bw / 2),
         linear({0, r.y}, lighter(style.border, 0.55f), {0, r.y + r.h},
                darker(style.border, 0.35f)));
    fill(c, outline(grown(body, -bw - 1.0f), 1.2f), withAlpha(rgb(0x000000), 0.45f));
}

void vignette(Canvas& c, float strength) {
    const float cx = c.width() / 2.0f, cy = c.height() / 2.0f;
    const float reach = std::sqrt(cx * cx + cy * cy);
    fill(c, roundRect({0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())}, 0),
         [=](float x, float y) {
             // t is 0 at the centre and 1 in the corners. Darkening starts at 0.45 and reaches
             // half strength at 0.725.
             const float t = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / reach;
             return Color{0, 0, 0, strength * std::clamp((t - 0.45f) / 0.55f, 0.0f, 1.0f)};
         });
}

}  // namespace assetgen
