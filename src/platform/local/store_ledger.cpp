/*
 * Keeps the desktop store's purchase records in two SQLite tables, one for transactions still open
 * and one for products owned for good. Opening checks the database and prepares every statement
 * once; the methods then bind, step and read those shared statements through short-lived uses. A
 * purchase enters through addUnfinished and leaves through finish, which deletes its row and, for
 * a non-consumable, adds the product to the owned table in the same transaction. Without a
 * connection, writes return false and reads return empty results.
 */
#include "platform/local/store_ledger.h"

#include <sqlite3.h>

#include <optional>
#include <system_error>
#include <variant>

#include "engine/console.h"
#include "engine/sqlite_store_file.h"

namespace platform::local {
namespace fs = std::filesystem;

namespace {

using namespace engine::sqlite;

constexpr int kBusyTimeoutMs = 2000;

// The unfinished table keeps SQLite's implicit rowid because its key is text, and the listing
// sorts by that rowid to give the oldest first. Declaring it WITHOUT ROWID like the owned table
// would break that query.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS unfinished(transaction_id TEXT PRIMARY KEY NOT NULL, "
    "product TEXT NOT NULL, non_consumable INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS owned(product TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID;";

}  // namespace

namespace detail {

// Members are destroyed in reverse order, so the statements go before the database handle they
// were prepared on. Keep db declared first.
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

using Opened = engine::sqlite::Opened<detail::LedgerConnection>;

// Turns a location into a ready connection or an error, never both: any failure drops the
// half-built connection.
Opened openStore(const std::string& location) {
    Opened out;
    auto fail = [&out](OpenError error) {
        out.error = std::move(error);
        out.connection.reset();
        return std::move(out);
    };
    auto checked = openCheckedDatabase(location, kSchema, kBusyTimeoutMs);
    if (auto* error = std::get_if<OpenError>(&checked))
        return fail(std::move(*error));
    DatabaseHandle db = std::move(std::get<DatabaseHandle>(checked));

    // Declared after db, so an early return destroys the prepared statements before the database
    // closes.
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
    // The log stays unfolded at close too: each commit is on disk already (synchronous=FULL),
    // and a checkpoint would sync the log and the file once more as the game quits.
    connection->db = std::move(db);
    out.connection = std::move(connection);
    return out;
}

void logWriteFailure(sqlite3* db, const std::string& what) {
    engine::console::error("store: cannot keep " + what + " (" + sqlite3_errmsg(db) + ")");
}

}  // namespace

StoreLedger::StoreLedger(const fs::path& dataDirectory) {
    // The opener is passed as a function, so openStoreFile decides which location it is tried on.
    auto opened = openStoreFile<detail::LedgerConnection>(
        dataDirectory / kFileName, "store", "; keeping purchases in memory for this session",
        &openStore);
    db_ = std::move(opened.connection);
    persistent_ = opened.persistent;
}

StoreLedger::~StoreLedger() = default;

bool StoreLedger::addUnfinished(const UnfinishedPurchase& purchase) {
    if (!db_)
        return false;
    StatementUse use(db_->insertUnfinished.get());
    bindText(use.get(), 1, purchase.transactionId);
    bindText(use.get(), 2, purchase.productId);
    sqlite3_bind_int(use.get(), 3, purchase.nonConsumable ? 1 : 0);
    // A transaction id that is already listed violates the primary key, so the step fails, the
    // first row stays as it was and the caller gets false.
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
        // The inner block ends this read before the transaction below begins; the product and its
        // kind are copied out because the row is deleted next.
        StatementUse use(db_->selectOne.get());
        bindText(use.get(), 1, transactionId);
        // An id that is not listed, such as one finished earlier, returns false without an error
        // line.
        if (sqlite3_step(use.get()) != SQLITE_ROW)
            return false;
        product = columnText(use.get(), 0);
        owns = sqlite3_column_int(use.get(), 1) != 0;
    }
    // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
    // halfway through the two changes.
    bool ok = !exec(db, "BEGIN IMMEDIATE", nullptr).has_value();
    if (ok) {
        StatementUse use(db_->deleteUnfinished.get());
        bindText(use.get(), 1, transactionId);
        ok = sqlite3_step(use.get()) == SQLITE_DONE;
    }
    // A product that is already owned is ignored by the insert and still counts as success, so the
    // transaction can end.
    if (ok && owns) {
        StatementUse use(db_->insertOwned.get());
        bindText(use.get(), 1, product);
        ok = sqlite3_step(use.get()) == SQLITE_DONE;
    }
    if (ok)
        ok = !exec(db, "COMMIT", nullptr).has_value();
    if (!ok) {
        // Logged before the rollback, which would replace the connection's last error message.
        logWriteFailure(db, "the end of transaction \"" + transactionId + "\"");
        // Autocommit is on when no transaction is open, either because BEGIN failed or because
        // SQLite has already rolled back; a ROLLBACK would then only fail.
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
