#pragma once
// Saved screenshots read back for tests: RGBA pixels through SDL_image, with no display.

#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <set>

namespace testsupport {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A saved PNG as RGBA pixels; null when it cannot be read.
inline Picture loadPicture(const std::filesystem::path& file) {
    Picture loaded(IMG_Load(file.c_str()));
    if (!loaded)
        return nullptr;
    return Picture(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

inline const Uint8* pixelAt(const SDL_Surface& p, int x, int y) {
    return static_cast<const Uint8*>(p.pixels) + y * p.pitch + x * 4;
}

inline std::size_t colourCount(const SDL_Surface& p) {
    std::set<Uint32> colours;
    for (int y = 0; y < p.h; y += 3)
        for (int x = 0; x < p.w; x += 3)
            colours.insert(*reinterpret_cast<const Uint32*>(pixelAt(p, x, y)));
    return colours.size();
}

// SDL itself for reading the pictures back (SDL_Init(0): no display needed).
struct PictureReader {
    PictureReader() { SDL_Init(0); }
    ~PictureReader() { SDL_Quit(); }
};

}  // namespace testsupport
