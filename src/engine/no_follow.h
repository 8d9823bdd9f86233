#pragma once
// Files the game keeps in its own data and cache folders are never reached through a symbolic
// link. A link found where one of them belongs is refused with one error line and moved aside
// like a damaged file ("<name>.corrupt-<time>", see file_quarantine.h); its target is never
// opened, so nothing outside the folder is read or overwritten, and the game makes a file of its
// own in the link's place.

#include <sys/types.h>

#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace engine {

enum class LinkCheck {
    NoLink,      // nothing there, or a file that is no link
    MovedAside,  // a link was there and is kept aside now
    Stuck,       // a link is there and could not be moved: do not use the name
};

// Moves `file` aside when it is a symbolic link, with one error line that starts with `owner`
// ("preference store", "analytics", ...).
LinkCheck setLinkAside(const std::filesystem::path& file, std::string_view owner);

// The same for `file` and for each "<file><suffix>" beside it (a database's -wal, -shm and
// -journal files); Stuck when any of them is.
LinkCheck setLinksAside(const std::filesystem::path& file,
                        std::initializer_list<std::string_view> suffixes, std::string_view owner);

// open(2) that never follows a final symbolic link: a link in the way is moved aside (one line)
// and the open is tried once more. -1 with errno set when the file cannot be opened.
int openNoFollow(const std::filesystem::path& file, int flags, mode_t mode, std::string_view owner);

}  // namespace engine
