#pragma once
// Secrets at rest (such as a cached remote configuration with credentials): bytes by key,
// encrypted with a libsodium secretbox whose key lives in its own owner-only file.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// `protected.bin` in the data folder holds a random nonce followed by the sealed JSON object of
// key → value, a value being UTF-8 text or {"bytes": "<Base64>"} for any other bytes;
// `protected.key` (mode 0600, made on the first write, and set back to 0600 with a warning when
// found looser) holds the key. Writes are atomic and durable. Neither file is ever reached
// through a symbolic link: one found in the way is moved aside with one error line. A file that
// cannot be read back, or one larger than 16 MiB, is moved aside with one error line and the
// storage starts empty. Every call is safe from any thread; no value is ever logged.
class ProtectedStorage {
  public:
    explicit ProtectedStorage(const std::filesystem::path& dataDirectory);
    ~ProtectedStorage();
    ProtectedStorage(const ProtectedStorage&) = delete;
    ProtectedStorage& operator=(const ProtectedStorage&) = delete;

    std::optional<std::string> get(std::string_view key) const;
    bool has(std::string_view key) const;
    std::vector<std::string> keys() const;  // sorted

    // Saved before returning; a failed save is logged and changes nothing. True when the
    // change is in the file: false when the save failed, or the files could not be read at
    // start (changes then live in memory).
    bool set(std::string_view key, std::string_view value);
    bool remove(std::string_view key);

    // Removes the temporary files ("protected.bin.tmp-XXXXXX") that a run killed while saving
    // left in the folder; the number removed. Only for a process that holds the folder, since
    // another one's save may be writing its own temporary file.
    static int removeLeftovers(const std::filesystem::path& dataDirectory);

    const std::filesystem::path& dataFile() const { return dataFile_; }
    const std::filesystem::path& keyFile() const { return keyFile_; }

  private:
    struct SecureFree {
        void operator()(unsigned char* memory) const noexcept;
    };
    using Values = std::map<std::string, std::string, std::less<>>;

    void load();
    void keepKeyOwnerOnly();
    bool ensureKey(std::string& failure);
    bool save(const Values& values, std::string& failure);
    bool update(std::string_view key, const std::function<void(Values&)>& change);

    std::filesystem::path directory_;
    std::filesystem::path dataFile_;
    std::filesystem::path keyFile_;
    mutable std::mutex mutex_;
    std::unique_ptr<unsigned char, SecureFree> key_;  // in guarded memory; none until needed
    bool writable_ = true;  // false when the files exist but cannot be read
    Values values_;
};

}  // namespace engine
