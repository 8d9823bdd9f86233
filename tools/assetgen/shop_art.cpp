/*
 * Composes whole pictures from plates, icons, shapes and text, sized mostly as shares of the
 * canvas or plate. The shop buttons share one path: shopPlate paints the body and returns its
 * rectangle, the icon goes in the left part, and plateText fits the words into the rest. Later
 * drawing covers earlier drawing, so the order of calls decides what lies on top.
 */
#include "shop_art.h"

#include <cmath>
#include <numbers>
#include <string>

#include "icons.h"
#include "plate.h"

namespace assetgen {

namespace {

// A shop button's body in the given colours, with room for an icon on the left.
Rect shopPlate(Canvas& c, Color top, Color bottom, Rng& rng) {
    // The margins leave 16 pixels below but only 6 above, because the plate's shadow falls
    // downward.
    const Rect r{10, 6, w(c) - 20, h(c) - 22};
    PlateStyle s;
    s.top = top;
    s.bottom = bottom;
    s.border = rgb(0xffc94a);
    s.motifScale = r.h / 500;
    s.motifOpacity = 0.6f;
    s.radius = r.h * 0.3f;
    s.borderWidth = r.h * 0.05f;
    drawPlate(c, r, s, rng);
    return r;
}

TextStyle label(float size, float cy) {
    TextStyle s;
    s.size = size;
    // The gradient is fixed in canvas coordinates around cy, so the text must be drawn at the same
    // cy or its colours shift.
    s.fill = linear({0, cy - size / 2}, rgb(0xffffff), {0, cy + size / 2}, rgb(0xffe27a));
    s.outline = rgb(0x2a0d4a);
    // The outline grows with the text but stays at least 2 pixels, which matters for sizes under
    // 28.
    s.outlineWidth = std::max(2, static_cast<int>(size / 14));
    s.shadow = {0, 0, 0, 0.5f};
    s.shadowOffset = size / 14;
    return s;
}

// Draws the text in the part of the plate right of its icon.
void plateText(Canvas& c, const Font& font, Rect r, std::string_view text, float size, float cy) {
    // The first 1.2 plate heights belong to the icon. On a 600 by 200 plate that leaves 360
    // pixels, and text may fill 310 of them, 25 clear on each side.
    const float left = r.x + r.h * 1.2f;
    drawText(c, font, text, (left + r.x + r.w) / 2, cy, r.x + r.w - left - r.h * 0.25f,
             label(size, cy));
}

}  // namespace

void menuBackground(Canvas& c, Rng& rng) {
    const Palette& p = paletteOf(Level::None);
    const Rect all{0, 0, w(c), h(c)};
    fill(c, roundRect(all, 0), linear({0, 0}, p.top, {0, all.h}, p.bottom));
    bokehMotif(c, all, all.w / 1080, rng);
    const Color waves[] = {p.accent, p.accent2, rgb(0x3ff0ff)};
    for (int k = 0; k < 3; ++k) {
        // Each wave sits lower and swings wider than the last. At 1080 by 1920 the first is
        // centred at y 1382 with a swing of 54, the second at 1478 with about 76.
        const float base = all.h * (0.72f + 0.05f * k), amp = all.w * (0.05f + 0.02f * k);
        const float phase = 1.3f * k;
        const Shape wave{
            [=](float x, float y) {
                // This measures vertical distance to the curve, not the nearest distance, so the
                // line gets thinner where it is steep.
                return std::abs(y - base -
                                amp * std::sin(x / all.w * 2 * std::numbers::pi_v<float> + phase)) -
                       3.0f;
            },
            {0, base - amp - 4, all.w, 2 * amp + 8}};
        glow(c, wave, withAlpha(waves[k], 0.45f), 18);
        fill(c, wave, lighter(waves[k], 0.3f));
    }
    // Comes last so the bokeh and waves darken toward the edges too.
    vignette(c, 0.55f);
}

void gameOverlay(Canvas& c, Rng& rng) {
    const Rect all{0, 0, w(c), h(c)};
    // The tint is translucent, denser at the bottom (0.6) than at the top (0.35), so it veils what
    // is behind instead of hiding it.
    fill(c, roundRect(all, 0),
         linear({0, 0}, Color{0.06f, 0.02f, 0.16f, 0.35f}, {0, all.h},
                Color{0.02f, 0.01f, 0.08f, 0.6f}));
    for (int i = 0; i < 40; ++i) {
        twinkle(c, rng.uniform(0, all.w), rng.uniform(0, all.h), rng.uniform(4, 12),
                withAlpha(rgb(0xffffff), 0.35f));
    }
}

void panel(Canvas& c, Rng& rng) {
    const Rect r{16, 12, w(c) - 32, h(c) - 40};
    PlateStyle s = levelPlate(Level::None, 0.7f, 70, 16);
    // Only the body colours are replaced; the frame colour and motif still come from the shared
    // palette.
    s.top = rgb(0x3d1c7a);
    s.bottom = rgb(0x160a36);
    s.motifOpacity = 0.45f;
    drawPlate(c, r, s, rng);
    // The well starts 170 pixels down, leaving a header for the line at 120 and the twinkles at
    // 70, and ends 60 above the plate's bottom. These offsets are fixed, so the plate must be well
    // over 230 high.
    const Rect well{r.x + 50, r.y + 170, r.w - 100, r.h - 230};
    fill(c, roundRect(well, 40), Color{0.03f, 0.01f, 0.1f, 0.45f});
    fill(c, outline(roundRect(well, 40), 2), withAlpha(rgb(0xffc94a), 0.5f));
    fill(c, capsule({r.x + 120, r.y + 120}, {r.x + r.w - 120, r.y + 120}, 2.5f),
         withAlpha(rgb(0xffc94a), 0.7f));
    twinkle(c, r.x + 80, r.y + 70, 26, rgb(0xffe680));
    twinkle(c, r.x + r.w - 80, r.y + 70, 26, rgb(0xffe680));
}

void coinReward(Canvas& c) {
    coin(c, w(c) / 2, h(c) * 0.52f, w(c) * 0.38f);
    twinkle(c, w(c) * 0.78f, h(c) * 0.25f, w(c) * 0.09f, rgb(0xffffff));
}

void coinHeapReward(Canvas& c) {
    coinHeap(c, {w(c) * 0.06f, h(c) * 0.15f, w(c) * 0.88f, h(c) * 0.72f}, 3);
    twinkle(c, w(c) * 0.2f, h(c) * 0.22f, w(c) * 0.08f, rgb(0xffffff));
}

void chestReward(Canvas& c) {
    chest(c, {w(c) * 0.05f, h(c) * 0.18f, w(c) * 0.9f, h(c) * 0.68f});
}

void noAdsProduct(Canvas& c, const Font& font, Rng& rng) {
    const Rect r = shopPlate(c, rgb(0xff4d5e), rgb(0x8a0a22), rng);
    const float cx = r.x + r.h * 0.66f, cy = r.y + r.h / 2, s = r.h * 0.3f;
    fill(c, roundRect({cx - s, cy - s * 0.7f, 2 * s, 1.4f * s}, s * 0.25f), rgb(0xffffff));
    TextStyle ad;
    ad.size = s;
    ad.fill = solid(rgb(0x8a0a22));
    drawText(c, font, "AD", cx, cy, 1.8f * s, ad);
    // The ring's outer edge ends about 1.06 plate heights from the left, short of the 1.2 where
    // the text area begins.
    const Shape ring = outline(circle(cx, cy, s * 1.2f), s * 0.12f);
    fill(c, ring, rgb(0xffd23a));
    // The slash ends at 0.85 * 1.41, about 1.2 s from the centre, so it meets the ring. It is
    // drawn after the letters to cross them.
    fill(c, capsule({cx - s * 0.85f, cy + s * 0.85f}, {cx + s * 0.85f, cy - s * 0.85f}, s * 0.12f),
         rgb(0xffd23a));
    plateText(c, font, r, "NO ADS", r.h * 0.42f, cy);
}

void coinProduct(Canvas& c, const Font& font, int amount, Rng& rng) {
    const Rect r = shopPlate(c, rgb(0x5b2bb8), rgb(0x22105a), rng);
    const float cy = r.y + r.h / 2, size = r.h * 0.8f;
    const Rect icon{r.x + r.h * 0.2f, cy - size / 2, size, size};
    // Bigger amounts get richer icons: a chest from 10000, heaps from 500 and a single coin below.
    // An amount of 1200 passes 4 and yields a heap of 3.
    if (amount >= 10000) {
        chest(c, {icon.x - size * 0.05f, icon.y + size * 0.08f, size * 1.1f, size * 0.85f});
    } else if (amount >= 500) {
        coinHeap(c, icon, amount >= 5000 ? 4 : amount >= 1000 ? 3 : 2);
    } else {
        coin(c, icon.x + size / 2, cy, size * 0.36f);
    }
    plateText(c, font, r, std::to_string(amount) + " COINS", r.h * 0.4f, cy);
}

void specialOffer(Canvas& c, const Font& font, int amount, Rng& rng) {
    const Rect r = shopPlate(c, rgb(0xff9a1f), rgb(0xc2185b), rng);
    const float cy = r.y + r.h / 2;
    coinHeap(c, {r.x + r.h * 0.2f, cy - r.h * 0.4f, r.h * 0.8f, r.h * 0.8f}, 3);
    // The two lines sit 0.19 plate heights above and below the middle. With sizes 0.26 and 0.34
    // they span -0.32 to -0.06 and 0.02 to 0.36, so they do not touch.
    plateText(c, font, r, "SPECIAL OFFER", r.h * 0.26f, cy - r.h * 0.19f);
    plateText(c, font, r, std::to_string(amount) + " COINS", r.h * 0.34f, cy + r.h * 0.19f);
    twinkle(c, r.x + r.w - r.h * 0.3f, r.y + r.h * 0.25f, r.h * 0.12f, rgb(0xffffff));
}

void claimProduct(Canvas& c, const Font& font, int amount, Rng& rng) {
    const Rect r = shopPlate(c, rgb(0x2fd16a), rgb(0x0b6b3a), rng);
    const float cy = r.y + r.h / 2;
    videoSign(c, r.x + r.h * 0.62f, cy, r.h * 0.7f);
    plateText(c, font, r, "FREE", r.h * 0.26f, cy - r.h * 0.19f);
    plateText(c, font, r, std::to_string(amount) + " COINS", r.h * 0.34f, cy + r.h * 0.19f);
}

}  // namespace assetgen
