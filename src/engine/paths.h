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

// The file every complete assets folder holds: the list of the generated pictures.
inline constexpr const char* kAssetsManifest = "manifest.txt";

// The assets root (art, music, the bundled remote configuration): $MELORIX_ASSETS_DIR if set
// and not empty (even when missing), else assetsDirectoryBeside() the running executable;
// "assets" when the executable cannot be found.
std::filesystem::path assetsDirectory();
// The first of these that holds a manifest, for an executable at <prefix>/<bin>/melorix: the
// build tree's <prefix>/assets (<build>/src/melorix next to <build>/assets), an assets folder
// beside the executable, and the installed <prefix>/share/melorix/assets. The installed one when
// none does, so that a message about missing assets names where they belong.
std::filesystem::path assetsDirectoryBeside(const std::filesystem::path& executable);
// Whether folder holds the game's generated assets (their manifest is there).
bool assetsPresent(const std::filesystem::path& folder);

}  // namespace engine
