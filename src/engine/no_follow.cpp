/*
 * openNoFollow opens with O_NOFOLLOW and, when that reports ELOOP, has setLinkAside move the link
 * away before a second try. setLinksAside runs the same check over a file and its suffixed
 * siblings, without opening them.
 */
#include "engine/no_follow.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "engine/console.h"
#include "engine/file_quarantine.h"

namespace engine {
namespace fs = std::filesystem;

LinkCheck setLinkAside(const fs::path& file, std::string_view owner) {
    struct stat info {};
    // lstat describes the link itself, where stat would describe its target. Any lstat failure
    // counts as NoLink.
    if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return LinkCheck::NoLink;
    const std::string what = std::string(owner) + " " + file.string() + " is a symbolic link";
    // rename(2) moves the link itself; its target is never opened.
    const QuarantineResult aside = quarantineFile(file);
    if (!aside.movedTo) {
        console::error(what + " and cannot be moved aside (" + aside.failure +
                       "); it is not used and its target is left alone");
        return LinkCheck::Stuck;
    }
    console::error(what + "; moved it aside to " + aside.movedTo->string() +
                   " and left its target alone");
    return LinkCheck::MovedAside;
}

LinkCheck setLinksAside(const fs::path& file, std::initializer_list<std::string_view> suffixes,
                        std::string_view owner) {
    LinkCheck result = setLinkAside(file, owner);
    for (std::string_view suffix : suffixes) {
        fs::path sibling = file;
        // += extends the name without a separator: save.db with -wal becomes save.db-wal.
        sibling += std::string(suffix);
        // The worst finding counts: Stuck over MovedAside over NoLink.
        result = std::max(result, setLinkAside(sibling, owner));
    }
    return result;
}

int openNoFollow(const fs::path& file, int flags, mode_t mode, std::string_view owner) {
    // O_CLOEXEC keeps the descriptor out of programs started with exec, which could otherwise hold
    // a LockFile's lock open.
    flags |= O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(file.c_str(), flags, mode);
    if (fd >= 0 || errno != ELOOP)
        return fd;
    if (setLinkAside(file, owner) != LinkCheck::MovedAside) {
        // Moving the link and logging may have changed errno, which callers read for the reason.
        errno = ELOOP;
        return -1;
    }
    fd = ::open(file.c_str(), flags, mode);
    return fd;
}

}  // namespace engine
