// The motifs of the warm levels: rock, pop, reggae and classica.

#include <cmath>
#include <numbers>

#include "motifs.h"

namespace assetgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A flame standing on (cx, base): wide round foot, wavy sides, a tip bent sideways.
Shape flame(float cx, float base, float w, float h, float bend, float phase) {
    // Both sides are gathered from foot to tip. At the tip the half width and the wave are 0, so
    // the sides meet at cx + bend * w: width 100 and bend 0.3 put it 30 to the right.
    std::vector<Point> left, right;
    constexpr int kSteps = 18;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        // The sine factor starts at 0.8, so the foot is 0.8 of w wide, and swells before the power
        // term narrows the flame to a point.
        const float hw = w / 2 * std::pow(1 - t, 0.9f) * (0.8f + 0.2f * std::sin(kPi * t * 2.2f));
        const float wave = 0.07f * w * std::sin(t * 8.0f + phase) * (1 - t);
        const float x = cx + bend * w * t * t + wave;
        left.push_back({x - hw, base - h * t});
        right.push_back({x + hw, base - h * t});
    }
    // The right side is added in reverse, so the outline climbs the left and comes down the right;
    // in the same order it would cross itself.
    left.insert(left.end(), right.rbegin(), right.rend());
    return polygon(std::move(left));
}

// A zigzag lightning bolt of height h, top at (x, y).
Shape bolt(float x, float y, float h) {
    // Works in tenths of the height. The widest point is 7 tenths, so a bolt takes 0.7 * h across,
    // which rockMotif relies on for placing.
    const float u = h / 10;
    return polygon({{x + 2 * u, y},
                    {x + 6.5f * u, y},
                    {x + 4.2f * u, y + 3.6f * u},
                    {x + 7 * u, y + 3.6f * u},
                    {x + 1.2f * u, y + 10 * u},
                    {x + 3 * u, y + 5.2f * u},
                    {x, y + 5.2f * u}});
}

// A horizontal staff line at height y waving with the given amplitude.
Shape staffLine(Rect area, float y, float amplitude, float halfWidth) {
    // Measures the vertical distance to the wave less the half width, so it is negative inside the
    // line. The wave makes one full turn per area width, and the box after it allows for the
    // amplitude and thickness.
    return {[=](float px, float py) {
                return std::abs(py - (y + amplitude * std::sin(px / area.w * 2 * kPi))) - halfWidth;
            },
            {area.x, y - amplitude - halfWidth, area.w, 2 * (amplitude + halfWidth)}};
}

}  // namespace

void rockMotif(Canvas& c, Rect area, float scale, Rng& rng) {
    const Palette& p = paletteOf(Level::Rock);
    // The feet stand a little below the area, which hides their flat base.
    const float bottom = area.y + area.h + 12 * scale;
    const float tall = std::min(area.h * 0.6f, 720 * scale);
    // Starts left of the area and runs past its right edge so the fire reaches both sides.
    for (float x = area.x - 40 * scale; x < area.x + area.w + 60 * scale;
         x += rng.uniform(70, 110) * scale) {
        const float w = rng.uniform(110, 170) * scale, h = tall * rng.uniform(0.55f, 1.0f);
        const float bend = rng.uniform(-0.35f, 0.35f), phase = rng.uniform(0, 6);
        // Three flames share a foot and bend but shrink from dark red to the bright core. Shifting
        // the phase makes their sides waver differently.
        fill(c, flame(x, bottom, w, h, bend, phase), withAlpha(rgb(0xd91e00), 0.85f));
        fill(c, flame(x, bottom, w * 0.7f, h * 0.72f, bend, phase + 1), withAlpha(p.accent, 0.9f));
        fill(c, flame(x, bottom, w * 0.4f, h * 0.42f, bend, phase + 2),
             withAlpha(p.accent2, 0.95f));
    }
    const bool high = area.h > area.w;
    if (high) {
        for (int i = 0; i < 60; ++i) {
            const float x = rng.uniform(area.x, area.x + area.w);
            const float y = area.y + area.h * rng.uniform(0.35f, 0.95f),
                        r = rng.uniform(2, 6) * scale;
            // A wide faint halo goes down first, then the small bright ember on top.
            fill(c, circle(x, y, r * 2.5f), withAlpha(p.accent, 0.25f), r * 2);
            fill(c, circle(x, y, r), p.accent2);
        }
    }
    const int bolts = high ? 3 : 2;
    for (int i = 0; i < bolts; ++i) {
        const float h = (high ? rng.uniform(260, 380) * scale : area.h * rng.uniform(0.55f, 0.75f));
        const float slot = area.w / bolts;
        // Each bolt keeps to its own slot. With width 1080 and three bolts a slot is 360; a bolt
        // 300 high is 210 wide, leaving 150 spare, so it starts 15 to 135 into the slot and ends
        // by 345.
        const float x = area.x + slot * i + rng.uniform(0.1f, 0.9f) * (slot - 0.7f * h);
        const float y = area.y + (high ? area.h * (0.06f + 0.12f * (i % 2))
                                       : rng.uniform(0.02f, 0.2f) * area.h);
        const Shape b = bolt(x, y, h);
        glow(c, b, withAlpha(p.accent2, 0.55f), 22 * scale);
        fill(c, b, linear({x, y}, rgb(0xffffff), {x, y + h}, p.accent2));
    }
}

void popMotif(Canvas& c, Rect area, float scale, Rng& rng) {
    const Palette& p = paletteOf(Level::Pop);
    // A 1080 by 1920 area at scale 1 gives 79 + 4 = 83 bubbles, and from them 41 + 3 = 44 stars.
    const int bubbles = static_cast<int>(area.w * area.h / (26000 * scale * scale)) + 4;
    for (int i = 0; i < bubbles; ++i) {
        const float r = rng.uniform(18, 70) * scale;
        const float x = rng.uniform(area.x, area.x + area.w),
                    y = rng.uniform(area.y, area.y + area.h);
        fill(c, circle(x, y, r), withAlpha(p.accent2, 0.10f));
        fill(c, outline(circle(x, y, r), 2.2f * scale), withAlpha(rgb(0xffffff), 0.55f));
        // The glint sits up and to the left, wholly inside the bubble: its centre is about 0.57 r
        // out and its longer half is 0.28 r.
        fill(c, ellipse(x - r * 0.38f, y - r * 0.42f, r * 0.28f, r * 0.14f, -35),
             withAlpha(rgb(0xffffff), 0.7f));
    }
    const int stars = bubbles / 2 + 3;
    const Color tones[] = {rgb(0xffffff), rgb(0xfff27a), p.accent2};
    for (int i = 0; i < stars; ++i) {
        const float r = rng.uniform(14, 46) * scale;
        const float x = rng.uniform(area.x, area.x + area.w),
                    y = rng.uniform(area.y, area.y + area.h);
        const Shape s = star(x, y, r, r * 0.45f, 5, rng.uniform(-20, 20));
        glow(c, s, withAlpha(rgb(0xffffff), 0.35f), 14 * scale);
        fill(c, s, tones[i % 3]);
    }
}

void reggaeMotif(Canvas& c, Rect area, float scale, Rng& rng) {
    const Palette& p = paletteOf(Level::Reggae);
    // The rays spread from a point just below the bottom edge.
    const Point sun{area.x + area.w * 0.5f, area.y + area.h * 1.05f};
    fill(c, rays(sun, 36, 0.5f, 0, area), withAlpha(p.accent, 0.07f));
    const Color bands[] = {rgb(0x2fbf4a), p.accent, p.accent2};
    const float band = 30 * scale, gap = 8 * scale, slant = area.h * 0.6f;
    const float step = area.h > 600 ? 520 * scale : 360 * scale;
    // k turns a horizontal distance into one measured square to the slanted stripes. With a slant
    // of 0.6 of the height it is about 0.857, so a step of 520 becomes a period of about 446. The
    // height must not be zero.
    const float norm = std::sqrt(area.h * area.h + slant * slant), k = area.h / norm;
    const float phase = rng.uniform(0, step);
    for (int i = 0; i < 3; ++i) {
        // The three bands lie side by side in each period: at scale 1 their centres are 15, 53 and
        // 91 before the factor k.
        const float centre = (i * (band + gap) + band / 2) * k;
        const Shape stripes{[=](float x, float y) {
                                const float s =
                                    (x - area.x + phase) * k + (y - area.y) * slant / norm;
                                // fmod keeps the sign of s, which can be negative left of the
                                // area, so a period is added: -10 becomes 436 when the period is
                                // 446.
                                const float u = std::fmod(s, step * k);
                                return std::abs((u < 0 ? u + step * k : u) - centre) - band * k / 2;
                            },
                            area};
        fill(c, stripes, withAlpha(bands[i], 0.9f));
    }
}

void classicaMotif(Canvas& c, Rect area, float scale, Rng& rng) {
    const Palette& p = paletteOf(Level::Classica);
    const float gap = 15 * scale, amp = 10 * scale;
    // At least one stave is drawn, however low the area; a height of 1920 at scale 1 gives 5.
    const int staves = std::max(1, static_cast<int>(area.h / (330 * scale)));
    for (int s = 0; s < staves; ++s) {
        // Five lines span four gaps, so going up two gaps from the slot's middle centres the stave
        // in it.
        const float top = area.y + area.h * (s + 0.5f) / staves - 2 * gap;
        for (int k = 0; k < 5; ++k) {
            fill(c, staffLine(area, top + k * gap, amp, std::max(0.9f, 1.6f * scale)),
                 withAlpha(p.accent, 0.75f));
        }
        for (float x = area.x + rng.uniform(20, 80) * scale; x < area.x + area.w;
             x += rng.uniform(70, 130) * scale) {
            // Must match the sine in staffLine, including its use of x without subtracting area.x,
            // or the notes would drift off the waving lines.
            const float wave = amp * std::sin(x / area.w * 2 * kPi);
            // Steps of half a gap, 0 to 8, put a head on a line or in a space, from the top line
            // to the bottom one.
            const float y = top + wave + gap * 0.5f * static_cast<float>(rng.next() % 9);
            const float rx = 10 * scale, ry = 7.5f * scale;
            fill(c, ellipse(x, y, rx, ry, -25), p.accent2);
            fill(c,
                 capsule({x + rx * 0.85f, y - 1}, {x + rx * 0.85f, y - 3.6f * gap},
                         std::max(1.1f, 1.6f * scale)),
                 p.accent2);
            // About one note in three gets a flag, which starts exactly where the stem ends.
            if (rng.next() % 3 == 0) {
                polyline(c,
                         {{x + rx * 0.85f, y - 3.6f * gap},
                          {x + rx * 2.4f, y - 2.7f * gap},
                          {x + rx * 2.0f, y - 1.9f * gap}},
                         std::max(1.2f, 1.8f * scale), p.accent2);
            }
        }
    }
}

}  // namespace assetgen
