/*
 * Turns strings into textures through two caches: open fonts by pixel size, and finished textures
 * by text, size, wrap width and alignment. A draw tries the texture cache first; on a miss it
 * fetches or opens the font, draws to a surface and uploads that. Each hit stamps the entry with
 * the current frame number, which endFrame advances before dropping entries left unused too long.
 * A font that fails to open sets a flag that stops further font lookups at every size.
 */
#include "engine/sdl/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include "engine/console.h"

namespace engine::sdl {
namespace {

// Frames a cached text survives without being drawn.
constexpr std::int64_t kTextLifetimeFrames = 120;

int wrappedAlign(ui::TextAlign align) {
    switch (align) {
        case ui::TextAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case ui::TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case ui::TextAlign::Center:
            break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

FontFile fontFile() {
    // A variable set to an empty string counts as unset.
    if (const char* custom = std::getenv("MELORIX_FONT"); custom != nullptr && *custom != '\0')
        return {custom, true};
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false};
}

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontFile font)
    : renderer_(renderer), fontFile_(std::move(font)) {}

TextRenderer::~TextRenderer() {
    // Destroying textures and closing fonts both call into SDL, so the renderer and SDL2_ttf must
    // still be running when this object dies.
    texts_.clear();
    for (auto& [size, font] : fonts_)
        TTF_CloseFont(font);
}

TTF_Font* TextRenderer::font(int pixelSize) {
    if (fontMissing_)
        return nullptr;
    if (const auto it = fonts_.find(pixelSize); it != fonts_.end())
        return it->second;
    const std::filesystem::path& file = fontFile_.path;
    std::error_code error;
    // The error_code overload does not throw: a path that cannot be examined simply counts as not
    // found.
    const bool found = std::filesystem::is_regular_file(file, error);
    TTF_Font* font = found ? TTF_OpenFont(file.c_str(), pixelSize) : nullptr;
    if (font == nullptr) {
        const std::string named =
            "the font file " + file.string() + (fontFile_.fromSetting ? " (MELORIX_FONT)" : "");
        const std::string problem =
            found ? "cannot open " + named + ": " + TTF_GetError() : named + " does not exist";
        const std::string remedy = fontFile_.fromSetting
                                       ? "."
                                       : ". Install fonts-dejavu-core, or set MELORIX_FONT to a "
                                         "font file.";
        console::error("sdl: " + problem + "; texts are not drawn" + remedy);
        // Later calls return at the top, so the error line is written once and not on every frame.
        fontMissing_ = true;
        return nullptr;
    }
    fonts_.emplace(pixelSize, font);
    return font;
}

TextImage TextRenderer::render(const std::string& text, int pixelSize, int wrapWidth,
                               ui::TextAlign align) {
    if (text.empty())
        return {};
    // Clamping comes before the key is built, so sizes 0 and 1 share one entry, as do 512 and 600.
    pixelSize = std::clamp(pixelSize, 1, 512);
    wrapWidth = std::max(wrapWidth, 0);
    const Key key{text, pixelSize, wrapWidth, static_cast<int>(align)};
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        // The cache keeps ownership; the pointer holds until endFrame drops the entry.
        return {it->second.texture.get(), it->second.width, it->second.height};
    }
    TTF_Font* f = font(pixelSize);
    if (f == nullptr)
        return {};
    // Alignment is a setting of the font object, which all texts of this size share, so it is set
    // before each rendering.
    TTF_SetFontWrappedAlign(f, wrappedAlign(align));
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrapWidth));
    if (surface == nullptr) {
        console::error(std::string("sdl: cannot draw a text: ") + TTF_GetError());
        return {};
    }
    Entry entry{TexturePtr(SDL_CreateTextureFromSurface(renderer_, surface)), surface->w,
                surface->h, frame_};
    SDL_FreeSurface(surface);
    // Nothing is cached on failure, so the next draw of this text tries again.
    if (!entry.texture)
        return {};
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    // Copied out before the move below empties entry.texture.
    const TextImage image{entry.texture.get(), entry.width, entry.height};
    texts_.emplace(key, std::move(entry));
    ++made_;
    return image;
}

TextRenderer::Extent TextRenderer::measure(const std::string& text, int pixelSize) {
    if (text.empty())
        return {};
    TTF_Font* f = font(std::clamp(pixelSize, 1, 512));
    Extent extent;
    if (f == nullptr || TTF_SizeUTF8(f, text.c_str(), &extent.width, &extent.height) != 0)
        return {};
    return extent;
}

void TextRenderer::endFrame() {
    ++frame_;
    // A text last drawn at frame 10 is kept when the counter reaches 130 (difference 120) and
    // dropped at 131.
    std::erase_if(texts_, [this](const auto& kv) {
        return frame_ - kv.second.lastUsed > kTextLifetimeFrames;
    });
}

}  // namespace engine::sdl
