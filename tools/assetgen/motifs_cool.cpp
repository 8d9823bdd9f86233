// The motifs of the cool levels: disco, trap, electro and metal, and the game's own bokeh.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "icons.h"
#include "motifs.h"

namespace assetgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Gives a tile the same value in 0 to 1 each time it is asked, which matters because the shade is
// evaluated point by point and a tile must keep one brightness. The arithmetic is unsigned, so
// overflow wraps harmlessly, and the low 16 bits of the result are scaled by 65535.
float hash01(int i, int j) {
    std::uint32_t h =
        static_cast<std::uint32_t>(i) * 374761393u + static_cast<std::uint32_t>(j) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// A mirror ball: a sphere of small tiles lit from the top left.
void mirrorBall(Canvas& c, float cx, float cy, float r) {
    const Palette& p = paletteOf(Level::Disco80);
    const float tile = kPi / 16;
    // Captures by value, so the shade holds its own copies of the palette, centre and radius.
    const Shade tiles = [=](float x, float y) {
        const float nx = (x - cx) / r, ny = (y - cy) / r;
        // Depth of the sphere's surface at this point. The clamp to 0 keeps the square root valid
        // for points just outside the circle, which edge pixels can ask for.
        const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        const float lat = std::asin(std::clamp(ny, -1.0f, 1.0f));
        // Shrinking the longitude by the cosine of the latitude keeps tiles about equally wide, so
        // rows near the top and bottom hold fewer of them.
        const float lon = std::atan2(nx, nz) * std::cos(lat);
        // A tile is a sixteenth of a half turn, so angles from minus to plus a quarter turn become
        // indices from 0 to 16.
        const float fi = lat / tile + 8, fj = lon / tile + 8;
        const int i = static_cast<int>(std::floor(fi)), j = static_cast<int>(std::floor(fj));
        const float gu = fi - i, gv = fj - j;
        // The point facing the viewer has nx and ny 0 and nz 1, giving 0.55 * 0.6 + 0.45 = 0.78;
        // points to the upper left can be brighter.
        const float light =
            std::clamp(0.55f * (-nx * 0.5f - ny * 0.6f + nz * 0.6f) + 0.45f, 0.0f, 1.0f);
        const float h = hash01(i, j);
        Color base = mix(rgb(0x4a4f66), p.accent, light * (0.55f + 0.45f * h));
        // Only the highest hash values, roughly one tile in fourteen, take a coloured tint, split
        // about evenly between the two colours.
        if (h > 0.93f) {
            base = mix(base, h > 0.965f ? p.accent2 : rgb(0xff7ae0), 0.7f);
        }
        // The first 8 percent of a tile in either direction is darkened, which draws the joints
        // between tiles.
        if (gu < 0.08f || gv < 0.08f) {
            base = darker(base, 0.55f);
        }
        return base;
    };
    fill(c, circle(cx, cy, r), tiles);
    fill(c, circle(cx, cy, r),
         radial({cx - r * 0.35f, cy - r * 0.4f}, r * 0.7f, withAlpha(rgb(0xffffff), 0.55f),
                withAlpha(rgb(0xffffff), 0)));
    fill(c, outline(circle(cx, cy, r), 1.5f), withAlpha(rgb(0x1a0a2a), 0.6f));
}

}  // namespace

void discoMotif(Canvas& c, Rect area, float scale, Rng& rng) {
    // A tall area hangs the ball from a cord near the top; a wide one puts it at the left, sized
    // by the height.
    const bool tall = area.h > area.w;
    const float r = tall ? 230 * scale : area.h * 0.38f;
    const float cx = tall ? area.x + area.w / 2 : area.x + r * 0.9f;
    const float cy = tall ? area.y + area.h * 0.14f : area.y + area.h / 2;
    fill(c, rays({cx, cy}, 28, 0.12f, 0, area), withAlpha(rgb(0xff7ae0), 0.09f));
    // The turn of 360/56 is half the 360/28 spacing, so these rays fall midway between the pink
    // ones.
    fill(c, rays({cx, cy}, 28, 0.12f, 360.0f / 56, area), withAlpha(rgb(0x7ae8ff), 0.09f));
    if (tall) {
        fill(c, capsule({cx, area.y - 5}, {cx, cy - r}, 3 * scale), rgb(0xc0c4d0));
    }
    mirrorBall(c, cx, cy, r);
    // Dividing by the scale squared keeps the count steady when area and scale shrink together:
    // 1080 by 1920 at scale 1 gives 34 + 5 = 39, and so does half that size at scale 0.5.
    const int count = static_cast<int>(area.w * area.h / (60000 * scale * scale)) + 5;
    for (int i = 0; i < count; ++i) {
        twinkle(c, rng.uniform(area.x, area.x + area.w), rng.uniform(area.y, area.y + area.h),
                rng.uniform(10, 30) * scale, rgb(0xffffff));
    }
}

void trapMotif(Canvas& c, Rect area, float scale, Rng& rng) {
    const Palette& p = paletteOf(Level::Trap);
    const float horizon = area.y + area.h * (area.h > area.w ? 0.62f : 0.45f);
    const float bottom = area.y + area.h, cx = area.x + area.w / 2;
    fill(c, roundRect({area.x - 50, horizon - 60 * scale, area.w + 100, 120 * scale}, 60 * scale),
         withAlpha(p.accent, 0.35f), 90 * scale);
    for (int k = 1; k <= 10; ++k) {
        const float t = static_cast<float>(k) / 10;
        const float y = horizon + (bottom - horizon) * t * t;
        const Shape line = capsule({area.x - 10, y}, {area.x + area.w + 10, y}, 1.6f * scale + t);
        glow(c, line, withAlpha(p.accent, 0.5f), 8 * scale);
        fill(c, line, lighter(p.accent, 0.3f));
    }
    for (int k = -12; k <= 12; ++k) {
        const float x = cx + k * area.w * 0.16f;
        // Lines start 12 scaled pixels apart on the horizon and spread to 0.16 of the width at the
        // bottom, about 173 for a width of 1080, so they fan out towards the viewer.
        const Shape line = capsule({cx + k * 12 * scale, horizon}, {x, bottom + 10}, 1.8f * scale);
        glow(c, line, withAlpha(p.accent2, 0.4f), 8 * scale);
        fill(c, line, lighter(p.accent2, 0.2f));
    }
    // Drawn after the grid so that it covers the upper ends of the fanned lines.
    const Shape rim =
        capsule({area.x - 10, horizon}, {area.x + area.w + 10, horizon}, 2.5f * scale);
    glow(c, rim, withAlpha(rgb(0xffffff), 0.6f), 14 * scale);
    fill(c, rim, rgb(0xffffff));
    // The count uses only the sky's area, and the stars' centres stay 20 scaled pixels above the
    // horizon.
    const int count = static_cast<int>(area.w * (horizon - area.y) / (9000 * scale * scale)) + 6;
    for (int i = 0; i < count; ++i) {
        const float r = rng.uniform(1.2f, 3.5f) * scale;
        fill(c,
             circle(rng.uniform(area.x, area.x + area.w), rng.uniform(area.y, horizon - 20 * scale),
                    r),
             withAlpha(i % 3 ? rgb(0xffffff) : p.accent2, rng.uniform(0.4f, 0.9f)));
    }
}

void electroMotif(Canvas& c, Rect area, float scale, Rng& rng) {
    const Palette& p = paletteOf(Level::Electro);
    const float grid = 26 * scale;
    const int traces = static_cast<int>(area.w * area.h / (22000 * scale * scale)) + 6;
    for (int i = 0; i < traces; ++i) {
        // Traces begin on grid points; diagonal legs may then leave the grid.
        Point at{area.x + grid * std::floor(rng.uniform(0, area.w / grid)),
                 area.y + grid * std::floor(rng.uniform(0, area.h / grid))};
        int dir = static_cast<int>(rng.next() % 8);
        std::vector<Point> path{at};
        const int legs = 2 + static_cast<int>(rng.next() % 3);
        for (int leg = 0; leg < legs; ++leg) {
            const float len = grid * (1 + static_cast<float>(rng.next() % 4));
            const float a = dir * kPi / 4;
            // Rounding to hundredths removes the tiny error in the cosine of a right angle, so
            // level and upright legs stay exactly straight. A diagonal step uses 0.71.
            at = {at.x + len * std::round(std::cos(a) * 100) / 100,
                  at.y + len * std::round(std::sin(a) * 100) / 100};
            path.push_back(at);
            // Directions count eighths of a turn. Adding 7 modulo 8 turns back by one without
            // going negative, so from 0 the next is 1 or 7 and a trace bends at every joint.
            dir = (dir + (rng.next() % 2 ? 1 : 7)) % 8;
        }
        const Color tone = i % 3 == 0 ? p.accent2 : p.accent;
        const Shape line = stroke(path, 2.2f * scale);
        glow(c, line, withAlpha(tone, 0.35f), 10 * scale);
        fill(c, line, tone);
        // The pads come after the line, so their dark centres cover its two ends.
        for (const Point& end : {path.front(), path.back()}) {
            fill(c, circle(end.x, end.y, 6.5f * scale), darker(tone, 0.7f));
            fill(c, outline(circle(end.x, end.y, 6.5f * scale), 2.0f * scale), tone);
        }
    }
}

void metalMotif(Canvas& c, Rect area, float scale, Rng& rng) {
    const Palette& p = paletteOf(Level::Metal);
    const bool tall = area.h > area.w;
    // Faint light and dark hairlines give a brushed surface. The scale must be positive, or y
    // would not advance and the loop would not end.
    for (float y = area.y; y < area.y + area.h; y += rng.uniform(2, 6) * scale) {
        fill(c, capsule({area.x, y}, {area.x + area.w, y}, std::max(0.6f, 0.7f * scale)),
             withAlpha(rng.next() % 2 ? rgb(0xffffff) : rgb(0x000000), rng.uniform(0.02f, 0.07f)));
    }
    if (tall) {
        fill(c, circle(area.x + area.w / 2, area.y + area.h, area.w * 0.7f),
             radial({area.x + area.w / 2, area.y + area.h}, area.w * 0.7f,
                    withAlpha(p.accent2, 0.45f), withAlpha(p.accent2, 0.0f)),
             2.0f);
        // The gears are centred on the left and right edges, so only half of each shows.
        for (const Point at : {Point{area.x, area.y + area.h * 0.3f},
                               Point{area.x + area.w, area.y + area.h * 0.72f}}) {
            const float r = 260 * scale;
            const Shape gear = star(at.x, at.y, r, r * 0.78f, 14);
            shadow(c, gear, 10 * scale, 24 * scale, 0.6f);
            fill(c, gear, linear({at.x, at.y - r}, rgb(0xb8c0ca), {at.x, at.y + r}, rgb(0x30353b)));
            fill(c, circle(at.x, at.y, r * 0.5f), rgb(0x141618));
            fill(c, outline(circle(at.x, at.y, r * 0.5f), 5 * scale), rgb(0x8a929c));
        }
        // Seams stop 200 scaled pixels short of the bottom: a height of 1920 at scale 1 gets them
        // at 480, 960 and 1440. The pale line just beneath each dark one makes it look like a
        // groove.
        for (float y = area.y + 480 * scale; y < area.y + area.h - 200 * scale; y += 480 * scale) {
            fill(c, capsule({area.x, y}, {area.x + area.w, y}, 3 * scale),
                 withAlpha(rgb(0x000000), 0.6f));
            fill(c,
                 capsule({area.x, y + 4 * scale}, {area.x + area.w, y + 4 * scale}, 1.5f * scale),
                 withAlpha(rgb(0xffffff), 0.25f));
            // Starting half a step in leaves equal margins when the width is a multiple of 90:
            // 1080 gives 12 rivets, from 45 to 1035.
            for (float x = area.x + 45 * scale; x < area.x + area.w; x += 90 * scale) {
                const float rr = 9 * scale, ry = y + 22 * scale;
                shadow(c, circle(x, ry, rr), 3 * scale, 4 * scale, 0.6f);
                fill(c, circle(x, ry, rr),
                     radial({x - rr * 0.4f, ry - rr * 0.4f}, rr * 1.6f, rgb(0xf0f3f7),
                            rgb(0x50565e)));
            }
        }
    }
    const float spike = tall ? 70 * scale : area.h * 0.17f;
    const Shade steel =
        linear({0, area.y}, rgb(0xe4e8ee), {0, area.y + spike * 1.4f}, rgb(0x4a5058));
    const Shade steelUp = linear({0, area.y + area.h}, rgb(0xe4e8ee),
                                 {0, area.y + area.h - spike * 1.4f}, rgb(0x4a5058));
    // Each tooth is as wide as the step, so their bases touch. The first is centred on the left
    // edge and the loop runs one step past the right, leaving no gap at either side. The bases
    // also start 2 pixels outside the area.
    for (float x = area.x; x < area.x + area.w + spike; x += spike) {
        const Shape down = polygon(
            {{x - spike / 2, area.y - 2}, {x + spike / 2, area.y - 2}, {x, area.y + spike * 1.3f}});
        const Shape up = polygon({{x - spike / 2, area.y + area.h + 2},
                                  {x + spike / 2, area.y + area.h + 2},
                                  {x, area.y + area.h - spike * 1.3f}});
        shadow(c, down, 4 * scale, 6 * scale, 0.5f);
        fill(c, down, steel);
        fill(c, up, steelUp);
    }
    const int scratches = static_cast<int>(area.w * area.h / (120000 * scale * scale)) + 3;
    for (int i = 0; i < scratches; ++i) {
        const float x = rng.uniform(area.x, area.x + area.w),
                    y = rng.uniform(area.y, area.y + area.h);
        const float len = rng.uniform(40, 160) * scale, tilt = rng.uniform(-0.6f, 0.6f);
        // Scratches come last and so run across the spikes as well.
        const Shape cut = capsule({x, y}, {x + len, y - len * tilt}, std::max(0.8f, 1.4f * scale));
        glow(c, cut, withAlpha(p.accent2, 0.4f), 6 * scale);
        fill(c, cut, withAlpha(lighter(p.accent2, 0.2f), 0.8f));
    }
}

void bokehMotif(Canvas& c, Rect area, float scale, Rng& rng) {
    const Palette& p = paletteOf(Level::None);
    const Color tones[] = {p.accent, p.accent2, rgb(0x3ff0ff), p.border};
    const int count = static_cast<int>(area.w * area.h / (30000 * scale * scale)) + 6;
    for (int i = 0; i < count; ++i) {
        const float r = rng.uniform(20, 90) * scale;
        // The last argument grows with the radius, so large spots are softened in proportion to
        // small ones.
        fill(c,
             circle(rng.uniform(area.x, area.x + area.w), rng.uniform(area.y, area.y + area.h), r),
             withAlpha(tones[i % 4], rng.uniform(0.08f, 0.22f)), r * 0.6f);
    }
    for (int i = 0; i < count / 2; ++i) {
        twinkle(c, rng.uniform(area.x, area.x + area.w), rng.uniform(area.y, area.y + area.h),
                rng.uniform(6, 18) * scale, withAlpha(rgb(0xffffff), 0.8f));
    }
}

}  // namespace assetgen
