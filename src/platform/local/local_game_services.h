#pragma once
// The desktop's game services: one local player whose scores and achievement progress are kept
// in the data folder (LocalGamesStore), and the platform's two screens drawn above every game
// canvas. Sign-in succeeds at once unless the service is set offline, so a run can try the
// game's paths for a player who cannot sign in.
//
// Completions go through `post`, which must deliver them on the main thread (the dispatcher; in
// deterministic headless runs, on the next frame). Nothing is ever delivered inside the call.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/game_services.h"
#include "platform/local/local_games_store.h"

namespace engine {
class Engine;
}

namespace platform::local {

struct LocalGameServicesOptions {
    std::filesystem::path dataDir;
    bool offline = false;  // every sign-in fails
    std::function<void(std::function<void()>)> post;
    std::shared_ptr<const Clock> clock;     // dates of scores; none: the system clock
    std::vector<std::string> achievements;  // what the achievements screen lists, in order
    // Names on the screens; ids without a name show as they are.
    std::vector<std::pair<std::string, std::string>> titles;
};

class LocalGamesScreens;

class LocalGameServices final : public GameServicesPlatform {
  public:
    explicit LocalGameServices(LocalGameServicesOptions options);
    ~LocalGameServices() override;

    // Opens the store (so a run that never uses the game services leaves no file behind).
    void initialize() override;
    void activate() override;
    // Throws std::runtime_error before initialize().
    void authenticate(std::function<void(bool success)> completed) override;
    bool isAuthenticated() const override { return signedIn_; }
    // A signed-out player's post or report completes with false and keeps nothing.
    void reportScore(std::int64_t score, const std::string& leaderboardId,
                     std::function<void(bool success)> completed) override;
    void reportProgress(const std::string& achievementId, double percent,
                        std::function<void(bool success)> completed) override;
    // Both draw on services()->engine; with no engine bound they log one error line. Opening a
    // screen closes the one open before. A signed-out player gets an empty screen that says so.
    void showLeaderboardUI(const std::string& leaderboardId) override;
    void showAchievementsUI() override;

    // The store, opened on first use.
    LocalGamesStore& store();
    bool offline() const { return options_.offline; }
    // The screen open now, if any (tests and the window's own checks).
    const LocalGamesScreens* screens() const { return screens_.get(); }

  private:
    void deliver(std::function<void(bool)> completed, bool success);
    std::string titleOf(const std::string& id) const;
    engine::Engine* screenEngine(const char* what) const;

    LocalGameServicesOptions options_;
    std::unique_ptr<LocalGamesStore> store_;
    std::unique_ptr<LocalGamesScreens> screens_;
    bool initialized_ = false;
    bool active_ = false;
    bool signedIn_ = false;
};

}  // namespace platform::local
