/*
 * Holds four statements, prepared once when the store opens, and runs one of them for each score
 * or progress call. The constructor hands `openStore` to `openStoreFile`, which yields the
 * connection and says whether it is persistent. Each method then binds its arguments, steps the
 * statement and turns the result into a bool or a value. They all tolerate a null `db_`: writes
 * return false, reads come back empty. `formatLocalDate` stands apart and touches no database.
 */
#include "platform/local/local_games_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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

// `scores` has no unique key, so posting the same score twice keeps two rows. The index follows
// the filter and sort order of the top-scores query, so SQLite can read the best rows without
// sorting the board. IF NOT EXISTS leaves an existing table alone whatever its columns are; the
// prepares in `openStore` are what notice a mismatch.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT NOT NULL, score INTEGER NOT NULL, "
    "posted INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_by_board ON scores(leaderboard, score DESC, posted);"
    "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY NOT NULL, "
    "percent REAL NOT NULL, updated INTEGER NOT NULL) WITHOUT ROWID;";

}  // namespace

namespace detail {

// Members are destroyed in reverse order, so keep `db` first: the statements must go before the
// database they were prepared on.
struct GamesConnection {
    DatabaseHandle db;
    StatementHandle insertScore;
    StatementHandle selectTop;
    StatementHandle upsertProgress;
    StatementHandle selectProgress;
};

}  // namespace detail

namespace {

using Opened = engine::sqlite::Opened<detail::GamesConnection>;

Opened openStore(const std::string& location) {
    Opened out;
    // Moves `out` away, so its result has to be returned at once.
    auto fail = [&out](OpenError error) {
        out.error = std::move(error);
        out.connection.reset();
        return std::move(out);
    };
    auto checked = openCheckedDatabase(location, kSchema, kBusyTimeoutMs);
    if (auto* error = std::get_if<OpenError>(&checked))
        return fail(std::move(*error));
    DatabaseHandle db = std::move(std::get<DatabaseHandle>(checked));

    // Declared after `db`, so on an early return the statements already prepared are released
    // before the database closes.
    auto connection = std::make_unique<detail::GamesConnection>();
    OpenError error;
    // A table of the same name with other columns fails here, and the file is not ours.
    if (!prepare(db.get(), "INSERT INTO scores(leaderboard, score, posted) VALUES(?1, ?2, ?3)",
                 connection->insertScore, error) ||
        !prepare(db.get(),
                 "SELECT score, posted FROM scores WHERE leaderboard = ?1 "
                 "ORDER BY score DESC, posted ASC, rowid ASC LIMIT ?2",
                 connection->selectTop, error) ||
        !prepare(db.get(),
                 "INSERT INTO achievements(id, percent, updated) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(id) DO UPDATE SET percent = max(percent, excluded.percent), "
                 "updated = excluded.updated",
                 connection->upsertProgress, error) ||
        !prepare(db.get(), "SELECT percent, updated FROM achievements WHERE id = ?1",
                 connection->selectProgress, error))
        return fail(std::move(error));
    // The log stays unfolded at close too: each commit is on disk already (synchronous=FULL),
    // and a checkpoint would sync the log and the file once more as the game quits.
    connection->db = std::move(db);
    out.connection = std::move(connection);
    return out;
}

// SQLite's message describes the connection's latest call, so call this straight after the failing
// step, before anything else uses the connection.
void logWriteFailure(sqlite3* db, const std::string& what) {
    engine::console::error("game services store: cannot keep " + what + " (" + sqlite3_errmsg(db) +
                           ")");
}

}  // namespace

LocalGamesStore::LocalGamesStore(const fs::path& dataDirectory) {
    auto opened = openStoreFile<detail::GamesConnection>(
        dataDirectory / kFileName, "game services store",
        "; keeping scores in memory for this session", &openStore);
    db_ = std::move(opened.connection);
    persistent_ = opened.persistent;
}

// Defined here because the header only declares `GamesConnection`, and `unique_ptr` needs the
// complete type to delete it.
LocalGamesStore::~LocalGamesStore() = default;

bool LocalGamesStore::addScore(const std::string& leaderboardId, std::int64_t score,
                               std::int64_t postedLocalMicroseconds) {
    if (!db_)
        return false;
    StatementUse use(db_->insertScore.get());
    bindText(use.get(), 1, leaderboardId);
    sqlite3_bind_int64(use.get(), 2, score);
    sqlite3_bind_int64(use.get(), 3, postedLocalMicroseconds);
    // An INSERT returns no rows, so SQLITE_DONE is its one successful result. No transaction is
    // opened here, so the step commits by itself.
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
        logWriteFailure(db_->db.get(), "a score");
        return false;
    }
    return true;
}

std::vector<ScoreEntry> LocalGamesStore::topScores(const std::string& leaderboardId,
                                                   std::size_t count) const {
    std::vector<ScoreEntry> out;
    if (!db_ || count == 0)
        return out;
    StatementUse use(db_->selectTop.get());
    bindText(use.get(), 1, leaderboardId);
    // SQLite takes a negative LIMIT as no limit. Without the cap, the largest 64-bit `count` would
    // turn into -1 in the cast.
    sqlite3_bind_int64(use.get(), 2,
                       static_cast<sqlite3_int64>(std::min<std::size_t>(count, INT64_MAX)));
    while (sqlite3_step(use.get()) == SQLITE_ROW)
        out.push_back({sqlite3_column_int64(use.get(), 0), sqlite3_column_int64(use.get(), 1)});
    return out;
}

bool LocalGamesStore::reportProgress(const std::string& achievementId, double percent,
                                     std::int64_t updatedLocalMicroseconds) {
    if (!db_)
        return false;
    // NaN is tested first because `clamp` would pass it through, and SQLite binds NaN as NULL,
    // which the column refuses. 150 is kept as 100, and -5 as 0.
    const double kept = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 100.0);
    StatementUse use(db_->upsertProgress.get());
    bindText(use.get(), 1, achievementId);
    sqlite3_bind_double(use.get(), 2, kept);
    sqlite3_bind_int64(use.get(), 3, updatedLocalMicroseconds);
    // With 60 stored, a report of 40 leaves 60 in place, but the row's date still becomes that of
    // the new report.
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
        logWriteFailure(db_->db.get(), "achievement progress");
        return false;
    }
    return true;
}

std::optional<AchievementProgress> LocalGamesStore::progress(
    const std::string& achievementId) const {
    if (!db_)
        return std::nullopt;
    StatementUse use(db_->selectProgress.get());
    bindText(use.get(), 1, achievementId);
    // No row means the achievement was never reported, which differs from a stored progress of 0.
    if (sqlite3_step(use.get()) != SQLITE_ROW)
        return std::nullopt;
    return AchievementProgress{achievementId, sqlite3_column_double(use.get(), 0),
                               sqlite3_column_int64(use.get(), 1)};
}

std::string formatLocalDate(std::int64_t localMicroseconds) {
    // Days since 1970-01-01 to a civil date (proleptic Gregorian), then the time of day.
    constexpr std::int64_t kPerDay = 86'400'000'000;
    std::int64_t days = localMicroseconds / kPerDay;
    std::int64_t rest = localMicroseconds % kPerDay;
    // Division truncates toward zero, so a time before 1970 needs a step back. For -1, `days` is 0
    // and `rest` is -1; they become -1 and 86,399,999,999, which prints as 1969-12-31 23:59.
    if (rest < 0) {
        rest += kPerDay;
        --days;
    }
    const auto ymd = std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days}}};
    // Whole minutes since midnight, with seconds dropped rather than rounded: 566 prints as 09:26.
    const auto minutes = rest / 60'000'000;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
    return text;
}

}  // namespace platform::local
