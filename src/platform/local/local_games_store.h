#pragma once
// The local player's leaderboards and achievements, kept in SQLite ("games.sqlite3" in the data
// folder): every score posted, with the local date and time it was posted, and the highest
// progress reached on each achievement. Every write is committed before the call returns.
//
// A file that cannot be opened as this store is moved aside ("games.sqlite3.corrupt-<time>",
// with its -wal and -shm files) with one error line, and a fresh one is made; when no file can
// be used at all the store lives in memory for the session, also with one error line. An empty
// file counts as one that cannot be opened, and a symbolic link in place of the file or of a
// side file is moved aside without its target being touched. Outside values only ever travel as
// bound parameters.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::local {

namespace detail {
struct GamesConnection;
}

struct ScoreEntry {
    std::int64_t score = 0;
    std::int64_t postedLocalMicroseconds = 0;  // platform::Clock's local date and time
};

struct AchievementProgress {
    std::string id;
    double percent = 0.0;
    std::int64_t updatedLocalMicroseconds = 0;
};

class LocalGamesStore {
  public:
    static constexpr const char* kFileName = "games.sqlite3";
    static constexpr std::size_t kTopCount = 10;

    explicit LocalGamesStore(const std::filesystem::path& dataDirectory);
    ~LocalGamesStore();
    LocalGamesStore(const LocalGamesStore&) = delete;
    LocalGamesStore& operator=(const LocalGamesStore&) = delete;

    // False when the scores live in memory only (see above).
    bool persistent() const { return persistent_; }

    // False (with one error line) when it could not be kept.
    bool addScore(const std::string& leaderboardId, std::int64_t score,
                  std::int64_t postedLocalMicroseconds);
    // The best scores of a leaderboard, best first; equal scores by their dates, earliest first.
    std::vector<ScoreEntry> topScores(const std::string& leaderboardId,
                                      std::size_t count = kTopCount) const;

    // Keeps the higher of the stored and the reported progress, clamped to 0–100 (a report that
    // is not a number counts as 0). False (with one error line) when it could not be kept.
    bool reportProgress(const std::string& achievementId, double percent,
                        std::int64_t updatedLocalMicroseconds);
    std::optional<AchievementProgress> progress(const std::string& achievementId) const;

  private:
    std::unique_ptr<detail::GamesConnection> db_;
    bool persistent_ = false;
};

// "2026-03-14 09:26" for a platform::Clock reading.
std::string formatLocalDate(std::int64_t localMicroseconds);

}  // namespace platform::local
