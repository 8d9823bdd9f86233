/*
 * Keeps a map of secrets in memory and mirrors it to one encrypted file. Construction reads the
 * key, opens the sealed data, checks the JSON and fills the map; whatever cannot be used is moved
 * aside, or the object is switched to memory-only work through `writable_`. Changes go through
 * `update()`, which edits a copy of the map, has `save()` seal and write the whole of it, and then
 * keeps either the copy or the old map. `mutex_` guards the map, the key and that flag once
 * construction is over. Buffers that held plain secrets are overwritten along the way.
 */
#include "engine/protected_storage.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/base64.h"
#include "engine/bounded_json.h"
#include "engine/console.h"
#include "engine/file_quarantine.h"
#include "engine/no_follow.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kKeyBytes = crypto_secretbox_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr std::size_t kMacBytes = crypto_secretbox_MACBYTES;
// Far more than any set of secrets: a larger file is damage, not something to read whole.
constexpr std::size_t kMaxDataBytes = 16u << 20;
constexpr std::string_view kDataName = "protected.bin";
// Shared by `replaceFile()`, which builds the names, and `removeLeftovers()`, which recognises
// them. Changing it would strand files left by an earlier run.
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporaryUniqueChars = 6;  // mkostemp's XXXXXX

// `sodium_init()` returns 0 the first time, 1 when already started and -1 on failure, hence `>=
// 0`. The static keeps the first answer for the whole process, so a failure is not retried.
bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Sole owner of one descriptor, closed when the scope ends; copying is barred because two owners
// would close the same number twice. A negative value stands for a failed open.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now so that a failing close (a late write error) can be seen.
    bool close() {
        const int fd = fd_;
        // Cleared before closing so the destructor does not close the number again; by then
        // another thread may have been given it for a different file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

std::string errnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// `write` may take fewer bytes than asked, so the loop advances by what was accepted. An
// interrupted call is repeated; on other errors `errno` is left for the caller to report.
bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Reads at most `limit` bytes; none (with errno set) when the file cannot be read.
std::optional<std::vector<unsigned char>> readFile(const fs::path& file, std::size_t limit) {
    // With `O_NOFOLLOW` a symbolic link as the last path component makes the open fail instead of
    // being followed.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    std::vector<unsigned char> bytes;
    unsigned char buffer[4096];
    // Whole chunks are appended, so the result can overshoot `limit` and is trimmed below. With a
    // limit of 33, a 5000-byte file may give 4096 bytes in the first read, which are then cut to
    // 33.
    while (bytes.size() < limit) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            sodium_memzero(buffer, sizeof buffer);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    // The stack buffer may still hold key bytes, so it is wiped on the failure path above and
    // here.
    sodium_memzero(buffer, sizeof buffer);
    if (bytes.size() > limit)
        bytes.resize(limit);
    return bytes;
}

// A rename or a new file is an entry in its folder, and that entry survives a crash for certain
// only once the folder itself is flushed.
bool syncDirectory(const fs::path& directory) {
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.valid() && ::fsync(fd.get()) == 0;
}

// Replaces `file` with `bytes` so that a reader sees either the old or the new content, and
// the new content is on disk before returning.
bool replaceFile(const fs::path& file, const std::vector<unsigned char>& bytes,
                 std::string& failure) {
    // A name of its own for every write (made owner-only by mkostemp), so that two processes
    // saving into one folder never write through the same temporary file.
    std::string pattern =
        file.string() + std::string(kTemporaryInfix) + std::string(kTemporaryUniqueChars, 'X');
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    // `mkostemp` replaces the X characters in place, so the path has to be taken after the call.
    const fs::path temporary = pattern;
    if (!fd.valid()) {
        failure =
            "cannot create a temporary file beside " + file.string() + ": " + errnoText(errno);
        return false;
    }
    // The bytes must reach the disk before the rename; otherwise a crash could leave the final
    // name pointing at incomplete content.
    bool ok = writeAll(fd.get(), bytes.data(), bytes.size()) && ::fsync(fd.get()) == 0;
    // Saved at once because the close below may overwrite `errno`. It has meaning only when `ok`
    // is false.
    int error = errno;
    // The close runs in either case, but its error is recorded only if nothing failed earlier, so
    // the message names the first cause.
    if (!fd.close() && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temporary.c_str(), file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        failure = "cannot write " + file.string() + ": " + errnoText(error);
        return false;
    }
    if (!syncDirectory(file.parent_path())) {
        failure = "cannot flush the folder of " + file.string() + ": " + errnoText(errno);
        return false;
    }
    return true;
}

// Looks at the name itself, so a symbolic link counts as present even when its target does not
// exist.
bool present(const fs::path& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

// A value as stored: UTF-8 text as a JSON string, any other bytes as {"bytes": "<Base64>"}.
nlohmann::json valueJson(const std::string& value) {
    // The trial `dump()` serves as the UTF-8 check: it throws on invalid text. "abc" is stored as
    // it is, while a lone byte 0xFF takes the Base64 form.
    try {
        (void)nlohmann::json(value).dump();
        return value;
    } catch (const nlohmann::json::exception&) {
        return {{"bytes", base64Encode(value)}};
    }
}

// The bytes of a stored value; none when it is neither form.
std::optional<std::string> valueBytes(const nlohmann::json& value) {
    if (value.is_string())
        return value.get<std::string>();
    // Exactly one member is required, so an object with anything beside "bytes" is refused rather
    // than partly understood.
    if (value.is_object() && value.size() == 1 && value.contains("bytes") &&
        value["bytes"].is_string())
        return base64Decode(value["bytes"].get_ref<const std::string&>());
    return std::nullopt;
}

// Overwrites every text held in `value`, which held secrets.
void wipeTexts(nlohmann::json& value) {
    if (value.is_string()) {
        // Taken by reference so that the stored characters are overwritten, not a copy. Object
        // member names are left alone.
        auto& text = value.get_ref<std::string&>();
        sodium_memzero(text.data(), text.size());
    } else if (value.is_object() || value.is_array()) {
        for (auto& item : value)
            wipeTexts(item);
    }
}

}  // namespace

// Memory from `sodium_malloc` must go back through `sodium_free`, which also wipes it; `delete` or
// `free` would be wrong for it.
void ProtectedStorage::SecureFree::operator()(unsigned char* memory) const noexcept {
    sodium_free(memory);
}

ProtectedStorage::ProtectedStorage(const fs::path& dataDirectory)
    : directory_(dataDirectory),
      dataFile_(dataDirectory / kDataName),
      keyFile_(dataDirectory / "protected.key") {
    load();
}

// `std::string` releases its memory without clearing it, so the values are overwritten first. The
// key is wiped by its own deleter.
ProtectedStorage::~ProtectedStorage() {
    for (auto& entry : values_)
        sodium_memzero(entry.second.data(), entry.second.size());
}

// Runs from the constructor, before another thread can have the object, so it takes no lock. It
// ends in one of three states: values loaded, empty but writable, or empty with `writable_` false,
// where later changes stay in memory.
void ProtectedStorage::load() {
    const std::string name = "protected storage " + dataFile_.string();
    if (!sodiumReady()) {
        writable_ = false;
        console::error(name + ": libsodium cannot start; secrets are kept in memory only");
        return;
    }
    std::error_code ignored;
    fs::create_directories(directory_, ignored);  // a failure shows up on the first write
    // Both paths are checked even if the first is stuck. Keeping the larger result relies on
    // `Stuck` comparing highest in `LinkCheck`.
    const LinkCheck links = std::max(setLinkAside(keyFile_, "protected storage key"),
                                     setLinkAside(dataFile_, "protected storage"));
    if (links == LinkCheck::Stuck) {
        writable_ = false;  // a save would replace the link, and the link is not ours to drop
        return;
    }

    // Returns the text to log and, as a side effect, may clear `writable_`. A later save renames
    // over the data file, so the old content must be out of the way first.
    auto moveDataAside = [this](const std::string& reason) {
        QuarantineResult aside = quarantineFile(dataFile_);
        if (aside.movedTo)
            return reason + "; moved it aside to " + aside.movedTo->string() + " and started empty";
        writable_ = false;  // never overwrite what could not be kept
        return reason + " and it cannot be moved aside (" + aside.failure +
               "); secrets are kept in memory only";
    };

    // Key and data together decide the course: both are opened, a key alone starts empty, neither
    // starts empty with the key made on the first save, and data alone is moved aside as
    // unreadable.
    const bool haveData = present(dataFile_);
    if (present(keyFile_)) {
        // One byte more than a key is asked for, so a file that is too long shows: 32 bytes read
        // as 32, anything longer as 33.
        auto keyBytes = readFile(keyFile_, kKeyBytes + 1);
        if (!keyBytes) {
            writable_ = false;
            console::error(name + ": cannot read the key " + keyFile_.string() + " (" +
                           errnoText(errno) + "); secrets are kept in memory only");
            return;
        }
        if (keyBytes->size() != kKeyBytes) {
            const std::size_t size = keyBytes->size();
            sodium_memzero(keyBytes->data(), keyBytes->size());
            QuarantineResult aside = quarantineFile(keyFile_);
            std::string message = name + ": the key " + keyFile_.string() + " has " +
                                  std::to_string(size) + " bytes instead of " +
                                  std::to_string(kKeyBytes);
            // With the bad key still in place, `ensureKey()` could not create a new one, as it
            // insists on a free name.
            if (!aside.movedTo) {
                writable_ = false;
                console::error(message + " and cannot be moved aside (" + aside.failure +
                               "); secrets are kept in memory only");
                return;
            }
            message += "; moved it aside to " + aside.movedTo->string();
            // `key_` is still null here, so the next save makes a new key. Data sealed under the
            // old one could not be opened with it and has to leave as well.
            console::error(haveData ? moveDataAside(message + ", the data cannot be read")
                                    : message + " and started empty");
            return;
        }
        key_.reset(static_cast<unsigned char*>(sodium_malloc(kKeyBytes)));
        if (!key_) {
            writable_ = false;
            sodium_memzero(keyBytes->data(), keyBytes->size());
            console::error(name + ": no memory for the key; secrets are kept in memory only");
            return;
        }
        std::memcpy(key_.get(), keyBytes->data(), kKeyBytes);
        sodium_memzero(keyBytes->data(), keyBytes->size());
        keepKeyOwnerOnly();
    } else if (haveData) {
        console::error(
            moveDataAside(name + " cannot be read: its key " + keyFile_.string() + " is missing"));
        return;
    }
    // A key without data is normal: the first save writes the key before the data, so a stop in
    // between leaves this state. The loaded key serves the next save.
    if (!haveData)
        return;

    auto sealed = readFile(dataFile_, kMaxDataBytes + 1);
    if (!sealed) {
        // The content may be intact and just unreadable now, so saving is switched off rather than
        // replacing it.
        writable_ = false;
        console::error(name + " cannot be read (" + errnoText(errno) +
                       "); secrets are kept in memory only");
        return;
    }
    if (sealed->size() > kMaxDataBytes) {
        console::error(moveDataAside(name + " is larger than 16 MiB"));
        return;
    }
    // The nonce takes 24 bytes and the authentication tag 16. Without this check a 10-byte file
    // would make the subtraction below wrap to a huge size; a stored empty object, `{}`, gives 42
    // bytes and a plain size of 2.
    if (sealed->size() < kNonceBytes + kMacBytes) {
        console::error(moveDataAside(name + " is too short to be sealed data"));
        return;
    }
    std::vector<unsigned char> plain(sealed->size() - kNonceBytes - kMacBytes);
    // The tag is verified as part of opening, so a changed byte and a wrong key give the same
    // failure and cannot be told apart.
    if (crypto_secretbox_open_easy(plain.data(), sealed->data() + kNonceBytes,
                                   sealed->size() - kNonceBytes, sealed->data(), key_.get()) != 0) {
        console::error(moveDataAside(name + " cannot be decrypted (damaged or another key)"));
        return;
    }
    auto parsed = parseBoundedJson(
        std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()));
    sodium_memzero(plain.data(), plain.size());
    bool valid = parsed && parsed.value->is_object();
    Values loaded;
    if (valid) {
        for (const auto& [key, value] : parsed.value->items()) {
            auto bytes = valueBytes(value);
            // One bad value rejects the whole file. Skipping it would lose the entry at the next
            // save, which writes out the full map.
            if (!bytes) {
                valid = false;
                break;
            }
            loaded.emplace(key, std::move(*bytes));
        }
    }
    // Done before `valid` is examined so that both outcomes wipe the parsed copy; the values
    // needed are already in `loaded`.
    if (parsed)
        wipeTexts(*parsed.value);
    if (!valid) {
        for (auto& entry : loaded)
            sodium_memzero(entry.second.data(), entry.second.size());
        console::error(moveDataAside(name + " does not hold an object of texts"));
        return;
    }
    values_ = std::move(loaded);
}

int ProtectedStorage::removeLeftovers(const fs::path& dataDirectory) {
    const std::string prefix = std::string(kDataName) + std::string(kTemporaryInfix);
    std::error_code ec;
    int removed = 0;
    // A folder that cannot be opened sets `ec` and ends the loop before its first pass, giving 0.
    for (fs::directory_iterator it(dataDirectory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Both length and prefix must match: 18 characters plus 6 make 24, so
        // "protected.bin.tmp-old" with 21 is kept.
        if (name.size() != prefix.size() + kTemporaryUniqueChars || !name.starts_with(prefix))
            continue;
        // unlink(2) removes the name itself, a link included, never what a link points at.
        if (::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    if (removed > 0)
        console::plain("protected storage: removed " + std::to_string(removed) +
                       " temporary files left by an interrupted save in " + dataDirectory.string());
    return removed;
}

// Called after `load()` has dealt with a link at this path, since `stat` and `chmod` follow links.
// A failure to tighten the mode is a warning and the key stays in use.
void ProtectedStorage::keepKeyOwnerOnly() {
    struct stat info {};
    // The mask 077 picks the group and other bits: 0600 gives 0 and returns, 0640 gives 040 and
    // goes on.
    if (::stat(keyFile_.c_str(), &info) != 0 || (info.st_mode & 077) == 0)
        return;
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    const std::string what = "protected storage " + dataFile_.string() + ": the key " +
                             keyFile_.string() + " could be read by others (mode " + mode + ")";
    if (::chmod(keyFile_.c_str(), 0600) != 0)
        console::warning(what + " and cannot be made owner-only: " + errnoText(errno));
    else
        console::warning(what + "; it is owner-only (0600) again");
}

// Makes the key on the first save that needs one; later calls return at once. `key_` is set only
// after the file and its folder are flushed, so no data is sealed under a key that exists in
// memory alone.
bool ProtectedStorage::ensureKey(std::string& failure) {
    if (key_)
        return true;
    std::unique_ptr<unsigned char, SecureFree> key(
        static_cast<unsigned char*>(sodium_malloc(kKeyBytes)));
    if (!key) {
        failure = "no memory for the key";
        return false;
    }
    std::error_code ignored;
    fs::create_directories(directory_, ignored);
    crypto_secretbox_keygen(key.get());
    // `O_EXCL` makes this fail if another process created a key meanwhile, instead of overwriting
    // one that may already seal data. Giving 0600 at creation leaves no moment with a looser mode.
    FileDescriptor fd(
        ::open(keyFile_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        failure = "cannot create the key " + keyFile_.string() + ": " + errnoText(errno);
        return false;
    }
    bool ok = writeAll(fd.get(), key.get(), kKeyBytes) && ::fsync(fd.get()) == 0;
    int error = errno;
    if (!fd.close() && ok) {
        ok = false;
        error = errno;
    }
    // A failed key file is removed, since a partial one would block the next attempt through
    // `O_EXCL`.
    if (!ok || !syncDirectory(directory_)) {
        if (ok)
            error = errno;
        ::unlink(keyFile_.c_str());
        failure = "cannot write the key " + keyFile_.string() + ": " + errnoText(error);
        return false;
    }
    key_ = std::move(key);
    return true;
}

// Expects `mutex_` to be held, as `update()` does, because it may set `key_`.
bool ProtectedStorage::save(const Values& values, std::string& failure) {
    if (!ensureKey(failure))
        return false;
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : values)
        object[key] = valueJson(value);
    std::string plain;
    try {
        // Values were made valid text by `valueJson()`, so what can still be refused as bad UTF-8
        // here is a key.
        plain = object.dump();
    } catch (const nlohmann::json::exception&) {
        wipeTexts(object);
        failure = "keys must be UTF-8 text";
        return false;
    }
    wipeTexts(object);
    std::vector<unsigned char> sealed(kNonceBytes + kMacBytes + plain.size());
    // The key is reused across saves, so each needs a fresh random nonce: repeating one under the
    // same key would break the encryption. It is stored in front, where `load()` reads it back.
    randombytes_buf(sealed.data(), kNonceBytes);
    crypto_secretbox_easy(sealed.data() + kNonceBytes,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                          sealed.data(), key_.get());
    sodium_memzero(plain.data(), plain.size());
    return replaceFile(dataFile_, sealed, failure);
}

// `key` is used just for the log line, so keys must not carry secrets themselves. The lock is held
// through the disk write, which means readers wait for a save in progress.
bool ProtectedStorage::update(std::string_view key, const std::function<void(Values&)>& change) {
    std::string failure;
    bool saved = false;
    {
        std::lock_guard lock(mutex_);
        Values next = values_;
        change(next);
        saved = writable_ && save(next, failure);
        // The copy is kept when it was saved or when the store is memory-only; in the latter case
        // the result is still false and nothing is logged. After a failed save the copy is wiped
        // and the old map stays. The map that is given up is overwritten in both branches.
        if (!writable_ || saved) {
            for (auto& entry : values_)
                sodium_memzero(entry.second.data(), entry.second.size());
            values_ = std::move(next);
        } else {
            for (auto& entry : next)
                sodium_memzero(entry.second.data(), entry.second.size());
        }
    }
    if (!failure.empty())
        console::error("protected storage " + dataFile_.string() + ": cannot save \"" +
                       std::string(key) + "\" (" + failure + ")");
    return saved;
}

bool ProtectedStorage::set(std::string_view key, std::string_view value) {
    return update(key, [&](Values& values) { values.insert_or_assign(std::string(key), value); });
}

// Removing a missing key still saves the unchanged map, so it returns true if that write succeeds.
bool ProtectedStorage::remove(std::string_view key) {
    return update(key, [&](Values& values) {
        // The transparent comparator lets `find` take the view without building a string; erasing
        // goes through the iterator it returns.
        if (auto found = values.find(key); found != values.end())
            values.erase(found);
    });
}

// Hands out a copy made under the lock, so a later `update()` cannot change or wipe it beneath the
// caller.
std::optional<std::string> ProtectedStorage::get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

bool ProtectedStorage::has(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

// The order comes from the map, which sorts keys by their bytes.
std::vector<std::string> ProtectedStorage::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& entry : values_)
        out.push_back(entry.first);
    return out;
}

}  // namespace engine
