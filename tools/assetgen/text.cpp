/*
 * Draws text by having SDL2_ttf render white glyphs and using only their alpha as coverage for a
 * shade. drawText opens the font at the wanted size, reopens it smaller if the line is too wide,
 * then stamps shadow, outline and fill in that order. It holds one mutex throughout, so text from
 * parallel pictures is drawn one line at a time.
 */
#include "text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace assetgen {

namespace {

// Frees the font on every way out, including when rendering throws.
struct CloseFont {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using FontPtr = std::unique_ptr<TTF_Font, CloseFont>;
using SurfacePtr = std::unique_ptr<SDL_Surface, FreeSurface>;

// SDL2_ttf shares one FreeType library between all fonts, which is not safe to use from several
// threads at once: pictures drawn in parallel take turns for their text.
std::mutex ttfTurn;

// Cap height of DejaVu Sans Bold as a share of its pixel size.
constexpr float kCapHeight = 0.73f;

FontPtr open(const std::string& path, int size) {
    FontPtr f(TTF_OpenFont(path.c_str(), size));
    if (!f) {
        throw std::runtime_error("cannot open font " + path + ": " + TTF_GetError());
    }
    return f;
}

SurfacePtr render(TTF_Font* f, const std::string& text, int outline) {
    // The outline width is state kept in the font, so it is set before each render and cannot
    // carry over from the last one.
    TTF_SetFontOutline(f, outline);
    SurfacePtr raw(TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!raw) {
        throw std::runtime_error(std::string("cannot render text: ") + TTF_GetError());
    }
    // RGBA32 puts the bytes in the order R, G, B, A on any machine, which lets stamp read alpha at
    // offset 3.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        throw std::runtime_error(std::string("cannot convert text: ") + SDL_GetError());
    }
    return rgba;
}

// Blends the glyph coverage of s with its top-left corner at (x, y).
void stamp(Canvas& c, const SDL_Surface* s, int x, int y, const Shade& shade) {
    for (int sy = 0; sy < s->h; ++sy) {
        // Rows are stepped by pitch because a surface may pad them beyond four bytes a pixel.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + sy * s->pitch;
        for (int sx = 0; sx < s->w; ++sx) {
            const std::uint8_t a = row[sx * 4 + 3];
            if (a > 0) {
                c.blend(x + sx, y + sy, shade(x + sx + 0.5f, y + sy + 0.5f), a / 255.0f);
            }
        }
    }
}

}  // namespace

std::string defaultFontPath() {
    const char* chosen = std::getenv("MELORIX_FONT");
    // A variable that is set but empty counts as unset.
    return chosen && *chosen ? chosen : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

Font::Font(std::string path) : path_(std::move(path)) {
    if (TTF_Init() != 0) {
        throw std::runtime_error(std::string("cannot start SDL2_ttf: ") + TTF_GetError());
    }
    try {
        // Opens the file once and drops it, so a bad path fails here and not at the first text.
        open(path_, 12);
    } catch (...) {
        // The destructor does not run when a constructor throws, so TTF_Init is balanced here.
        TTF_Quit();
        throw;
    }
}

Font::~Font() {
    TTF_Quit();
}

void drawText(Canvas& c, const Font& font, std::string_view text, float cx, float cy,
              float maxWidth, const TextStyle& style) {
    const std::string line(text);
    const std::lock_guard turn(ttfTurn);
    int size = static_cast<int>(std::lround(style.size));
    FontPtr f = open(font.path(), size);
    int w = 0, h = 0;
    TTF_SizeUTF8(f.get(), line.c_str(), &w, &h);
    // The measured width has no outline, so room for it is kept on both sides.
    const float room = maxWidth - 2.0f * style.outlineWidth;
    if (w > room) {
        // Width grows about in step with size: 500 pixels at size 60 with room for 400 gives 48.
        // The floor of 8 wins over the fit, so a very long line can still overflow.
        size = std::max(8, static_cast<int>(size * room / w));
        f = open(font.path(), size);
        TTF_SizeUTF8(f.get(), line.c_str(), &w, &h);
    }
    // Centres the capitals on cy, not the whole line box: at size 100 the baseline lies 36.5
    // below. Another font may sit slightly off.
    const float baseline = cy + kCapHeight * size / 2.0f;
    const int left = static_cast<int>(std::lround(cx - w / 2.0f));
    const int top = static_cast<int>(std::lround(baseline - TTF_FontAscent(f.get())));
    const int ow = style.outlineWidth;
    if (style.shadow.a > 0.0f) {
        const SurfacePtr s = render(f.get(), line, ow);
        // An outlined render is larger by ow on each side, so it starts ow earlier to line up with
        // the fill.
        stamp(c, s.get(), left - ow, top - ow + static_cast<int>(style.shadowOffset),
              solid(style.shadow));
    }
    if (ow > 0 && style.outline.a > 0.0f) {
        const SurfacePtr s = render(f.get(), line, ow);
        stamp(c, s.get(), left - ow, top - ow, solid(style.outline));
    }
    const SurfacePtr s = render(f.get(), line, 0);
    stamp(c, s.get(), left, top, style.fill);
}

}  // namespace assetgen
