#pragma once
// The program's icon for desktop menus and launchers: the game's ring of coloured segments with
// a ball falling into it, on a dark rounded tile. Drawn at every size the hicolor icon theme
// lays out, each size from its own drawing so that small icons stay crisp.

#include <array>
#include <filesystem>

#include "canvas.h"

namespace assetgen {

// The square sizes, in pixels, of the icons written.
inline constexpr std::array<int, 6> kAppIconSizes{16, 32, 48, 64, 128, 256};

// Draws the icon over the whole (square) canvas.
void appIcon(Canvas& c);
// Writes <outdir>/icons/hicolor/<N>x<N>/apps/melorix.png for every size of kAppIconSizes.
// Throws std::runtime_error when a file cannot be written.
void writeAppIcons(const std::filesystem::path& outdir);

}  // namespace assetgen
