#pragma once
// Draws the pictures of the catalogue and writes them, with a manifest, under an output folder.

#include <filesystem>

#include "catalogue.h"
#include "text.h"

namespace assetgen {

// Draws one picture of the catalogue at its size; its seed is its path, so it never varies.
Canvas renderAsset(const AssetEntry& entry, const Font& font);
// Writes every picture as <outdir>/<path>.png and <outdir>/manifest.txt with one path a line.
// Pictures are drawn on several threads; the program's icons (app_icon.h) are written too. Throws
// std::runtime_error when a file cannot be written.
void generateAll(const std::filesystem::path& outdir, const Font& font);

}  // namespace assetgen
