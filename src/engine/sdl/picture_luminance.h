#pragma once
// The relative luminance of every pixel of a picture, for the flash meter: of a surface in
// memory (the offscreen backend's) or of a PNG file.

#include <filesystem>
#include <optional>
#include <vector>

struct SDL_Surface;

namespace engine::sdl {

struct LuminancePicture {
    int width = 0;
    int height = 0;
    std::vector<float> luminance;  // row by row from the top, width × height values
};

// None when the surface cannot be read.
std::optional<LuminancePicture> luminanceOf(const SDL_Surface& surface);
// None when the file cannot be read as a picture. Needs SDL2_image started (a Session or an
// OffscreenSession).
std::optional<LuminancePicture> luminanceOfFile(const std::filesystem::path& file);

}  // namespace engine::sdl
