/*
 * Keeps preferences, whole numbers or texts under text keys, in a SQLite table and in a map that
 * mirrors it in memory. The constructor checks the database and loads the map; after that, reads
 * are answered from the map alone, under a shared lock. A write goes to SQLite first and reaches
 * the map only if that did not fail, with writeMutex_ taken before mirrorMutex_. A database judged
 * bad is moved aside and a fresh one made; without a connection the map serves the session alone,
 * and writes to it return false.
 */
#include "engine/preference_store.h"

#include <sqlite3.h>
#include <strings.h>

#include <optional>
#include <system_error>

#include "engine/console.h"
#include "engine/file_quarantine.h"
#include "engine/no_follow.h"
#include "engine/sqlite_support.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

using namespace engine::sqlite;

// checkSchema() tests for this very layout. Changing one without the other would make it reject
// the tables created here, and the constructor would then move good files aside.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
    "WITHOUT ROWID";
// How long a statement waits for another connection's lock before it fails as busy: two seconds,
// during which the calling thread is blocked.
constexpr int kBusyTimeoutMs = 2000;

// The first findings of an integrity check, as one short line.
std::string oneLine(const std::vector<std::string>& findings) {
    std::string line;
    // Taken by value, since the heading is cut from the copy and the caller's list stays as it
    // was.
    for (std::string finding : findings) {
        if (finding.starts_with("*** in database")) {  // a heading, then the findings
            const auto end = finding.find('\n');
            // "*** in database main ***\nPage 3 is never used" becomes "Page 3 is never used"; a
            // heading with no line break after it leaves nothing and is skipped below.
            finding.erase(0, end == std::string::npos ? finding.size() : end + 1);
        }
        if (finding.empty())
            continue;
        line += (line.empty() ? "" : "; ") + finding;
        // Tested after appending, so the finding that passes 200 characters is kept whole and the
        // later ones are dropped.
        if (line.size() > 200)
            break;
    }
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return line.empty() ? "no findings" : line;
}

// On failure the handle is empty and `code` tells why, so callers test `code` before they step the
// statement.
StatementHandle prepare(sqlite3* db, const char* sql, int& code) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return StatementHandle(raw);
}

// Runs a statement to the end, collecting the first column of each row.
std::optional<OpenError> run(sqlite3* db, const char* sql, std::vector<std::string>* rows) {
    int code = SQLITE_OK;
    StatementHandle statement = prepare(db, sql, code);
    if (code != SQLITE_OK)
        return sqliteError(db, code);
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (rows)
            rows->push_back(columnText(statement.get(), 0));
    }
    if (code != SQLITE_DONE)
        return sqliteError(db, code);
    return std::nullopt;
}

// The table must be exactly the one this store creates: two columns, a text primary key, an
// untyped value (so integers and texts keep their type) and no rowid. No table yet is fine.
std::optional<OpenError> checkSchema(sqlite3* db) {
    int code = SQLITE_OK;
    StatementHandle info = prepare(db, "PRAGMA table_info(preferences)", code);
    if (code != SQLITE_OK)
        return sqliteError(db, code);
    struct Column {
        std::string name, type;
        int notNull, primaryKey;
    };
    std::vector<Column> columns;
    while ((code = sqlite3_step(info.get())) == SQLITE_ROW) {
        // Columns of table_info: 1 is the name, 2 the declared type, 3 the NOT NULL flag and 5 the
        // column's place in the primary key, counted from 1, or 0 outside it.
        columns.push_back({columnText(info.get(), 1), columnText(info.get(), 2),
                           sqlite3_column_int(info.get(), 3), sqlite3_column_int(info.get(), 5)});
    }
    if (code != SQLITE_DONE)
        return sqliteError(db, code);
    // table_info gives no rows, rather than an error, for a table that does not exist; openStore()
    // creates it later.
    if (columns.empty())
        return std::nullopt;
    // The `true` is fileIsBad, which sends the constructor on to move the file aside.
    const OpenError wrong{true, "the preferences table has the wrong layout"};
    if (columns.size() != 2)
        return wrong;
    const Column& key = columns[0];
    const Column& value = columns[1];
    if (key.name != "key" || strcasecmp(key.type.c_str(), "TEXT") != 0 || !key.notNull ||
        key.primaryKey != 1 || value.name != "value" || !value.type.empty() || !value.notNull ||
        value.primaryKey != 0)
        return wrong;
    // Only compiled, never stepped: a WITHOUT ROWID table has no such column, so here the failure
    // to prepare is the good outcome and success means the wrong kind of table.
    StatementHandle rowid = prepare(db, "SELECT rowid FROM preferences", code);
    if (code == SQLITE_OK)
        return OpenError{true, "the preferences table is not WITHOUT ROWID"};
    return std::nullopt;
}

}  // namespace

namespace detail {

// Members are destroyed in reverse order, so both statements are finalized before the database
// they belong to is closed. Keep `db` first.
struct PreferenceConnection {
    DatabaseHandle db;
    StatementHandle upsert;
    StatementHandle erase;
};

}  // namespace detail

namespace {

using Mirror = std::map<std::string, PreferenceStore::Value, std::less<>>;

// A null connection means the open failed, and only then does `error` count. Warnings can
// accompany either outcome.
struct Opened {
    std::unique_ptr<detail::PreferenceConnection> connection;
    OpenError error;
    std::vector<std::string> warnings;
};

// Fills `mirror` only on full success; after a failure it is as the caller passed it, so the
// constructor can call this twice with the same map.
Opened openStore(const fs::path& file, Mirror& mirror) {
    Opened out;
    auto fail = [&out](OpenError error) {
        out.error = std::move(error);
        return std::move(out);
    };

    sqlite3* raw = nullptr;
    int code =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Wrapped before the code is checked, because SQLite usually hands out a connection even when
    // opening fails; it must be closed, and it holds the error message.
    DatabaseHandle db(raw);
    if (code != SQLITE_OK)
        return fail(sqliteError(db.get(), code));
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // Closing the last connection checkpoints and deletes the -wal file, even for a file that is
    // then rejected; keep it until the file is accepted so that a rejected set moves aside whole.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::vector<std::string> check;
    if (auto error = run(db.get(), "PRAGMA quick_check", &check))
        return fail(std::move(*error));
    // A sound database answers with the single row "ok"; anything else is a list of findings.
    if (check.size() != 1 || check[0] != "ok")
        return fail({true, "integrity check failed: " + oneLine(check)});

    // Judge the file before changing it, so a file moved aside is kept exactly as found.
    if (auto error = checkSchema(db.get()))
        return fail(std::move(*error));

    std::vector<std::string> mode;
    if (auto error = run(db.get(), "PRAGMA journal_mode=WAL", &mode))
        return fail(std::move(*error));
    if (mode.empty() || strcasecmp(mode[0].c_str(), "wal") != 0)
        out.warnings.push_back("preference store " + file.string() +
                               " cannot use write-ahead logging; journal mode is " +
                               (mode.empty() ? "unknown" : mode[0]));
    if (auto error = run(db.get(), "PRAGMA synchronous=FULL", nullptr))
        return fail(std::move(*error));
    // Removed values (a secret moved to protected storage, say) are overwritten, not left in
    // free pages.
    if (auto error = run(db.get(), "PRAGMA secure_delete=ON", nullptr))
        return fail(std::move(*error));
    if (auto error = run(db.get(), kCreateTable, nullptr))
        return fail(std::move(*error));

    // Declared after `db` so that an early return finalizes the statements before the connection
    // closes.
    auto connection = std::make_unique<detail::PreferenceConnection>();
    // The parameter numbers are those runWrite() binds: ?1 the key, ?2 the value. A key already
    // present has its value replaced, even by one of the other type.
    connection->upsert = prepare(db.get(),
                                 "INSERT INTO preferences(key, value) VALUES(?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                 code);
    if (code != SQLITE_OK)
        return fail(sqliteError(db.get(), code));
    connection->erase = prepare(db.get(), "DELETE FROM preferences WHERE key = ?1", code);
    if (code != SQLITE_OK)
        return fail(sqliteError(db.get(), code));

    StatementHandle select = prepare(db.get(), "SELECT key, value FROM preferences", code);
    if (code != SQLITE_OK)
        return fail(sqliteError(db.get(), code));
    Mirror loaded;
    int ignored = 0;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key = columnText(select.get(), 0);
        // The value column has no declared type, so SQLite keeps each value's own: a stored 5
        // comes back as an integer, a stored "5" as text.
        switch (sqlite3_column_type(select.get(), 1)) {
            case SQLITE_INTEGER:
                loaded.insert_or_assign(std::move(key), sqlite3_column_int64(select.get(), 1));
                break;
            case SQLITE_TEXT:
                loaded.insert_or_assign(std::move(key), columnText(select.get(), 1));
                break;
            default:
                // A fraction such as 1.5 or a blob stays in the table but not in the mirror, so
                // has() denies it until a write replaces it.
                ++ignored;
                break;
        }
    }
    // The loop also ends on a read error; a half-read table is refused rather than taken as the
    // whole.
    if (code != SQLITE_DONE)
        return fail(sqliteError(db.get(), code));
    if (ignored > 0)
        out.warnings.push_back("preference store " + file.string() + ": ignored " +
                               std::to_string(ignored) +
                               " entries that are neither whole numbers nor texts");

    select.reset();
    // Nor is the log folded into the file when the store closes: every commit is already on disk
    // (synchronous=FULL), so a checkpoint at close would only sync the log and the file once more
    // as the game quits. The next open reads the log; SQLite's automatic checkpoint, run by a
    // commit once the log passes 1000 pages, keeps it short.
    connection->db = std::move(db);
    out.connection = std::move(connection);
    mirror = std::move(loaded);
    return out;
}

}  // namespace

PreferenceStore::PreferenceStore(const fs::path& dataDirectory)
    : file_(dataDirectory / "prefs.sqlite3") {
    std::error_code ignored;
    fs::create_directories(dataDirectory, ignored);  // a failure shows up when opening

    const std::string name = "preference store " + file_.string();
    const std::string memoryOnly = "; keeping preferences in memory for this session";
    // Returning here leaves the connection null and the mirror empty, so the store works in memory
    // only.
    if (setStoreLinksAside(file_, "preference store") == LinkCheck::Stuck)
        return;
    // SQLite would accept a zero-byte file as a new, empty database. Here it counts as bad and is
    // moved aside and reported like a damaged one.
    Opened first = isEmptyFile(file_) ? Opened{nullptr, {true, "the file is empty"}, {}}
                                      : openStore(file_, mirror_);
    for (const std::string& warning : first.warnings)
        console::warning(warning);
    if (first.connection) {
        connection_ = std::move(first.connection);
        return;
    }
    // When the contents are not to blame, the file stays where it is and can be tried again in a
    // later session.
    if (!first.error.fileIsBad) {
        console::error(name + " cannot be opened (" + first.error.reason + ")" + memoryOnly);
        return;
    }

    const std::string bad = name + " cannot be used as a store (" + first.error.reason + ")";
    // The failed open has closed its connection by now. The -wal file goes along because it can
    // hold commits not yet in the main file, and must not be left beside the fresh one.
    QuarantineResult aside = quarantineFile(file_, {"-wal", "-shm"});
    if (!aside.movedTo) {
        console::error(bad + " and cannot be moved aside (" + aside.failure + ")" + memoryOnly);
        return;
    }
    const std::string moved = bad + "; moved it aside to " + aside.movedTo->string();
    Opened fresh = openStore(file_, mirror_);
    if (!fresh.connection) {
        console::error(moved + ", but a fresh store cannot be made (" + fresh.error.reason + ")" +
                       memoryOnly);
        return;
    }
    connection_ = std::move(fresh.connection);
    console::error(moved + " and started a fresh store");
}

// Defined here because destroying the connection needs the full PreferenceConnection type.
PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::persistent() const {
    return connection_ != nullptr;  // settled by the constructor, never changed after
}

bool PreferenceStore::has(std::string_view key) const {
    std::shared_lock lock(mirrorMutex_);
    return mirror_.find(key) != mirror_.end();
}

// A value of the other type counts as missing: the text "5" is not parsed but gives the fallback.
std::int64_t PreferenceStore::getInt(std::string_view key, std::int64_t fallback) const {
    std::shared_lock lock(mirrorMutex_);
    auto found = mirror_.find(key);
    if (found == mirror_.end())
        return fallback;
    const auto* value = std::get_if<std::int64_t>(&found->second);
    return value ? *value : fallback;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view fallback) const {
    std::shared_lock lock(mirrorMutex_);
    auto found = mirror_.find(key);
    if (found == mirror_.end())
        return std::string(fallback);
    // The text is copied while the lock is held; a reference could dangle once a writer replaces
    // the entry.
    const auto* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string(fallback);
}

std::optional<PreferenceStore::Value> PreferenceStore::get(std::string_view key) const {
    std::shared_lock lock(mirrorMutex_);
    auto found = mirror_.find(key);
    if (found == mirror_.end())
        return std::nullopt;
    return found->second;
}

// True only when the value reached the database. Without a connection the result is false, though
// getInt() will return the new value.
bool PreferenceStore::setInt(std::string_view key, std::int64_t value) {
    return store(key, value);
}

bool PreferenceStore::setString(std::string_view key, std::string_view value) {
    return store(key, std::string(value));
}

namespace {

// Binds the key (and the value, for an upsert), runs the statement and returns what failed,
// empty when the write is committed.
std::string runWrite(sqlite3* db, sqlite3_stmt* statement, std::string_view key,
                     const PreferenceStore::Value* value) {
    // The prepared statements are shared by successive writes, and SQLite refuses new bindings on
    // one that was stepped and not reset, so each use is scoped.
    StatementUse use(statement);
    int code = bindText(statement, 1, key);
    // A null value means the erase statement, which has only the key to bind.
    if (code == SQLITE_OK && value != nullptr) {
        if (const auto* number = std::get_if<std::int64_t>(value))
            code = sqlite3_bind_int64(statement, 2, *number);
        else
            code = bindText(statement, 2, std::get<std::string>(*value));
    }
    if (code == SQLITE_OK)
        code = sqlite3_step(statement);
    // Neither statement yields rows, so DONE is the only success; deleting an absent key gives it
    // too. Inside setAll()'s transaction it means only that the statement ran, and COMMIT decides.
    return code == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(db));
}

}  // namespace

bool PreferenceStore::store(std::string_view key, Value value) {
    std::string failure;
    bool saved = false;
    {
        // Held over both the database and the mirror, so two writers of one key leave the same
        // winner in each.
        std::lock_guard write(writeMutex_);
        if (connection_)
            failure = runWrite(connection_->db.get(), connection_->upsert.get(), key, &value);
        saved = connection_ && failure.empty();
        if (failure.empty()) {
            // Taken only now, so readers are not held up while SQLite writes to disk.
            std::unique_lock mirror(mirrorMutex_);
            mirror_.insert_or_assign(std::string(key), std::move(value));
        }
    }
    if (!failure.empty())
        console::error("preference store " + file_.string() + ": cannot save \"" +
                       std::string(key) + "\" (" + failure + ")");
    return saved;
}

// Removing a key that is not there succeeds, and returns true if there is a connection.
bool PreferenceStore::remove(std::string_view key) {
    std::string failure;
    bool saved = false;
    {
        std::lock_guard write(writeMutex_);
        if (connection_)
            failure = runWrite(connection_->db.get(), connection_->erase.get(), key, nullptr);
        saved = connection_ && failure.empty();
        if (failure.empty()) {
            std::unique_lock mirror(mirrorMutex_);
            if (auto found = mirror_.find(key); found != mirror_.end())
                mirror_.erase(found);
        }
    }
    if (!failure.empty())
        console::error("preference store " + file_.string() + ": cannot remove \"" +
                       std::string(key) + "\" (" + failure + ")");
    return saved;
}

// All or nothing: the mirror changes only after COMMIT. If a key occurs twice, the later value
// wins in both places.
bool PreferenceStore::setAll(const std::vector<std::pair<std::string, Value>>& values) {
    if (values.empty())
        return connection_ != nullptr;
    std::string failure;
    bool saved = false;
    {
        std::lock_guard write(writeMutex_);
        if (connection_) {
            sqlite3* db = connection_->db.get();
            char* message = nullptr;
            // IMMEDIATE takes the write lock at the start, so a database busy elsewhere fails
            // here, before any value is written.
            if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, &message) != SQLITE_OK) {
                failure = message != nullptr ? message : sqlite3_errmsg(db);
                sqlite3_free(message);
            }
            for (const auto& [key, value] : values) {
                if (!failure.empty())
                    break;
                // Not store(), which would lock writeMutex_ a second time and change the mirror
                // before the commit.
                failure = runWrite(db, connection_->upsert.get(), key, &value);
                if (!failure.empty())
                    failure = "\"" + key + "\": " + failure;
            }
            if (failure.empty() &&
                sqlite3_exec(db, "COMMIT", nullptr, nullptr, &message) != SQLITE_OK) {
                failure = message != nullptr ? message : sqlite3_errmsg(db);
                sqlite3_free(message);
            }
            // Whatever failed, nothing of the transaction stays (a no-op when none is open).
            if (!failure.empty() && !sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        saved = connection_ && failure.empty();
        if (failure.empty()) {
            // One lock for the whole batch, so entries() sees all of the new values or none.
            std::unique_lock mirror(mirrorMutex_);
            for (const auto& [key, value] : values)
                mirror_.insert_or_assign(key, value);
        }
    }
    if (!failure.empty())
        console::error("preference store " + file_.string() + ": cannot save " +
                       std::to_string(values.size()) + " values together (" + failure +
                       "); none of them changed");
    return saved;
}

// A snapshot in key order, as the map sorts it; later writes do not alter it.
std::vector<std::pair<std::string, PreferenceStore::Value>> PreferenceStore::entries() const {
    std::shared_lock lock(mirrorMutex_);
    return {mirror_.begin(), mirror_.end()};
}

}  // namespace engine
