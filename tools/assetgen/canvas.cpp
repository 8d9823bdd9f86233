/*
 * Does colour arithmetic in floats from 0 to 1 and stores the result as bytes in an SDL surface.
 * Drawing goes through blend, which reads the old pixel with at, mixes, and writes back with set;
 * composite repeats that for a whole picture, while desaturate rewrites pixels in place.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
// Rounds to nearest, so a byte read by at and stored again keeps its value; 0.5 gives 127.5 and so
// 128.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
}

}  // namespace

Color rgb(std::uint32_t hex, float alpha) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f,
            alpha};
}

Color mix(Color from, Color to, float t) {
    t = clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Color withAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}
Color lighter(Color c, float amount) {
    return mix(c, {1, 1, 1, c.a}, amount);
}
Color darker(Color c, float amount) {
    return mix(c, {0, 0, 0, c.a}, amount);
}

Canvas::Canvas(int width, int height)
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)) {
    if (!surface_) {
        throw std::runtime_error(std::string("cannot create a surface: ") + SDL_GetError());
    }
    SDL_FillRect(surface_.get(), nullptr, 0);
}

// Does no bounds check, and neither do at and set; blend is the one that clips. Rows are pitch
// bytes apart, which may exceed width * 4.
std::uint8_t* Canvas::pixel(int x, int y) const {
    return static_cast<std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
}

Color Canvas::at(int x, int y) const {
    const std::uint8_t* p = pixel(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Canvas::set(int x, int y, Color c) {
    std::uint8_t* p = pixel(x, y);
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

void Canvas::blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        return;
    }
    const float sa = clamp01(c.a * coverage);
    if (sa <= 0.0f) {
        return;
    }
    const Color d = at(x, y);
    // Half-opaque paint over an opaque pixel gives sa 0.5, dw 0.5 and oa 1, an even mix. Over a
    // transparent pixel dw is 0 and c's colour is kept. The early return on sa keeps oa above 0
    // for the division.
    const float oa = sa + d.a * (1.0f - sa);
    const float dw = d.a * (1.0f - sa);
    set(x, y,
        {(c.r * sa + d.r * dw) / oa, (c.g * sa + d.g * dw) / oa, (c.b * sa + d.b * dw) / oa, oa});
}

void composite(Canvas& dst, const Canvas& src, int x, int y, float opacity) {
    for (int sy = 0; sy < src.height(); ++sy) {
        for (int sx = 0; sx < src.width(); ++sx) {
            const Color c = src.at(sx, sy);
            if (c.a > 0.0f) {
                dst.blend(x + sx, y + sy, c, opacity);
            }
        }
    }
}

void desaturate(Canvas& c, float amount, float darken) {
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const Color p = c.at(x, y);
            const float grey = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
            const Color g = mix(p, {grey, grey, grey, p.a}, amount);
            c.set(x, y, darker(g, darken));
        }
    }
}

}  // namespace assetgen
