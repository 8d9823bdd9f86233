#include "engine/sdl/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>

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

std::filesystem::path fontPath() {
    if (const char* custom = std::getenv("MELORIX_FONT"); custom != nullptr && *custom != '\0')
        return custom;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer), fontFile_(fontPath()) {}

TextRenderer::~TextRenderer() {
    texts_.clear();
    for (auto& [size, font] : fonts_)
        TTF_CloseFont(font);
}

TTF_Font* TextRenderer::font(int pixelSize) {
    if (fontMissing_)
        return nullptr;
    if (const auto it = fonts_.find(pixelSize); it != fonts_.end())
        return it->second;
    TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), pixelSize);
    if (font == nullptr) {
        console::error("sdl: cannot open the font " + fontFile_.string() + " (" + TTF_GetError() +
                       "); texts are not drawn. Install fonts-dejavu-core or set MELORIX_FONT.");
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
    pixelSize = std::clamp(pixelSize, 1, 512);
    wrapWidth = std::max(wrapWidth, 0);
    const Key key{text, pixelSize, wrapWidth, static_cast<int>(align)};
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return {it->second.texture.get(), it->second.width, it->second.height};
    }
    TTF_Font* f = font(pixelSize);
    if (f == nullptr)
        return {};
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
    if (!entry.texture)
        return {};
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    const TextImage image{entry.texture.get(), entry.width, entry.height};
    texts_.emplace(key, std::move(entry));
    return image;
}

void TextRenderer::endFrame() {
    ++frame_;
    std::erase_if(texts_, [this](const auto& kv) {
        return frame_ - kv.second.lastUsed > kTextLifetimeFrames;
    });
}

}  // namespace engine::sdl
