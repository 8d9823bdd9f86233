#pragma once
// The component behind the leaderboard and achievements buttons. Its object is kept across
// scene loads from its first frame (a child object is moved to the root for that), with all it
// carries: give it an object of its own, not the canvas its buttons are on.

#include "engine/object.h"

namespace melorix {

class UIController : public engine::Component {
  public:
    // Plays "Leaderboard"; signed in: opens the leaderboard, else signs in and opens it after.
    void OnButtonShowLeaderboard();
    // Signed in: opens the achievements; else signs in, after which the leaderboard opens.
    void OnButtonShowAchievements();

  protected:
    void onStart() override;
};

}  // namespace melorix
