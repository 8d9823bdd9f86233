/*
 * Keeps one local player's sign-in state and turns the game's calls into store writes and result
 * callbacks. initialize() must come before activate() and authenticate(), which throw otherwise;
 * authenticate() sets the signed-in flag that gates scores, progress and the contents of both
 * screens. Results leave through deliver(), which hands them to the post function instead of
 * calling back directly. A screen reads the store once, as it is opened, and gets its lines as a
 * finished list, so a score posted later does not change a screen already up.
 */
#include "platform/local/local_game_services.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "engine/console.h"
#include "platform/local/local_games_screens.h"
#include "platform/services.h"

namespace platform::local {

LocalGameServices::LocalGameServices(LocalGameServicesOptions options)
    : options_(std::move(options)) {
    // reportScore() and reportProgress() dereference the clock without a check, so an empty option
    // has to be filled here.
    if (!options_.clock)
        options_.clock = systemClock();
}

LocalGameServices::~LocalGameServices() = default;

LocalGamesStore& LocalGameServices::store() {
    if (!store_)
        store_ = std::make_unique<LocalGamesStore>(options_.dataDir);
    return *store_;
}

void LocalGameServices::initialize() {
    store();
    initialized_ = true;
}

void LocalGameServices::activate() {
    if (!initialized_)
        throw std::runtime_error("the game services are not initialised");
    active_ = true;
}

// The result is fixed at the time of the call and travels with the callback. With no callback or
// no post function it is dropped.
void LocalGameServices::deliver(std::function<void(bool)> completed, bool success) {
    if (!completed || !options_.post)
        return;
    options_.post([completed = std::move(completed), success] { completed(success); });
}

void LocalGameServices::authenticate(std::function<void(bool success)> completed) {
    if (!initialized_)
        throw std::runtime_error("the game services are not initialised");
    // Offline leaves the flag as it was, false from the start, so the completion carries false.
    if (!options_.offline)
        signedIn_ = true;
    deliver(std::move(completed), signedIn_);
}

void LocalGameServices::reportScore(std::int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool success)> completed) {
    // The sign-in test comes first, so a signed-out call neither touches the store nor reads the
    // clock.
    const bool kept =
        signedIn_ && store().addScore(leaderboardId, score, options_.clock->localMicroseconds());
    deliver(std::move(completed), kept);
}

void LocalGameServices::reportProgress(const std::string& achievementId, double percent,
                                       std::function<void(bool success)> completed) {
    const bool kept = signedIn_ && store().reportProgress(achievementId, percent,
                                                          options_.clock->localMicroseconds());
    deliver(std::move(completed), kept);
}

std::string LocalGameServices::titleOf(const std::string& id) const {
    for (const auto& [known, title] : options_.titles) {
        if (known == id)
            return title;
    }
    return id;
}

engine::Engine* LocalGameServices::screenEngine(const char* what) const {
    engine::Engine* engine = services()->engine;
    if (engine == nullptr)
        engine::console::error(std::string("game services: no screen to show the ") + what + " on");
    return engine;
}

void LocalGameServices::showLeaderboardUI(const std::string& leaderboardId) {
    // Checked before the current screen is dropped, so a call without an engine leaves that screen
    // as it is.
    engine::Engine* engine = screenEngine("leaderboard");
    if (engine == nullptr)
        return;
    // A signed-out player sees the screen, and is told why it is empty.
    std::vector<GamesScreenLine> lines;
    // Ranks count rows, so two equal scores get different ranks.
    int rank = 0;
    for (const ScoreEntry& entry :
         signedIn_ ? store().topScores(leaderboardId) : std::vector<ScoreEntry>{}) {
        lines.push_back({std::to_string(++rank) + ".  " + std::to_string(entry.score),
                         formatLocalDate(entry.postedLocalMicroseconds)});
    }
    screens_.reset();  // one screen at a time
    screens_ = std::make_unique<LocalGamesScreens>(*engine, GamesScreenKind::Leaderboard,
                                                   titleOf(leaderboardId), std::move(lines),
                                                   signedIn_ ? "No scores yet" : "Not signed in");
}

void LocalGameServices::showAchievementsUI() {
    engine::Engine* engine = screenEngine("achievements");
    if (engine == nullptr)
        return;
    std::vector<GamesScreenLine> lines;
    for (const std::string& id : signedIn_ ? options_.achievements : std::vector<std::string>{}) {
        const auto reached = store().progress(id);
        const double percent = reached ? reached->percent : 0.0;
        char text[16];
        // Rounded down, so 99.9 shows as "99%" and never as "100%" beside a line that is not yet
        // "Unlocked". An achievement with no stored row shows "0%".
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::floor(percent)));
        lines.push_back({titleOf(id), percent >= 100.0 ? std::string("Unlocked") : text});
    }
    // Dropped first because make_unique alone would build the second modal panel while the first
    // still stood.
    screens_.reset();
    screens_ =
        std::make_unique<LocalGamesScreens>(*engine, GamesScreenKind::Achievements, "Achievements",
                                            std::move(lines), "No achievements");
}

}  // namespace platform::local
