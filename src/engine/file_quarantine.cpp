/*
 * Sets a file and its siblings aside under one shared new name, chosen before anything moves. The
 * main file is renamed first and alone decides the result: if that fails, the siblings stay where
 * they are and the error text is returned. Trouble with a sibling is not reported.
 */
#include "engine/file_quarantine.h"

#include <ctime>
#include <system_error>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Appends with +=, since / would add a directory separator.
fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

// Looks at links themselves, so a dangling link also counts as taken. One leftover sibling name
// rules out the candidate even when the main name is free.
bool taken(const fs::path& candidate, std::initializer_list<std::string_view> siblingSuffixes) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(candidate, ec)))
        return true;
    for (std::string_view suffix : siblingSuffixes) {
        if (fs::exists(fs::symlink_status(withSuffix(candidate, suffix), ec)))
            return true;
    }
    return false;
}

}  // namespace

std::string utcStamp(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    // Whole seconds only, so two calls within one second give equal stamps.
    const std::size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return std::string(text, length);
}

QuarantineResult quarantineFile(const fs::path& file,
                                std::initializer_list<std::string_view> siblingSuffixes,
                                std::chrono::system_clock::time_point time) {
    const fs::path base = withSuffix(file, ".corrupt-" + utcStamp(time));
    fs::path target = base;
    // Each try starts again from base, giving "-1" then "-2", not "-1-2".
    for (int counter = 1; taken(target, siblingSuffixes); ++counter)
        target = withSuffix(base, "-" + std::to_string(counter));

    QuarantineResult result;
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        result.failure = ec.message();
        return result;
    }
    for (std::string_view suffix : siblingSuffixes) {
        const fs::path sibling = withSuffix(file, suffix);
        if (!fs::exists(fs::symlink_status(sibling, ec)))
            continue;
        fs::rename(sibling, withSuffix(target, suffix), ec);
        if (ec) {
            // A sibling left behind would be paired with the fresh file; drop it instead.
            fs::remove(sibling, ec);
        }
    }
    result.movedTo = target;
    return result;
}

}  // namespace engine
