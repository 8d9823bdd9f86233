#pragma once
// The desktop store's own record of purchases, kept in SQLite ("store.sqlite3" in the data
// folder): the transactions the game has not finished yet (oldest first) and the
// non-consumable products the player owns. Every write is committed before the call returns.
//
// A file that cannot be opened as this store is moved aside ("store.sqlite3.corrupt-<time>",
// with its -wal and -shm files) with one error line, and a fresh one is made; when no file can
// be used at all the record lives in memory for the session, also with one error line. An empty
// file counts as one that cannot be opened, and a symbolic link in place of the file or of a
// side file is moved aside without its target being touched.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform::local {

namespace detail {
struct LedgerConnection;
}

struct UnfinishedPurchase {
    std::string transactionId;
    std::string productId;
    bool nonConsumable = false;  // owned for good once finished
    friend bool operator==(const UnfinishedPurchase&, const UnfinishedPurchase&) = default;
};

class StoreLedger {
  public:
    static constexpr const char* kFileName = "store.sqlite3";

    explicit StoreLedger(const std::filesystem::path& dataDirectory);
    ~StoreLedger();
    StoreLedger(const StoreLedger&) = delete;
    StoreLedger& operator=(const StoreLedger&) = delete;

    // False when the record lives in memory only (see above).
    bool persistent() const { return persistent_; }

    // Keeps a paid transaction until it is finished. False (with one error line) when it could
    // not be kept.
    bool addUnfinished(const UnfinishedPurchase& purchase);
    // Forgets a transaction and, for a non-consumable, records its product as owned, in one
    // commit. False when it is not unfinished here or could not be written (one error line).
    bool finish(const std::string& transactionId);
    std::vector<UnfinishedPurchase> unfinished() const;
    std::set<std::string, std::less<>> owned() const;

  private:
    std::unique_ptr<detail::LedgerConnection> db_;
    bool persistent_ = false;
};

}  // namespace platform::local
