#include "platform/local/local_games_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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
    "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT NOT NULL, score INTEGER NOT NULL, "
    "posted INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_by_board ON scores(leaderboard, score DESC, posted);"
    "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY NOT NULL, "
    "percent REAL NOT NULL, updated INTEGER NOT NULL) WITHOUT ROWID;";

}  // namespace

namespace detail {

struct GamesConnection {
    DatabaseHandle db;
    StatementHandle insertScore;
    StatementHandle selectTop;
    StatementHandle upsertProgress;
    StatementHandle selectProgress;
};

}  // namespace detail

namespace {

struct Opened {
    std::unique_ptr<detail::GamesConnection> connection;
    OpenError error;
};

// Prepares a statement; the error when the schema does not fit it counts as a bad file.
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

    auto exec = [&db](const char* sql, std::string* firstValue) -> std::optional<OpenError> {
        char* message = nullptr;
        auto keep = [](void* into, int columns, char** values, char**) {
            auto* text = static_cast<std::string*>(into);
            if (text != nullptr && text->empty() && columns > 0 && values[0] != nullptr)
                *text = values[0];
            return 0;
        };
        const int result = sqlite3_exec(db.get(), sql, keep, firstValue, &message);
        if (result == SQLITE_OK)
            return std::nullopt;
        OpenError error{!isEnvironmentFailure(result),
                        message != nullptr ? message : sqlite3_errstr(result)};
        sqlite3_free(message);
        return error;
    };
    std::string check;
    if (auto error = exec("PRAGMA quick_check", &check))
        return fail(std::move(*error));
    if (check != "ok")
        return fail({true, "integrity check failed: " + check.substr(0, 200)});
    std::string mode;
    if (auto error = exec("PRAGMA journal_mode=WAL", &mode))
        return fail(std::move(*error));
    if (auto error = exec("PRAGMA synchronous=FULL", nullptr))
        return fail(std::move(*error));
    if (auto error = exec(kSchema, nullptr))
        return fail(std::move(*error));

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
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    connection->db = std::move(db);
    out.connection = std::move(connection);
    return out;
}

void logWriteFailure(sqlite3* db, const std::string& what) {
    engine::console::error("game services store: cannot keep " + what + " (" + sqlite3_errmsg(db) +
                           ")");
}

}  // namespace

LocalGamesStore::LocalGamesStore(const fs::path& dataDirectory) {
    std::error_code ignored;
    fs::create_directories(dataDirectory, ignored);  // a failure shows up when opening
    const fs::path file = dataDirectory / kFileName;
    const std::string name = "game services store " + file.string();
    const std::string memoryOnly = "; keeping scores in memory for this session";
    auto inMemory = [this] { db_ = openStore(":memory:").connection; };

    if (setStoreLinksAside(file, "game services store") == engine::LinkCheck::Stuck) {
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

LocalGamesStore::~LocalGamesStore() = default;

bool LocalGamesStore::addScore(const std::string& leaderboardId, std::int64_t score,
                               std::int64_t postedLocalMicroseconds) {
    if (!db_)
        return false;
    StatementUse use(db_->insertScore.get());
    bindText(use.get(), 1, leaderboardId);
    sqlite3_bind_int64(use.get(), 2, score);
    sqlite3_bind_int64(use.get(), 3, postedLocalMicroseconds);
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
    const double kept = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 100.0);
    StatementUse use(db_->upsertProgress.get());
    bindText(use.get(), 1, achievementId);
    sqlite3_bind_double(use.get(), 2, kept);
    sqlite3_bind_int64(use.get(), 3, updatedLocalMicroseconds);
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
    if (rest < 0) {
        rest += kPerDay;
        --days;
    }
    const auto ymd = std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days}}};
    const auto minutes = rest / 60'000'000;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(minutes / 60), static_cast<long long>(minutes % 60));
    return text;
}

}  // namespace platform::local
