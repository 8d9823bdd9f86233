#pragma once
// The game's leaderboard and achievement on the game-services platform (services().
// gameServices). GPManager keeps no state of its own: every operation is class-wide and asks
// the platform whether the player is signed in. The component only signs in before its first
// frame, without opening the leaderboard.
//
// No operation fails towards its caller: a platform failure is one error line, a signed-out
// player's score or achievement is dropped without a line, nothing is retried or queued. With
// no platform bound the player counts as signed out and only Init's debug line is written.
// Completions arrive on the main thread, as the platform promises.

#include <cstdint>

#include "engine/object.h"

namespace melorix {

class GPManager : public engine::Component {
  public:
    // Initialises and activates the platform with its default configuration.
    static void Init();
    // Init, then signs in; on completion opens the leaderboard when asked to (whether or not the
    // sign-in succeeded) and logs how it ended.
    static void AuthenticateUser(bool openLeaderboard);
    // Signed-in players only.
    static void PostToLeader(std::int64_t score);
    // Reports the leaderboard click, then opens the leaderboard screen.
    static void ShowLeaderboardUI();
    // Signed-in players only.
    static void ShowAchievements();
    // Signed-in players only: progress 100 on the 15-notes achievement, every time.
    static void RealizeAchievement();

    // Whether the platform has a signed-in player (false when none is bound or it fails).
    static bool IsAuthenticated();

  protected:
    void onStart() override { AuthenticateUser(false); }
};

}  // namespace melorix
