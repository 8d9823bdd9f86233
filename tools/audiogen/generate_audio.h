#pragma once
// Renders every clip of the catalogue and writes it as <outdir>/<path>.wav through the game's
// WAV writer, then lists the clips in <outdir>/manifest.txt.

#include <filesystem>
#include <vector>

#include "catalogue.h"

namespace audiogen {

// The samples of one clip, mono at kSampleRate, values inside -1..1. The same every call.
std::vector<float> renderClip(const ClipEntry& entry);

// Writes every clip (on several threads). The manifest is shared with the art generator: the
// lines already there that are not clip paths are kept in their order and the clip paths
// follow, so running it again leaves the same file. Throws std::runtime_error when a file
// cannot be written.
void generateAudio(const std::filesystem::path& outdir);

}  // namespace audiogen
