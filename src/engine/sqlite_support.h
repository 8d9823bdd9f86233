#pragma once
// What the game's SQLite stores share: owning handles, statement reuse, text binding and the
// rule that tells a damaged file from a failing machine. For the stores' own .cpp files only;
// game code never sees SQLite.

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/no_follow.h"

namespace engine::sqlite {

struct DatabaseCloser {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Resets a cached statement and drops its bindings when a use of it ends.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return statement_; }

  private:
    sqlite3_stmt* statement_;
};

inline int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A null pointer would bind SQL NULL, so an empty view always points at "".
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_STATIC, SQLITE_UTF8);
}

inline std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int length = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<std::size_t>(length)) : std::string();
}

// Failures that say nothing about the file's contents: the file is left where it is.
inline bool isEnvironmentFailure(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_INTERRUPT:
        case SQLITE_PROTOCOL:
        case SQLITE_AUTH:
            return true;
        default:
            return false;
    }
}

// Why a store could not be opened, and whether the file itself is to blame.
struct OpenError {
    bool fileIsBad = false;
    std::string reason;
};

// Moves aside a symbolic link in place of a store file or of the -wal, -shm and -journal files
// SQLite makes beside it: SQLite follows a link to the main file and makes its side files beside
// the target.
inline LinkCheck setStoreLinksAside(const std::filesystem::path& file, std::string_view owner) {
    return setLinksAside(file, {"-wal", "-shm", "-journal"}, owner);
}

// A store file of 0 bytes. SQLite would take it for a new database and silently start fresh,
// but a store that was ever opened has its header: an empty one lost its contents (a copy cut
// short, a disk that dropped it) and is damage to keep aside.
inline bool isEmptyFile(const std::filesystem::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

inline OpenError sqliteError(sqlite3* db, int code) {
    return {!isEnvironmentFailure(code), db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

}  // namespace engine::sqlite
