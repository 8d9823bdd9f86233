/*
 * Paints the finished pictures of a level back to front: a plate or gradient with the level's
 * motif, then the title text, then icons or sparkles on top. Colours come from the level's palette
 * and nearly all sizes are fractions of the canvas, so one layout serves many resolutions. The
 * caller's random generator is handed to the plate and motif drawing, so reusing it carries its
 * state from picture to picture.
 */
#include "level_art.h"

#include <algorithm>

#include "icons.h"
#include "plate.h"

namespace assetgen {

namespace {}  // namespace

TextStyle titleStyle(Level level, float size, float top, float bottom) {
    const Palette& p = paletteOf(level);
    TextStyle s;
    s.size = size;
    s.fill = linear({0, top}, p.textTop, {0, bottom}, p.textBottom);
    s.outline = p.textOutline;
    // The outline is a fourteenth of the size, cut to a whole number but at least 2: size 100
    // gives 7, size 20 gives 2 instead of 1.
    s.outlineWidth = std::max(2, static_cast<int>(size / 14));
    s.shadow = {0, 0, 0, 0.55f};
    s.shadowOffset = size / 14;
    return s;
}

void levelButton(Canvas& c, Level level, const Font& font, bool locked, Rng& rng) {
    const Rect plate{10, 6, w(c) - 20, h(c) - 22};
    PlateStyle style = levelPlate(level, plate.h / 420, plate.h * 0.3f, plate.h * 0.05f);
    style.motifOpacity = 0.85f;
    drawPlate(c, plate, style, rng);
    const float badge = plate.h * 0.3f;
    const float bx = plate.x + plate.w - plate.h * 0.5f, by = plate.y + plate.h / 2;
    // For a plate 400 by 100 at x 10, the badge starts at 330, so the text is centred on 180 with
    // width 280, from 40 to 320.
    const float textCentre = (plate.x + bx - badge) / 2 + plate.h * 0.1f;
    const float textWidth = (bx - badge) - plate.x - plate.h * 0.4f;
    const float size = plate.h * 0.46f;
    drawText(c, font, titleOf(level), textCentre, by, textWidth,
             titleStyle(level, size, by - size / 2, by + size / 2));
    if (!locked) {
        playBadge(c, bx, by, badge, paletteOf(level).border);
        return;
    }
    // Greying comes before the padlock, so the lock keeps its full colours over the dulled button.
    desaturate(c, 0.9f, 0.35f);
    fill(c, roundRect(plate, style.radius), Color{0.05f, 0.05f, 0.08f, 0.25f});
    padlock(c, bx, by, plate.h * 0.62f, false);
}

void unlockedCard(Canvas& c, Level level, const Font& font, Rng& rng) {
    const Rect plate{8, 6, w(c) - 16, h(c) - 20};
    drawPlate(c, plate, levelPlate(level, 0.32f, plate.w * 0.14f, plate.w * 0.035f), rng);
    const float lockY = plate.y + plate.h * 0.4f;
    fill(c, circle(w(c) / 2, lockY, plate.w * 0.34f),
         radial({w(c) / 2, lockY}, plate.w * 0.34f, withAlpha(rgb(0xffffff), 0.45f),
                withAlpha(rgb(0xffffff), 0.0f)),
         2.0f);
    padlock(c, w(c) / 2, lockY, plate.w * 0.46f, true);
    const float ty = plate.y + plate.h * 0.8f, size = plate.w * 0.2f;
    drawText(c, font, titleOf(level), w(c) / 2, ty, plate.w * 0.86f,
             titleStyle(level, size, ty - size / 2, ty + size / 2));
}

void levelTitle(Canvas& c, Level level, const Font& font, Rng& rng) {
    const Rect plate{30, h(c) * 0.2f, w(c) - 60, h(c) * 0.62f};
    PlateStyle style = levelPlate(level, plate.h / 380, plate.h / 2, plate.h * 0.05f);
    style.motifOpacity = 0.75f;
    drawPlate(c, plate, style, rng);
    const float cy = plate.y + plate.h / 2, size = h(c) * 0.48f;
    drawText(c, font, titleOf(level), w(c) / 2, cy, plate.w - plate.h * 0.7f,
             titleStyle(level, size, cy - size / 2, cy + size / 2));
    const Color spark = paletteOf(level).textTop;
    twinkle(c, plate.x + plate.h * 0.35f, plate.y + plate.h * 0.15f, h(c) * 0.08f, spark);
    twinkle(c, plate.x + plate.w - plate.h * 0.3f, plate.y + plate.h * 0.85f, h(c) * 0.06f, spark);
}

void levelBackground(Canvas& c, Level level, Rng& rng) {
    const Palette& p = paletteOf(level);
    const Rect all{0, 0, w(c), h(c)};
    fill(c, roundRect(all, 0), linear({0, 0}, p.top, {0, all.h}, p.bottom));
    drawMotif(c, level, all, all.w / 1080, rng);
    const float cx = all.w / 2, cy = all.h / 2;
    // Lies over the motif and fades it towards the bottom colour, strongest in the middle and gone
    // at 0.55 of the width.
    fill(c, circle(cx, cy, all.w * 0.55f),
         radial({cx, cy}, all.w * 0.55f, withAlpha(p.bottom, 0.55f), withAlpha(p.bottom, 0.0f)),
         2.0f);
    vignette(c, 0.6f);
}

}  // namespace assetgen
