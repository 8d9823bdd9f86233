/*
 * The constructor opens the descriptor, lock polls flock on it, and closing it in the destructor
 * or in move assignment gives the lock up. A descriptor of -1 marks an object that failed to open
 * or was moved from, and lock then returns false at once. A timeout leaves failure_ as it was,
 * while a system error fills it.
 */
#include "engine/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/no_follow.h"

namespace engine {

LockFile::LockFile(std::filesystem::path file) : file_(std::move(file)) {
    fd_ = openNoFollow(file_, O_RDWR | O_CREAT, 0600, "lock file");
    if (fd_ < 0)
        failure_ = std::error_code(errno, std::generic_category()).message();
}

LockFile::~LockFile() {
    if (fd_ >= 0)
        ::close(fd_);  // drops the lock
}

LockFile::LockFile(LockFile&& other) noexcept
    : file_(std::move(other.file_)),
      fd_(std::exchange(other.fd_, -1)),
      locked_(std::exchange(other.locked_, false)),
      failure_(std::move(other.failure_)) {}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    // Moving an object onto itself would otherwise close the descriptor and go on using its
    // number.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        file_ = std::move(other.file_);
        fd_ = std::exchange(other.fd_, -1);
        locked_ = std::exchange(other.locked_, false);
        failure_ = std::move(other.failure_);
    }
    return *this;
}

bool LockFile::lock(std::chrono::milliseconds wait) {
    if (fd_ < 0)
        return false;
    if (locked_)
        return true;
    constexpr auto kPoll = std::chrono::milliseconds(50);
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    while (true) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            locked_ = true;
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            failure_ = std::error_code(errno, std::generic_category()).message();
            return false;
        }
        // Checked after the attempt, so a wait of 0 still tries once. With 120 ms the attempts
        // fall at about 0, 50, 100 and 150 ms.
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
}

}  // namespace engine
