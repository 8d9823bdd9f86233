/*
 * Turns a resource path into a file under the root: a check on the text alone comes first, then
 * each extension is probed on disk in order, and a miss is logged. The only state that changes
 * between calls is the set of misses already logged, which the mutex guards.
 */
#include "engine/resources.h"

#include <cctype>
#include <cstdio>
#include <system_error>

#include "engine/console.h"

namespace engine {

namespace {

// The path with control characters, quotes and backslashes escaped, for a log line.
std::string printable(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        // Where char is signed, UTF-8 bytes would compare as negative and be escaped as control
        // characters without the cast.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == '"') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out;
}

bool hasDrivePrefix(std::string_view path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 &&
           path[1] == ':';
}

}  // namespace

bool isSafeResourcePath(std::string_view resourcePath) {
    if (resourcePath.empty() || resourcePath.front() == '/' || hasDrivePrefix(resourcePath))
        return false;
    // The explicit length keeps the NUL in the search set; a plain literal would end before it.
    if (resourcePath.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // For "a/.." the names tested are "a" and then "..", which refuses it; "a..b" passes, since
    // only a whole name counts.
    while (start <= resourcePath.size()) {
        const std::size_t end = std::min(resourcePath.find('/', start), resourcePath.size());
        if (resourcePath.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> Resources::find(
    std::string_view resourcePath, std::span<const std::string_view> extensions) const {
    if (!isSafeResourcePath(resourcePath)) {
        console::error("Resources: refused unsafe resource path \"" + printable(resourcePath) +
                       "\"");
        return std::nullopt;
    }
    const auto tryFile = [&](std::string_view extension) -> std::optional<std::filesystem::path> {
        std::filesystem::path file = root_ / (std::string(resourcePath) + std::string(extension));
        std::error_code ec;
        // With the error code, a failed lookup counts as no file instead of throwing.
        if (std::filesystem::is_regular_file(file, ec))
            return file;
        return std::nullopt;
    };
    if (extensions.empty()) {
        if (auto file = tryFile(""))
            return file;
    }
    for (const std::string_view extension : extensions) {
        if (auto file = tryFile(extension))
            return file;
    }
    std::lock_guard lock(mutex_);
    // The key leaves out the extensions, so a miss with one list also silences a later miss with
    // another.
    if (reportedMissing_.emplace(resourcePath).second) {
        console::error("Resources: missing resource \"" + printable(resourcePath) + "\" under " +
                       root_.string());
    }
    return std::nullopt;
}

}  // namespace engine
