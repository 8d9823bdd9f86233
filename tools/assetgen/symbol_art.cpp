/*
 * Fills one white shape, chosen by the last part of the path, with its measures given as fractions
 * of the canvas width. The height is not read, so the layout relies on a square canvas.
 */
#include "symbol_art.h"

#include "shapes.h"

namespace assetgen {

void colourSymbol(Canvas& c, std::string_view path) {
    const float s = static_cast<float>(w(c));
    const float m = s / 2;
    const Color white = rgb(0xffffff);
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name.
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    // Bold shapes of about the same weight, so that none reads as smaller at a glance.
    if (name == "circle") {
        fill(c, circle(m, m, s * 0.40f), white);
    } else if (name == "triangle") {
        fill(c, polygon({{m, s * 0.08f}, {s * 0.95f, s * 0.88f}, {s * 0.05f, s * 0.88f}}), white);
    } else if (name == "square") {
        fill(c, roundRect({s * 0.15f, s * 0.15f, s * 0.70f, s * 0.70f}, s * 0.06f), white);
    } else if (name == "diamond") {
        fill(c, polygon({{m, s * 0.03f}, {s * 0.97f, m}, {m, s * 0.97f}, {s * 0.03f, m}}), white);
    } else if (name == "star") {
        fill(c, star(m, m * 1.06f, s * 0.50f, s * 0.22f, 5), white);
    } else if (name == "cross") {
        // On a canvas 100 wide each bar is 28 thick and 88 long.
        const float half = s * 0.14f;
        fill(c,
             united({roundRect({s * 0.06f, m - half, s * 0.88f, 2 * half}, s * 0.04f),
                     roundRect({m - half, s * 0.06f, 2 * half, s * 0.88f}, s * 0.04f)}),
             white);
    }
}

}  // namespace assetgen
