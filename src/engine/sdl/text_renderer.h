#pragma once
// Texts drawn with SDL2_ttf in DejaVu Sans: white glyph textures cached by text, pixel size,
// wrap width and alignment, tinted when drawn. The font is $MELORIX_FONT when set, else the one
// fonts-dejavu-core installs.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/sdl/texture_cache.h"
#include "engine/ui.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

// Where the font is looked for: $MELORIX_FONT, else the system's DejaVu Sans.
struct FontFile {
    std::filesystem::path path;
    bool fromSetting = false;  // named by $MELORIX_FONT
};
FontFile fontFile();

// A rendered text: its texture (white glyphs) and size in pixels.
struct TextImage {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

// Renders texts into textures for one renderer.
class TextRenderer {
  public:
    // A font that cannot be opened is told once, naming the file; texts are then not drawn.
    explicit TextRenderer(SDL_Renderer* renderer, FontFile font = fontFile());
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The text at a pixel size, wrapped at wrapWidth pixels (0: no wrapping). Empty when there
    // is no font or no text.
    TextImage render(const std::string& text, int pixelSize, int wrapWidth, ui::TextAlign align);
    // The size in pixels the text takes on one line at a pixel size (its width, and the font's
    // line height); {0, 0} when there is no font or no text. Needs no renderer.
    struct Extent {
        int width = 0;
        int height = 0;
    };
    Extent measure(const std::string& text, int pixelSize);
    // Drops the texts not drawn for a while; called once per drawn frame.
    void endFrame();
    // Text textures made so far: an address may come back for a new text after an old one went.
    std::uint64_t texturesMade() const { return made_; }

  private:
    using Key = std::tuple<std::string, int, int, int>;
    struct Entry {
        TexturePtr texture;
        int width = 0;
        int height = 0;
        std::int64_t lastUsed = 0;
    };

    TTF_Font* font(int pixelSize);

    SDL_Renderer* renderer_;
    FontFile fontFile_;
    bool fontMissing_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::map<Key, Entry> texts_;
    std::int64_t frame_ = 0;
    std::uint64_t made_ = 0;
};

}  // namespace engine::sdl
