#pragma once
// Game files looked up by resource path ("musics/Rock1") under the assets root, the file
// extension found by trying the loader's list. Paths from outside are confined to the root.

#include <array>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::array<std::string_view, 1> kImageExtensions{".png"};
inline constexpr std::array<std::string_view, 2> kAudioExtensions{".wav", ".ogg"};

// True for a relative path of '/'-separated names that stays under the root: not empty, not
// absolute (no leading '/', no drive letter), no ".." name, no backslash and no NUL.
bool isSafeResourcePath(std::string_view resourcePath);

// Finds resource files under one assets folder. Safe to use from any thread.
class Resources {
  public:
    explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }

    // The first existing regular file root/<resourcePath><extension>, trying the extensions in
    // order (an empty list tries the path as given). An unsafe path is refused with one error
    // line per call; a missing resource logs one error line the first time it is asked for.
    std::optional<std::filesystem::path> find(std::string_view resourcePath,
                                              std::span<const std::string_view> extensions) const;

  private:
    std::filesystem::path root_;
    mutable std::mutex mutex_;
    mutable std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace engine
