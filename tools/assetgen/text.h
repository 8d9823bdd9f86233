#pragma once
// Text drawn into a canvas with SDL2_ttf: fitted to a width, filled, outlined and shadowed.

#include <SDL_ttf.h>

#include <string>
#include <string_view>

#include "shapes.h"

namespace assetgen {

// The font file every picture's text uses: $MELORIX_FONT, else DejaVu Sans Bold.
std::string defaultFontPath();

// A TrueType face, opened at any size on demand; keeps SDL2_ttf initialised while it lives.
class Font {
  public:
    explicit Font(std::string path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// How a line of text looks: size in pixels, fill, optional outline and drop shadow.
struct TextStyle {
    float size = 64.0f;
    Shade fill = solid({1, 1, 1, 1});
    Color outline{0, 0, 0, 0};
    int outlineWidth = 0;
    Color shadow{0, 0, 0, 0};
    float shadowOffset = 0.0f;
};

// Draws one line centred on (cx, cy), shrunk until it fits maxWidth.
void drawText(Canvas& c, const Font& font, std::string_view text, float cx, float cy,
              float maxWidth, const TextStyle& style);

}  // namespace assetgen
