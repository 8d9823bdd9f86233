#pragma once
// The game-services platform as the game needs it: the local player's sign-in, scores posted to
// a leaderboard, achievement progress, and the platform's own leaderboard and achievements
// screens.
//
// Threads. Every call is made on the main thread. Completions run on the main thread too, never
// inside the call that asked for them: a phone SDK answers later, and so do ours (at the
// earliest on the next frame). A call the platform cannot take (say, before it is initialised)
// throws std::runtime_error; the game catches it where it calls.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class GameServicesPlatform {
  public:
    virtual ~GameServicesPlatform() = default;

    // Initialises the platform with its default client configuration. Harmless when repeated.
    virtual void initialize() = 0;
    // Makes it the platform the game's social calls go to (after initialize()).
    virtual void activate() = 0;

    // Signs the local player in; the completion gets true on success.
    virtual void authenticate(std::function<void(bool success)> completed) = 0;
    virtual bool isAuthenticated() const = 0;

    // Posts a score to a leaderboard; the completion gets true once it is kept.
    virtual void reportScore(std::int64_t score, const std::string& leaderboardId,
                             std::function<void(bool success)> completed) = 0;
    // Reports progress on an achievement in per cent (100: unlocked); the completion gets true
    // once it is kept. Progress never goes down: a lower report keeps what was reached.
    virtual void reportProgress(const std::string& achievementId, double percent,
                                std::function<void(bool success)> completed) = 0;

    // Opens the platform's screen of one leaderboard, above the game.
    virtual void showLeaderboardUI(const std::string& leaderboardId) = 0;
    // Opens the platform's screen of the player's achievements, above the game.
    virtual void showAchievementsUI() = 0;
};

}  // namespace platform
