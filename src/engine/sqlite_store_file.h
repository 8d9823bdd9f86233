#pragma once
// How the desktop's small SQLite stores open their file: checked whole, in WAL mode with full
// sync, the schema applied; a file that is damaged is moved aside and a fresh one made, and
// when no file can be used the store keeps its data in memory for the session. For the stores'
// own .cpp files only; game code never sees SQLite.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "engine/console.h"
#include "engine/file_quarantine.h"
#include "engine/sqlite_support.h"

namespace engine::sqlite {

// Prepares a statement; the error when the schema does not fit it counts as a bad file.
inline bool prepare(sqlite3* db, const char* sql, StatementHandle& out, OpenError& error) {
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    if (code != SQLITE_OK) {
        error = sqliteError(db, code);
        return false;
    }
    return true;
}

// Runs SQL, keeping the first value of the first row it answers in `firstValue` (if given).
inline std::optional<OpenError> exec(sqlite3* db, const char* sql, std::string* firstValue) {
    char* message = nullptr;
    auto keep = [](void* into, int columns, char** values, char**) {
        auto* text = static_cast<std::string*>(into);
        if (text != nullptr && text->empty() && columns > 0 && values[0] != nullptr)
            *text = values[0];
        return 0;
    };
    const int result = sqlite3_exec(db, sql, keep, firstValue, &message);
    if (result == SQLITE_OK)
        return std::nullopt;
    OpenError error{!isEnvironmentFailure(result),
                    message != nullptr ? message : sqlite3_errstr(result)};
    sqlite3_free(message);
    return error;
}

// The database at `location` (a path, or ":memory:"), checked whole, in WAL mode with full
// sync and with `schema` applied. It keeps the -wal file when closed, so that a file its owner
// then rejects moves aside whole; the owner clears that once it has accepted the file.
inline std::variant<DatabaseHandle, OpenError> openCheckedDatabase(const std::string& location,
                                                                   const char* schema,
                                                                   int busyTimeoutMs) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(location.c_str(), &raw,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DatabaseHandle db(raw);
    if (code != SQLITE_OK)
        return sqliteError(db.get(), code);
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), busyTimeoutMs);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string check;
    if (auto error = exec(db.get(), "PRAGMA quick_check", &check))
        return std::move(*error);
    if (check != "ok")
        return OpenError{true, "integrity check failed: " + check.substr(0, 200)};
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", schema}) {
        if (auto error = exec(db.get(), sql, nullptr))
            return std::move(*error);
    }
    return db;
}

// A store's connection, or why it could not be made.
template <class Connection>
struct Opened {
    std::unique_ptr<Connection> connection;
    OpenError error;
};

// What opening a store's file gave: the connection (in memory when no file could be used) and
// whether it is the file's.
template <class Connection>
struct StoreFile {
    std::unique_ptr<Connection> connection;
    bool persistent = false;
};

// Opens the store file `file` with `open` (location → Opened<Connection>). A symbolic link in
// its place, a file that cannot be opened, or a damaged one that cannot be moved aside or
// replaced leaves the store in memory; a damaged one is moved aside and a fresh file made. Each
// of these is one error line naming `owner` and ending with `memoryOnly` where the data stays
// in memory.
template <class Connection, class Open>
StoreFile<Connection> openStoreFile(const std::filesystem::path& file, const std::string& owner,
                                    const std::string& memoryOnly, Open open) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);  // failures show below
    const std::string name = owner + " " + file.string();
    auto inMemory = [&] { return StoreFile<Connection>{open(":memory:").connection, false}; };

    if (setStoreLinksAside(file, owner) == engine::LinkCheck::Stuck)
        return inMemory();
    Opened<Connection> first = isEmptyFile(file)
                                   ? Opened<Connection>{nullptr, {true, "the file is empty"}}
                                   : open(file.string());
    if (first.connection)
        return {std::move(first.connection), true};
    if (!first.error.fileIsBad) {
        console::error(name + " cannot be opened (" + first.error.reason + ")" + memoryOnly);
        return inMemory();
    }
    const std::string bad = name + " cannot be used as a store (" + first.error.reason + ")";
    const QuarantineResult aside = quarantineFile(file, {"-wal", "-shm"});
    if (!aside.movedTo) {
        console::error(bad + " and cannot be moved aside (" + aside.failure + ")" + memoryOnly);
        return inMemory();
    }
    const std::string moved = bad + "; moved it aside to " + aside.movedTo->string();
    Opened<Connection> fresh = open(file.string());
    if (!fresh.connection) {
        console::error(moved + ", but a fresh store cannot be made (" + fresh.error.reason + ")" +
                       memoryOnly);
        return inMemory();
    }
    console::error(moved + " and started a fresh store");
    return {std::move(fresh.connection), true};
}

}  // namespace engine::sqlite
