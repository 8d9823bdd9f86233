#pragma once
// Moves a damaged file aside as "<name>.corrupt-<UTC time>" so a fresh one can take its place.

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct QuarantineResult {
    std::optional<std::filesystem::path> movedTo;  // none when the move failed
    std::string failure;                           // why it failed
};

// UTC time as a compact ISO 8601 stamp, e.g. "20261223T072600Z".
std::string utcStamp(std::chrono::system_clock::time_point time);

// Renames `file` to "<file>.corrupt-<stamp>" (with "-1", "-2", ... added when that name is
// taken) and each existing "<file><suffix>" sibling to "<new name><suffix>", so the set stays
// together and can be inspected later. Nothing already kept aside is ever replaced.
QuarantineResult quarantineFile(
    const std::filesystem::path& file, std::initializer_list<std::string_view> siblingSuffixes = {},
    std::chrono::system_clock::time_point time = std::chrono::system_clock::now());

}  // namespace engine
