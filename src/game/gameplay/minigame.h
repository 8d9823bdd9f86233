#pragma once
// What the level controller knows of a minigame played between two runs: its kind, the start
// of a round, and the event it raises when its last note is done. The minigames derive from it.

#include "engine/events.h"
#include "engine/object.h"

namespace melorix {

enum class MinigameType { HitNotes, ReleaseNotes };

class Minigame : public engine::Component {
  public:
    virtual MinigameType minigameType() const = 0;
    // Starts a round.
    virtual void spawnObjects() = 0;
    // Raised when the round's last note is done.
    engine::Event<> Completed;
};

}  // namespace melorix
