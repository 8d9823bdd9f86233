// Resource paths from outside (remote configuration, stored JSON): a path is taken only when
// it is a relative path of '/'-separated names without "..", backslash or NUL, and a path that
// is taken never leads out of the assets root.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/resources.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using fuzzsupport::check;

// The rule as written, name by name.
bool followsTheRule(std::string_view path) {
    if (path.empty() || path.front() == '/')
        return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 2 && letter(path[0]) && path[1] == ':')
        return false;
    for (const char c : path) {
        if (c == '\\' || c == '\0')
            return false;
    }
    while (!path.empty()) {
        const auto slash = path.find('/');
        if (path.substr(0, slash) == "..")
            return false;
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    }
    return true;
}

// True when `file` is `root` or lies under it, by the names of the paths alone.
bool isUnder(const fs::path& file, const fs::path& root) {
    const fs::path relative = file.lexically_normal().lexically_relative(root.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

// An assets root with one file in it, and one file beside it that no path may reach.
const fs::path& assetsRoot() {
    static const fs::path root = [] {
        const fs::path folder = fuzzsupport::scratchDirectory() / "resource_path";
        fs::create_directories(folder / "assets/musics");
        std::ofstream(folder / "assets/musics/Rock1.ogg") << "x";
        std::ofstream(folder / "secret.ogg") << "x";
        return folder / "assets";
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietProcess();
    const std::string_view path(reinterpret_cast<const char*>(data), size);

    const bool safe = engine::isSafeResourcePath(path);
    check(safe == followsTheRule(path), "a path is safe exactly when it follows the rule");
    if (safe) {
        check(fs::path(path).is_relative(), "a safe path is relative");
        check(isUnder(assetsRoot() / fs::path(path), assetsRoot()),
              "a safe path stays under the root");
    }

    const engine::Resources resources(assetsRoot());
    const std::optional<fs::path> found = resources.find(path, engine::kAudioExtensions);
    check(!found || safe, "an unsafe path finds nothing");
    check(!found || isUnder(*found, assetsRoot()), "a found file is under the root");
    return 0;
}
