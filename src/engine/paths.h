#pragma once
// Where the game keeps its data (preferences, secrets) and its cache, following the XDG layout,
// and where it finds its assets.

#include <filesystem>
#include <optional>

namespace engine {

// The override if given, else $MELORIX_DATA_DIR, else $XDG_DATA_HOME/melorix, else
// ~/.local/share/melorix. Empty variables count as unset and a relative $XDG_DATA_HOME is
// ignored. The folder is created if missing; a folder that cannot be created is logged once
// and still returned, so the stores that use it fall back on their own.
std::filesystem::path dataDirectory(const std::optional<std::filesystem::path>& override = {});
// The folder dataDirectory() names, neither made nor logged (for a caller that checks it).
std::filesystem::path dataDirectoryPath(const std::optional<std::filesystem::path>& override = {});

// Same rules with $MELORIX_CACHE_DIR, $XDG_CACHE_HOME/melorix and ~/.cache/melorix.
std::filesystem::path cacheDirectory(const std::optional<std::filesystem::path>& override = {});

// The assets root (art, music, the bundled remote configuration): $MELORIX_ASSETS_DIR if set
// and not empty, else the assets folder of the build tree the executable sits in
// (<build>/src/melorix next to <build>/assets, or an assets folder beside the executable),
// else <exe dir>/../assets even when missing; "assets" when the executable cannot be found.
std::filesystem::path assetsDirectory();

}  // namespace engine
