#pragma once
// An exclusive lock that one process at a time holds on a folder: flock(2) on a lock file in it,
// kept while the object lives. The kernel drops the lock when the process ends, however it
// ends, so a killed run never leaves the folder locked, and the file itself may stay.

#include <chrono>
#include <filesystem>
#include <string>

namespace engine {

class LockFile {
  public:
    // Opens the lock file, making it if needed, without following a symbolic link (one in the
    // way is moved aside). Opening it also shows that the folder takes new files.
    explicit LockFile(std::filesystem::path file);
    ~LockFile();
    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    bool opened() const { return fd_ >= 0; }
    // Why the file could not be opened.
    const std::string& failure() const { return failure_; }

    // Takes the lock; while another process holds it, tries again every few milliseconds until
    // `wait` has passed. True when this object holds it.
    bool lock(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    bool locked() const { return locked_; }

    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    int fd_ = -1;
    bool locked_ = false;
    std::string failure_;
};

}  // namespace engine
