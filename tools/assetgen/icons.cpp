/*
 * Draws the padlock, coin, chest, play and sparkle pictures out of simple shapes. Measurements are
 * mostly fractions of the size, radius or box passed in, so an icon scales as a whole. Each
 * function paints from back to front, and later fills cover earlier ones, so the order of the
 * calls is part of the picture. Larger icons reuse smaller ones: coinHeap builds on coinStack and
 * coin, and chest on coin and twinkle.
 */
#include "icons.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace assetgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// These are set by calls to rgb during static initialisation, so the icons should not be drawn
// from another file's static initialiser, where the golds may still be unset.
const Color kGoldLight = rgb(0xffe680);
const Color kGold = rgb(0xffc21a);
const Color kGoldDark = rgb(0xb86e00);

// The U-shaped bar of a padlock, its legs ending at bottom.
Shape shackle(float cx, float bottom, float halfSpan, float height, float halfWidth) {
    std::vector<Point> pts{{cx - halfSpan, bottom}};
    const float top = bottom - height + halfSpan;
    // The angle runs from pi to two pi, where the sine is negative, and y grows downward, so the
    // 17 points arch upward from the left leg to the right. The arc's centre is halfSpan below the
    // peak, which puts the peak exactly at bottom - height.
    for (int i = 0; i <= 16; ++i) {
        const float a = kPi + kPi * i / 16;
        pts.push_back({cx + halfSpan * std::cos(a), top + halfSpan * std::sin(a)});
    }
    pts.push_back({cx + halfSpan, bottom});
    std::vector<Shape> parts;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        parts.push_back(capsule(pts[i - 1], pts[i], halfWidth));
    }
    // Joining the 18 segments into one shape lets the shadow and gradient treat the bar as a
    // single piece, with no overlaps showing at the joints.
    return united(std::move(parts));
}

}  // namespace

void padlock(Canvas& c, float cx, float cy, float size, bool open) {
    const float bw = size * 0.78f, bh = size * 0.56f;
    const Rect body{cx - bw / 2, cy + size * 0.5f - bh, bw, bh};
    // With size 100 and cy 0 the body spans y -6 to 50. A closed bar ends at 0, tucked 6 into the
    // body; an open one is raised 16 to end at -16, clear of the body, and moved 20 to the right.
    const float lift = open ? size * 0.16f : 0.0f;
    const float shift = open ? size * 0.2f : 0.0f;
    const Shape bar =
        shackle(cx + shift, body.y + size * 0.06f - lift, bw * 0.3f, size * 0.5f, size * 0.07f);
    // The bar goes first so that the body painted afterwards hides the ends of its legs.
    shadow(c, bar, size * 0.03f, size * 0.05f, 0.35f);
    fill(c, bar, linear({cx - bw / 2, 0}, rgb(0xf4f6fa), {cx + bw / 2, 0}, rgb(0x7c8592)));
    const Shape box = roundRect(body, size * 0.1f);
    shadow(c, box, size * 0.05f, size * 0.08f, 0.45f);
    fill(c, box, linear({0, body.y}, kGoldLight, {0, body.y + bh}, kGoldDark));
    fill(c, outline(box, size * 0.015f), withAlpha(rgb(0x6b3d00), 0.8f));
    fill(c,
         roundRect({body.x + bw * 0.08f, body.y + bh * 0.08f, bw * 0.84f, bh * 0.3f}, size * 0.06f),
         withAlpha(rgb(0xffffff), 0.3f));
    const float kx = cx, ky = body.y + bh * 0.45f;
    const Color hole = rgb(0x3a2000);
    fill(c, circle(kx, ky, size * 0.07f), hole);
    fill(c,
         polygon({{kx - size * 0.035f, ky},
                  {kx + size * 0.035f, ky},
                  {kx + size * 0.05f, ky + size * 0.15f},
                  {kx - size * 0.05f, ky + size * 0.15f}}),
         hole);
}

void coin(Canvas& c, float cx, float cy, float r) {
    shadow(c, circle(cx, cy, r), r * 0.08f, r * 0.15f, 0.4f);
    fill(c, circle(cx, cy, r), linear({cx, cy - r}, kGold, {cx, cy + r}, kGoldDark));
    fill(c, circle(cx, cy, r * 0.84f),
         linear({cx - r, cy - r}, kGoldLight, {cx + r, cy + r}, kGold));
    fill(c, outline(circle(cx, cy, r * 0.84f), r * 0.03f), withAlpha(kGoldDark, 0.9f));
    const Shape mark = star(cx, cy + r * 0.03f, r * 0.5f, r * 0.22f, 5);
    // A dark copy of the star, shifted slightly right and down under the bright one, leaves a thin
    // edge that makes the mark look raised.
    fill(c, moved(mark, r * 0.03f, r * 0.04f), withAlpha(kGoldDark, 0.9f));
    fill(c, mark, linear({cx, cy - r * 0.5f}, rgb(0xfff4c0), {cx, cy + r * 0.5f}, kGold));
    fill(c, ellipse(cx - r * 0.38f, cy - r * 0.45f, r * 0.28f, r * 0.12f, -40),
         withAlpha(rgb(0xffffff), 0.6f));
}

// base is the height of the lowest coin's top face, not of the stack's foot. Coins are painted
// upward, each side covering part of the face below. With r 100 a coin is 22 thick, so three coins
// put the top face at base - 44. count should be at least 1, because the ring on the top face is
// drawn after the loop regardless.
void coinStack(Canvas& c, float cx, float base, float r, int count) {
    const float ry = r * 0.32f, thick = r * 0.22f;
    shadow(c, ellipse(cx, base + thick, r * 1.05f, ry), r * 0.05f, r * 0.2f, 0.4f);
    for (int i = 0; i < count; ++i) {
        const float y = base - i * thick;
        const Shade side = linear({cx - r, 0}, kGoldDark, {cx + r, 0}, kGold);
        fill(c, ellipse(cx, y + thick, r, ry), side);
        fill(c, Shape{roundRect({cx - r, y, 2 * r, thick}, 0.5f)}, side);
        fill(c, capsule({cx - r + 2, y + thick * 0.55f}, {cx + r - 2, y + thick * 0.55f}, 0.8f),
             withAlpha(rgb(0x7a4500), 0.5f));
        fill(c, ellipse(cx, y, r, ry), linear({cx - r, y}, kGoldLight, {cx + r, y}, kGold));
    }
    const float top = base - (count - 1) * thick;
    fill(c, outline(ellipse(cx, top, r * 0.72f, ry * 0.72f), r * 0.03f),
         withAlpha(kGoldDark, 0.7f));
}

void coinHeap(Canvas& c, Rect box, int stacks) {
    // Stack centres are 1.45 r apart, less than a coin's width, so neighbours overlap. All stacks
    // together span (stacks * 1.45 + 0.55) r, and dividing by + 0.7 leaves a small margin. Three
    // stacks in a box 505 by 400 get r = min(100, 120) = 100.
    const float r = std::min(box.w / (stacks * 1.45f + 0.7f), box.h * 0.3f);
    const float base = box.y + box.h - r * 0.45f;
    const int tallest = std::max(2, static_cast<int>((box.h - r * 0.9f) / (r * 0.22f)));
    const float centre = (stacks - 1) / 2.0f;
    const float left = box.x + (box.w - (stacks - 1) * r * 1.45f) / 2;
    for (int i = 0; i < stacks; ++i) {
        // Height falls off to 60% at the outer stacks. Where tallest is 14, three stacks get 8, 14
        // and 8 coins. A single stack has centre 0, and the lower bound of 1 prevents a division
        // by zero.
        const float share = 1.0f - 0.4f * std::abs(i - centre) / std::max(1.0f, centre);
        coinStack(c, left + i * r * 1.45f, base, r, std::max(2, static_cast<int>(tallest * share)));
    }
    coin(c, box.x + box.w * 0.78f, base - r * 0.25f, r * 0.62f);
}

void chest(Canvas& c, Rect box) {
    const Color wood = rgb(0x8a4b1c), woodDark = rgb(0x4a2208);
    const float w = box.w, h = box.h;
    const Rect front{box.x, box.y + h * 0.45f, w, h * 0.55f};
    // The lid's lower edge is at 0.46 h, just below the front's top at 0.45 h, so no gap shows
    // between them.
    const Shape lid = polygon({{box.x + w * 0.04f, box.y + h * 0.46f},
                               {box.x + w * 0.1f, box.y + h * 0.05f},
                               {box.x + w * 0.9f, box.y + h * 0.05f},
                               {box.x + w * 0.96f, box.y + h * 0.46f}});
    fill(c, lid, linear({0, box.y}, woodDark, {0, box.y + h * 0.46f}, wood));
    fill(c, outline(lid, w * 0.015f), kGoldDark);
    fill(c, circle(box.x + w * 0.5f, box.y + h * 0.45f, w * 0.5f),
         radial({box.x + w * 0.5f, box.y + h * 0.42f}, w * 0.5f, withAlpha(kGoldLight, 0.8f),
                withAlpha(kGoldLight, 0.0f)),
         2.0f);
    // Nine coins run from 0.16 w to 0.84 w, each overlapping the next by half. The sine lifts the
    // row from 0.44 h at the ends to 0.38 h in the middle, and odd coins sit another 0.04 h higher
    // for an uneven pile.
    for (int i = 0; i < 9; ++i) {
        const float x = box.x + w * (0.16f + 0.085f * i);
        const float y =
            box.y + h * (0.44f - 0.06f * std::sin(kPi * i / 8.0f)) - (i % 2) * h * 0.04f;
        coin(c, x, y, w * 0.085f);
    }
    // Painted after the coins and the glow, so the front hides whatever hangs below its top edge
    // and the treasure seems to lie inside.
    const Shape body = roundRect(front, w * 0.05f);
    shadow(c, body, h * 0.03f, w * 0.06f, 0.5f);
    fill(c, body, linear({0, front.y}, wood, {0, front.y + front.h}, woodDark));
    for (int k = 1; k < 3; ++k) {
        const float y = front.y + front.h * k / 3;
        fill(c, capsule({front.x + w * 0.03f, y}, {front.x + w * 0.97f, y}, w * 0.006f),
             withAlpha(woodDark, 0.8f));
    }
    for (const float x : {0.15f, 0.85f}) {
        fill(c,
             Shape{roundRect({box.x + w * x - w * 0.045f, front.y, w * 0.09f, front.h}, w * 0.02f)},
             linear({0, front.y}, kGoldLight, {0, front.y + front.h}, kGoldDark));
    }
    // Comes after the straps so the gold edge runs unbroken across their ends.
    fill(c, outline(body, w * 0.018f), kGoldDark);
    const Rect plate{box.x + w * 0.41f, front.y + front.h * 0.12f, w * 0.18f, front.h * 0.45f};
    fill(c, roundRect(plate, w * 0.03f),
         linear({0, plate.y}, kGoldLight, {0, plate.y + plate.h}, kGoldDark));
    fill(c, circle(plate.x + plate.w / 2, plate.y + plate.h * 0.42f, w * 0.022f), rgb(0x3a2000));
    twinkle(c, box.x + w * 0.22f, box.y + h * 0.18f, w * 0.07f, rgb(0xffffff));
    twinkle(c, box.x + w * 0.8f, box.y + h * 0.25f, w * 0.05f, rgb(0xffffff));
}

void playBadge(Canvas& c, float cx, float cy, float r, Color colour) {
    shadow(c, circle(cx, cy, r), r * 0.08f, r * 0.2f, 0.45f);
    fill(c, circle(cx, cy, r),
         linear({cx, cy - r}, lighter(colour, 0.35f), {cx, cy + r}, darker(colour, 0.3f)));
    fill(c, outline(circle(cx, cy, r * 0.97f), r * 0.06f), withAlpha(rgb(0xffffff), 0.85f));
    const float t = r * 0.42f;
    // The tip reaches further from cx than the flat side, 44.1 against 25.2 for r 100, because a
    // triangle centred by its extents would look shifted to the left.
    const Shape tri =
        polygon({{cx - t * 0.6f, cy - t}, {cx + t * 1.05f, cy}, {cx - t * 0.6f, cy + t}});
    fill(c, moved(tri, 0, r * 0.05f), withAlpha(rgb(0x000000), 0.3f), 2.0f);
    fill(c, tri, rgb(0xffffff));
}

void videoSign(Canvas& c, float cx, float cy, float size) {
    const Rect screen{cx - size * 0.5f, cy - size * 0.36f, size, size * 0.72f};
    shadow(c, roundRect(screen, size * 0.12f), size * 0.04f, size * 0.08f, 0.45f);
    fill(c, roundRect(screen, size * 0.12f),
         linear({0, screen.y}, rgb(0xff5a5a), {0, screen.y + screen.h}, rgb(0xb3001b)));
    fill(c, outline(roundRect(screen, size * 0.12f), size * 0.03f), rgb(0xffffff));
    const float t = size * 0.18f;
    fill(c, polygon({{cx - t * 0.7f, cy - t}, {cx + t * 1.1f, cy}, {cx - t * 0.7f, cy + t}}),
         rgb(0xffffff));
}

void twinkle(Canvas& c, float cx, float cy, float r, Color colour) {
    // An inner radius of just 18% of the outer one turns the four-pointed star into thin rays; the
    // glow goes beneath to keep them crisp.
    const Shape s = star(cx, cy, r, r * 0.18f, 4);
    glow(c, s, withAlpha(colour, 0.45f), r * 0.6f);
    fill(c, s, colour);
}

}  // namespace assetgen
