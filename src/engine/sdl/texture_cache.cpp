#include "engine/sdl/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/console.h"
#include "engine/resources.h"
#include "engine/sdl/picture_decodes.h"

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

// A linear stretch of a 32-bit surface to width × height; null when SDL refuses.
SurfacePtr stretched(SDL_Surface* from, int width, int height) {
    SurfacePtr to(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, from->format->format));
    if (!to || SDL_SoftStretchLinear(from, nullptr, to.get(), nullptr) != 0)
        return nullptr;
    return to;
}

// The decoded picture at size, halving first while it stays at least twice as large (see the
// header); null when SDL refuses, with SDL's error set. A decoded picture of four bytes a texel
// (what the art generator writes) is read where it lies: a converted copy would add a second
// full-size picture to the peak memory of the load.
SurfacePtr scaledTo(SDL_Surface* decoded, TexelSize size) {
    const bool readable = decoded->format->BytesPerPixel == 4 &&
                          decoded->format->format != SDL_PIXELFORMAT_ARGB2101010;
    SurfacePtr converted;
    if (!readable) {
        converted.reset(SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0));
        if (!converted)
            return nullptr;
    }
    SDL_Surface* from = converted ? converted.get() : decoded;
    SurfacePtr current;
    const auto step = [&](int width, int height) {
        current = stretched(from, width, height);
        from = current.get();
        return current != nullptr;
    };
    bool ok = true;
    while (ok && from->w / 2 >= size.width && from->h / 2 >= size.height)
        ok = step(from->w / 2, from->h / 2);
    if (ok && (from->w != size.width || from->h != size.height))
        ok = step(size.width, size.height);
    return ok ? std::move(current) : nullptr;
}

int clampedSide(int source, int wanted) {
    return wanted <= 0 ? source : std::clamp(wanted, 1, source);
}

}  // namespace

void TextureDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}

TexelSize drawnTexels(std::span<const SDL_Vertex> vertices, std::span<const int> indices) {
    double width = 0.0, height = 0.0;
    const auto valid = [&](int i) {
        return i >= 0 && static_cast<std::size_t>(i) < vertices.size();
    };
    for (std::size_t t = 0; t + 3 <= indices.size(); t += 3) {
        if (!valid(indices[t]) || !valid(indices[t + 1]) || !valid(indices[t + 2]))
            continue;
        const SDL_Vertex& a = vertices[indices[t]];
        const SDL_Vertex& b = vertices[indices[t + 1]];
        const SDL_Vertex& c = vertices[indices[t + 2]];
        // Screen edges e = E·d for texture edges d: the columns of E are the screen steps of a
        // whole u and a whole v.
        const double e1x = b.position.x - a.position.x, e1y = b.position.y - a.position.y;
        const double e2x = c.position.x - a.position.x, e2y = c.position.y - a.position.y;
        const double d1u = b.tex_coord.x - a.tex_coord.x, d1v = b.tex_coord.y - a.tex_coord.y;
        const double d2u = c.tex_coord.x - a.tex_coord.x, d2v = c.tex_coord.y - a.tex_coord.y;
        const double det = d1u * d2v - d2u * d1v;
        if (std::abs(det) < 1e-12)
            continue;
        const double ux = (e1x * d2v - e2x * d1v) / det, uy = (e1y * d2v - e2y * d1v) / det;
        const double vx = (e2x * d1u - e1x * d2u) / det, vy = (e2y * d1u - e1y * d2u) / det;
        width = std::max(width, std::hypot(ux, uy));
        height = std::max(height, std::hypot(vx, vy));
    }
    // A hair under a whole pixel is rounding in the vertex positions, not a texel more.
    const auto side = [](double pixels) {
        return pixels <= 0.0 ? 0 : static_cast<int>(std::min(std::ceil(pixels - 1e-3), 1e6));
    };
    return {side(width), side(height)};
}

TexelSize keptSize(TexelSize source, TexelSize wanted) {
    return {clampedSide(source.width, wanted.width), clampedSide(source.height, wanted.height)};
}

TextureCache::TextureCache(SDL_Renderer* renderer)
    : renderer_(renderer), placeholder_(makePlaceholder(renderer)) {}

SDL_Texture* TextureCache::image(std::string_view path, const Resources* resources,
                                 TexelSize drawn) {
    auto it = images_.find(path);
    if (it == images_.end()) {
        it = images_.emplace(std::string(path), load(path, resources, drawn)).first;
    } else if (it->second.texture) {
        // A full-size texture can always be drawn; so can one with every texel wanted.
        Entry& entry = it->second;
        const TexelSize full = keptSize(entry.source, {});
        const TexelSize wanted = keptSize(entry.source, drawn);
        const bool short_ = (wanted.width > entry.kept.width || wanted.height > entry.kept.height);
        if (short_ && entry.kept != full) {
            const TexelSize grown{
                std::max(wanted.width, entry.kept.width + entry.kept.width / 4),
                std::max(wanted.height, entry.kept.height + entry.kept.height / 4)};
            Entry larger = load(path, resources, grown);
            if (larger.texture)  // a failed reload keeps the smaller picture on screen
                entry = std::move(larger);
        }
    }
    return it->second.texture ? it->second.texture.get() : placeholder_.get();
}

TexelSize TextureCache::keptSizeOf(std::string_view path) const {
    const auto it = images_.find(path);
    return it == images_.end() || !it->second.texture ? TexelSize{} : it->second.kept;
}

TextureCache::Entry TextureCache::load(std::string_view path, const Resources* resources,
                                       TexelSize drawn) const {
    if (resources == nullptr) {
        console::error("sdl: no assets folder to load the image " + std::string(path) + " from");
        return {};
    }
    // find() writes the error line of a missing or refused path itself.
    const auto file = resources->find(path, kImageExtensions);
    if (!file)
        return {};
    // Decoded ahead on a worker when the window knew of it, else read now.
    std::optional<DecodedPicture> ahead = decodes_ ? decodes_->take(*file) : std::nullopt;
    const SurfacePtr decoded =
        ahead ? std::move(ahead->surface) : SurfacePtr(IMG_Load(file->c_str()));
    if (!decoded) {
        console::error("sdl: cannot read the image " + file->string() + ": " +
                       (ahead ? ahead->error : std::string(IMG_GetError())));
        return {};
    }
    const TexelSize source{decoded->w, decoded->h};
    const TexelSize kept = keptSize(source, drawn);
    SurfacePtr scaled;
    if (kept != source) {
        scaled = scaledTo(decoded.get(), kept);
        if (!scaled) {
            console::error("sdl: cannot scale the image " + file->string() + ": " + SDL_GetError());
            return {};
        }
    }
    TexturePtr texture(
        SDL_CreateTextureFromSurface(renderer_, scaled ? scaled.get() : decoded.get()));
    if (!texture) {
        console::error("sdl: cannot make a texture of the image " + file->string() + ": " +
                       SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return {std::move(texture), kept, source};
}

}  // namespace engine::sdl
