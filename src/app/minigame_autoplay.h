#pragma once
// The autoplay bot's hands in the minigames between runs. It reads the minigame the level
// controller chose and answers with the input a player gives: a click on every hit note, one
// after another, and a swipe of the release platform (a touch that begins on it, drags to the
// left and ends, with the click a mouse release makes) once the falling notes have come to
// rest on it. With a reaction time a note is left alone until it has been seen that long, and
// every press waits that long after the one before.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"

namespace melorix {
class Gm_Maneger;
class HitNotes;
class ReleaseNotes;
}  // namespace melorix

namespace app {

class MinigameAutoplay {
  public:
    explicit MinigameAutoplay(double reactionSeconds = 0.0) : reaction_(reactionSeconds) {}

    // The input for the next frame while the controller's chosen minigame is on screen (empty
    // while an ad overlay holds the input over it); none when no minigame is under way.
    std::optional<engine::FrameInput> decide(const engine::Engine& engine,
                                             const melorix::Gm_Maneger& controller);

    std::int64_t taps() const { return taps_; }
    std::int64_t swipes() const { return swipes_; }

  private:
    void tap(const engine::Engine& engine, const melorix::HitNotes& game,
             engine::FrameInput& input);
    void swipe(const engine::Engine& engine, const melorix::ReleaseNotes& game,
               engine::FrameInput& input);
    // How long a note has been seen, noting it when new.
    double seenFor(const engine::ObjectRef& note, double now);
    bool rested(double now) const { return !lastPress_ || now - *lastPress_ >= reaction_; }

    double reaction_;
    struct Seen {
        engine::ObjectRef note;
        double since = 0.0;  // unscaled time it was first seen
    };
    std::vector<Seen> seen_;
    std::optional<double> lastPress_;
    // The swipe being made: its frame (0 none yet) and where it began, in screen pixels.
    int swipeFrame_ = 0;
    engine::Vec2 swipeFrom_{};
    std::int64_t taps_ = 0;
    std::int64_t swipes_ = 0;
};

}  // namespace app
