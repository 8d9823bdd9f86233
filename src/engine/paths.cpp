/*
 * Works out where the game's data, cache and assets live from environment variables, the user's
 * home and the position of the running executable. The data and cache lookups share resolve(), and
 * the two functions that create folders pass its result through ensureFolder(). Nothing is
 * remembered between calls, so a changed environment variable counts from the next one.
 */
#include "engine/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "engine/console.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return fs::path(value);
}

fs::path homeDirectory() {
    if (auto home = environmentPath("HOME"))
        return *home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The strings in entry point into buffer, so the path is copied out before buffer goes.
    // getpwuid_r also returns 0 when the user has no entry and leaves found null, hence the second
    // test.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return fs::path(found->pw_dir);
    return fs::current_path();
}

fs::path ensureFolder(fs::path folder, const char* what) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        console::error(std::string("cannot create the ") + what + " folder " + folder.string() +
                       ": " + ec.message());
    return folder;
}

// The override and the game's own variable are used as they stand, while the shared XDG folder
// gets a subfolder: with XDG_CACHE_HOME=/tmp/c the cache is /tmp/c/melorix.
fs::path resolve(const std::optional<fs::path>& override, const char* ownVariable,
                 const char* xdgVariable, const fs::path& homeRelative) {
    if (override && !override->empty())
        return *override;
    if (auto own = environmentPath(ownVariable))
        return *own;
    if (auto xdg = environmentPath(xdgVariable); xdg && xdg->is_absolute())
        return *xdg / "melorix";
    return homeDirectory() / homeRelative / "melorix";
}

}  // namespace

fs::path dataDirectory(const std::optional<fs::path>& override) {
    return ensureFolder(dataDirectoryPath(override), "data");
}

fs::path dataDirectoryPath(const std::optional<fs::path>& override) {
    return resolve(override, "MELORIX_DATA_DIR", "XDG_DATA_HOME", ".local/share");
}

fs::path cacheDirectory(const std::optional<fs::path>& override) {
    return ensureFolder(resolve(override, "MELORIX_CACHE_DIR", "XDG_CACHE_HOME", ".cache"),
                        "cache");
}

fs::path assetsDirectoryBeside(const fs::path& executable) {
    const fs::path bin = executable.parent_path();
    for (const fs::path& candidate : {bin.parent_path() / "assets", bin / "assets",
                                      bin.parent_path() / "share" / "melorix" / "assets"}) {
        if (assetsPresent(candidate))
            return candidate;
    }
    return bin.parent_path() / "share" / "melorix" / "assets";
}

fs::path assetsDirectory() {
    if (auto own = environmentPath("MELORIX_ASSETS_DIR"))
        return *own;
    std::error_code ec;
    // The error_code overload reports a failure instead of throwing, so a system without /proc
    // falls through to the relative folder.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "assets";
    return assetsDirectoryBeside(exe);
}

bool assetsPresent(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / kAssetsManifest, ec);
}

}  // namespace engine
