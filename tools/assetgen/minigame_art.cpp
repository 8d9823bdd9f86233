#include "minigame_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "shapes.h"

namespace assetgen {

namespace {

// The greys under the tint: the body a little below white, so that the rim and the highlights
// can be brighter than it and still take the note's colour.
const Color kBody = rgb(0xeeeef2);
const Color kBodyEdge = rgb(0xd4d4dc);
const Color kBright = rgb(0xffffff);
const Color kGlyph = rgb(0x1c1c26);

// A point of the quadratic curve from a through control b to c at t (0 to 1).
Point curve(Point a, Point b, Point c, float t) {
    const float u = 1.0f - t;
    return {u * u * a.x + 2 * u * t * b.x + t * t * c.x,
            u * u * a.y + 2 * u * t * b.y + t * t * c.y};
}

// An eighth note whose head sits on (cx, cy), size being the height from the head's foot to the
// stem's top: an oval head tilted up to the right, the stem up its right side and the flag
// curling down from the stem's top.
Shape eighthNote(float cx, float cy, float size) {
    const float rx = size * 0.19f, ry = size * 0.135f;
    const Shape head = ellipse(cx, cy, rx, ry, -22.0f);
    const float half = size * 0.035f;
    const float stemX = cx + rx * 0.86f - half;
    const float stemFoot = cy - ry * 0.35f;
    const float stemTop = cy + ry - size;
    const Shape stem =
        roundRect({stemX - half, stemTop, 2 * half, stemFoot - stemTop}, half * 0.5f);
    // The flag: the space between two curves that leave the stem's top, one swelling out to
    // the right, the other inside it, and meet in a point beside the stem.
    const Point tip{stemX + size * 0.22f, stemTop + size * 0.6f};
    const Point outerFrom{stemX - half, stemTop};
    const Point outerBend{stemX + size * 0.34f, stemTop + size * 0.2f};
    const Point innerBend{stemX + size * 0.2f, stemTop + size * 0.32f};
    const Point innerTo{stemX - half, stemTop + size * 0.24f};
    std::vector<Point> outline;
    constexpr int kSteps = 24;
    for (int i = 0; i <= kSteps; ++i)
        outline.push_back(curve(outerFrom, outerBend, tip, static_cast<float>(i) / kSteps));
    for (int i = 1; i <= kSteps; ++i)
        outline.push_back(curve(tip, innerBend, innerTo, static_cast<float>(i) / kSteps));
    std::vector<Shape> parts{head, stem, polygon(std::move(outline))};
    return united(std::move(parts));
}

}  // namespace

void minigameNote(Canvas& c) {
    const float cx = w(c) / 2, cy = h(c) / 2;
    const float r = std::min(w(c), h(c)) / 2 - 2.0f;
    const Shape disc = circle(cx, cy, r);
    fill(c, disc, radial({cx, cy - r * 0.2f}, r * 1.1f, kBody, kBodyEdge));
    // The soft rim: a bright band just inside the edge. Its soft edge fades out over half the
    // softness either side, so it is clipped that far inside the disc to stay within it.
    const float soft = r * 0.1f;
    fill(c, clipped(outline(circle(cx, cy, r * 0.9f), r * 0.05f), circle(cx, cy, r - soft / 2)),
         withAlpha(kBright, 0.85f), soft);
    fill(c, clipped(outline(disc, r * 0.025f), disc), kBright);
    // A gloss high on the left.
    fill(c, ellipse(cx - r * 0.36f, cy - r * 0.5f, r * 0.3f, r * 0.13f, -35.0f),
         withAlpha(kBright, 0.7f), r * 0.12f);
    const float size = r * 1.12f;
    const Shape note = eighthNote(cx - size * 0.1f, cy + size * 0.38f, size);
    fill(c, clipped(moved(note, r * 0.02f, r * 0.03f), disc), withAlpha(kBodyEdge, 0.9f),
         r * 0.04f);
    fill(c, note, kGlyph, 1.2f);
}

void minigamePlatform(Canvas& c) {
    const float inset = 2.0f;
    const Rect bar{inset, inset, w(c) - 2 * inset, h(c) - 2 * inset};
    const float radius = bar.h * 0.45f;
    const Shape body = roundRect(bar, radius);
    fill(c, body, linear({0, bar.y}, kBody, {0, bar.y + bar.h}, kBodyEdge));
    // The lighter top edge: a bright band fading down the bar's upper third.
    const Shape top = clipped(roundRect({bar.x, bar.y, bar.w, bar.h * 0.4f}, radius * 0.4f), body);
    fill(c, top,
         linear({0, bar.y}, withAlpha(kBright, 0.95f), {0, bar.y + bar.h * 0.4f},
                withAlpha(kBright, 0.0f)));
    fill(c, clipped(outline(body, 1.2f), body), withAlpha(kBodyEdge, 0.9f));
}

}  // namespace assetgen
