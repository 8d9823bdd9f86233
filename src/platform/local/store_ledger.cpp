#include "platform/local/store_ledger.h"

#include <sqlite3.h>

#include <optional>
#include <system_error>

#include "engine/console.h"
#include "engine/file_quarantine.h"
#include "engine/no_follow.h"
#include "engine/sqlite_support.h"

namespace platform::local {
namespace fs = std::filesystem;

namespace {

using namespace engine::sqlite;

constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS unfinished(transaction_id TEXT PRIMARY KEY NOT NULL, "
    "product TEXT NOT NULL, non_consumable INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS owned(product TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID;";

}  // namespace

namespace detail {

struct LedgerConnection {
    DatabaseHandle db;
    StatementHandle insertUnfinished;
    StatementHandle selectOne;
    StatementHandle deleteUnfinished;
    StatementHandle insertOwned;
    StatementHandle selectUnfinished;
    StatementHandle selectOwned;
};

}  // namespace detail

namespace {

struct Opened {
    std::unique_ptr<detail::LedgerConnection> connection;
    OpenError error;
};

bool prepare(sqlite3* db, const char* sql, StatementHandle& out, OpenError& error) {
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    if (code != SQLITE_OK) {
        error = sqliteError(db, code);
        return false;
    }
    return true;
}

std::optional<OpenError> exec(sqlite3* db, const char* sql, std::string* firstValue) {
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

Opened openStore(const std::string& location) {
    Opened out;
    auto fail = [&out](OpenError error) {
        out.error = std::move(error);
        out.connection.reset();
        return std::move(out);
    };
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(location.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr);
    DatabaseHandle db(raw);
    if (code != SQLITE_OK)
        return fail(sqliteError(db.get(), code));
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // Keep the -wal file of a file that is then rejected, so the set moves aside whole.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::string check;
    if (auto error = exec(db.get(), "PRAGMA quick_check", &check))
        return fail(std::move(*error));
    if (check != "ok")
        return fail({true, "integrity check failed: " + check.substr(0, 200)});
    if (auto error = exec(db.get(), "PRAGMA journal_mode=WAL", nullptr))
        return fail(std::move(*error));
    if (auto error = exec(db.get(), "PRAGMA synchronous=FULL", nullptr))
        return fail(std::move(*error));
    if (auto error = exec(db.get(), kSchema, nullptr))
        return fail(std::move(*error));

    auto connection = std::make_unique<detail::LedgerConnection>();
    OpenError error;
    // A table of the same name with other columns fails here, and the file is not ours.
    if (!prepare(db.get(),
                 "INSERT INTO unfinished(transaction_id, product, non_consumable) "
                 "VALUES(?1, ?2, ?3)",
                 connection->insertUnfinished, error) ||
        !prepare(db.get(),
                 "SELECT product, non_consumable FROM unfinished WHERE transaction_id = ?1",
                 connection->selectOne, error) ||
        !prepare(db.get(), "DELETE FROM unfinished WHERE transaction_id = ?1",
                 connection->deleteUnfinished, error) ||
        !prepare(db.get(), "INSERT OR IGNORE INTO owned(product) VALUES(?1)",
                 connection->insertOwned, error) ||
        !prepare(db.get(),
                 "SELECT transaction_id, product, non_consumable FROM unfinished ORDER BY rowid",
                 connection->selectUnfinished, error) ||
        !prepare(db.get(), "SELECT product FROM owned", connection->selectOwned, error))
        return fail(std::move(error));
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    connection->db = std::move(db);
    out.connection = std::move(connection);
    return out;
}

void logWriteFailure(sqlite3* db, const std::string& what) {
    engine::console::error("store: cannot keep " + what + " (" + sqlite3_errmsg(db) + ")");
}

}  // namespace

StoreLedger::StoreLedger(const fs::path& dataDirectory) {
    std::error_code ignored;
    fs::create_directories(dataDirectory, ignored);  // a failure shows up when opening
    const fs::path file = dataDirectory / kFileName;
    const std::string name = "store " + file.string();
    const std::string memoryOnly = "; keeping purchases in memory for this session";
    auto inMemory = [this] { db_ = openStore(":memory:").connection; };

    if (setStoreLinksAside(file, "store") == engine::LinkCheck::Stuck) {
        inMemory();
        return;
    }
    Opened first =
        isEmptyFile(file) ? Opened{nullptr, {true, "the file is empty"}} : openStore(file.string());
    if (first.connection) {
        db_ = std::move(first.connection);
        persistent_ = true;
        return;
    }
    if (!first.error.fileIsBad) {
        engine::console::error(name + " cannot be opened (" + first.error.reason + ")" +
                               memoryOnly);
        inMemory();
        return;
    }
    const std::string bad = name + " cannot be used as a store (" + first.error.reason + ")";
    const engine::QuarantineResult aside = engine::quarantineFile(file, {"-wal", "-shm"});
    if (!aside.movedTo) {
        engine::console::error(bad + " and cannot be moved aside (" + aside.failure + ")" +
                               memoryOnly);
        inMemory();
        return;
    }
    const std::string moved = bad + "; moved it aside to " + aside.movedTo->string();
    Opened fresh = openStore(file.string());
    if (!fresh.connection) {
        engine::console::error(moved + ", but a fresh store cannot be made (" + fresh.error.reason +
                               ")" + memoryOnly);
        inMemory();
        return;
    }
    db_ = std::move(fresh.connection);
    persistent_ = true;
    engine::console::error(moved + " and started a fresh store");
}

StoreLedger::~StoreLedger() = default;

bool StoreLedger::addUnfinished(const UnfinishedPurchase& purchase) {
    if (!db_)
        return false;
    StatementUse use(db_->insertUnfinished.get());
    bindText(use.get(), 1, purchase.transactionId);
    bindText(use.get(), 2, purchase.productId);
    sqlite3_bind_int(use.get(), 3, purchase.nonConsumable ? 1 : 0);
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
        logWriteFailure(db_->db.get(), "the purchase of \"" + purchase.productId + "\"");
        return false;
    }
    return true;
}

bool StoreLedger::finish(const std::string& transactionId) {
    if (!db_)
        return false;
    sqlite3* db = db_->db.get();
    std::string product;
    bool owns = false;
    {
        StatementUse use(db_->selectOne.get());
        bindText(use.get(), 1, transactionId);
        if (sqlite3_step(use.get()) != SQLITE_ROW)
            return false;
        product = columnText(use.get(), 0);
        owns = sqlite3_column_int(use.get(), 1) != 0;
    }
    bool ok = !exec(db, "BEGIN IMMEDIATE", nullptr).has_value();
    if (ok) {
        StatementUse use(db_->deleteUnfinished.get());
        bindText(use.get(), 1, transactionId);
        ok = sqlite3_step(use.get()) == SQLITE_DONE;
    }
    if (ok && owns) {
        StatementUse use(db_->insertOwned.get());
        bindText(use.get(), 1, product);
        ok = sqlite3_step(use.get()) == SQLITE_DONE;
    }
    if (ok)
        ok = !exec(db, "COMMIT", nullptr).has_value();
    if (!ok) {
        logWriteFailure(db, "the end of transaction \"" + transactionId + "\"");
        if (!sqlite3_get_autocommit(db))
            exec(db, "ROLLBACK", nullptr);
    }
    return ok;
}

std::vector<UnfinishedPurchase> StoreLedger::unfinished() const {
    std::vector<UnfinishedPurchase> out;
    if (!db_)
        return out;
    StatementUse use(db_->selectUnfinished.get());
    while (sqlite3_step(use.get()) == SQLITE_ROW)
        out.push_back({columnText(use.get(), 0), columnText(use.get(), 1),
                       sqlite3_column_int(use.get(), 2) != 0});
    return out;
}

std::set<std::string, std::less<>> StoreLedger::owned() const {
    std::set<std::string, std::less<>> out;
    if (!db_)
        return out;
    StatementUse use(db_->selectOwned.get());
    while (sqlite3_step(use.get()) == SQLITE_ROW)
        out.insert(columnText(use.get(), 0));
    return out;
}

}  // namespace platform::local
