#include "engine/sdl/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/console.h"
#include "engine/resources.h"

namespace engine::sdl {
namespace {

// An 8 × 8 checker of magenta and black cells, drawn with hard edges at any size.
TexturePtr makePlaceholder(SDL_Renderer* renderer) {
    constexpr int kCells = 8;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kCells, kCells, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
        return nullptr;
    const Uint32 magenta = SDL_MapRGBA(surface->format, 255, 0, 255, 255);
    const Uint32 black = SDL_MapRGBA(surface->format, 0, 0, 0, 255);
    for (int y = 0; y < kCells; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < kCells; ++x)
            row[x] = (x + y) % 2 == 0 ? magenta : black;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer, surface));
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_FreeSurface(surface);
    if (texture)
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace

void TextureDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}

TextureCache::TextureCache(SDL_Renderer* renderer)
    : renderer_(renderer), placeholder_(makePlaceholder(renderer)) {}

SDL_Texture* TextureCache::image(std::string_view path, const Resources* resources) {
    auto it = images_.find(path);
    if (it == images_.end())
        it = images_.emplace(std::string(path), load(path, resources)).first;
    return it->second ? it->second.get() : placeholder_.get();
}

TexturePtr TextureCache::load(std::string_view path, const Resources* resources) const {
    if (resources == nullptr) {
        console::error("sdl: no assets folder to load the image " + std::string(path) + " from");
        return nullptr;
    }
    // find() writes the error line of a missing or refused path itself.
    const auto file = resources->find(path, kImageExtensions);
    if (!file)
        return nullptr;
    TexturePtr texture(IMG_LoadTexture(renderer_, file->c_str()));
    if (!texture) {
        console::error("sdl: cannot read the image " + file->string() + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace engine::sdl
