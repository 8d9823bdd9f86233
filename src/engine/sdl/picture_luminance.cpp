/*
 * Converts a picture to 8-bit RGBA and sums three table values per pixel into its relative
 * luminance; a file is first loaded into a surface and then goes the same way.
 */
#include "engine/sdl/picture_luminance.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <memory>

#include "engine/flash_meter.h"

namespace engine::sdl {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

std::optional<LuminancePicture> luminanceOf(const SDL_Surface& surface) {
    // RGBA32 means the bytes lie as R, G, B, A in memory on any byte order, which the indexing by
    // p[0] to p[2] relies on.
    SurfacePtr rgba(
        SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&surface), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba)
        return std::nullopt;
    // Every 8-bit value once, so that a picture costs a table look-up per channel.
    static const std::array<float, 256 * 3> weighted = [] {
        std::array<float, 256 * 3> t{};
        for (int v = 0; v < 256; ++v) {
            const auto c = static_cast<std::uint8_t>(v);
            // Relative luminance is a sum of one term per channel, so each can be tabulated alone.
            // Pixel (255, 0, 10) adds entries 255, 256 and 522.
            t[v] = relativeLuminance(c, 0, 0);
            t[256 + v] = relativeLuminance(0, c, 0);
            t[512 + v] = relativeLuminance(0, 0, c);
        }
        return t;
    }();
    LuminancePicture picture{rgba->w, rgba->h, {}};
    picture.luminance.reserve(static_cast<std::size_t>(rgba->w) * rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, since a surface may pad them beyond four bytes a pixel.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const std::uint8_t* p = row + x * 4;
            picture.luminance.push_back(weighted[p[0]] + weighted[256 + p[1]] +
                                        weighted[512 + p[2]]);
        }
    }
    return picture;
}

std::optional<LuminancePicture> luminanceOfFile(const std::filesystem::path& file) {
    SurfacePtr loaded(IMG_Load(file.c_str()));
    if (!loaded)
        return std::nullopt;
    return luminanceOf(*loaded);
}

}  // namespace engine::sdl
