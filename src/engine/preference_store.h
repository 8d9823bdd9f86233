#pragma once
// The game's key-value preferences: committed to SQLite on every write, read from a mirror.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

namespace detail {
struct PreferenceConnection;
}

// Keys map to whole numbers or texts, kept in `prefs.sqlite3` in the data folder (WAL,
// synchronous=FULL, the log left for the next open rather than synced into the file at close)
// and mirrored in memory. Every call is safe from any thread; reads never
// wait for the disk. A file that cannot be used as a store (an empty one too) is moved aside and
// replaced with a fresh one; if no file can be used at all the store runs in memory for this
// session. A symbolic link in place of the file or of its -wal, -shm or -journal file is moved
// aside, its target untouched.
class PreferenceStore {
  public:
    using Value = std::variant<std::int64_t, std::string>;

    explicit PreferenceStore(const std::filesystem::path& dataDirectory);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool has(std::string_view key) const;
    // A missing key, or one holding the other type, reads as the fallback.
    std::int64_t getInt(std::string_view key, std::int64_t fallback = 0) const;
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    // The value under `key` as it is stored, of either kind; none when absent.
    std::optional<Value> get(std::string_view key) const;

    // Committed to disk before returning; a failed write is logged and changes nothing. True
    // when the change is in the file: false when it failed, or when the store runs in memory.
    bool setInt(std::string_view key, std::int64_t value);
    bool setString(std::string_view key, std::string_view value);
    bool remove(std::string_view key);
    // Writes every value in one transaction: all of them are in the file when it returns true,
    // none of them when it returns false (a crash in between leaves the file as it was).
    bool setAll(const std::vector<std::pair<std::string, Value>>& values);

    // Every entry, sorted by key.
    std::vector<std::pair<std::string, Value>> entries() const;

    const std::filesystem::path& file() const { return file_; }
    // False when no file could be used and writes live only until the store is destroyed.
    bool persistent() const;

  private:
    bool store(std::string_view key, Value value);

    std::filesystem::path file_;
    std::mutex writeMutex_;  // serialises statements; taken before mirrorMutex_
    std::unique_ptr<detail::PreferenceConnection> connection_;
    mutable std::shared_mutex mirrorMutex_;
    std::map<std::string, Value, std::less<>> mirror_;
};

}  // namespace engine
