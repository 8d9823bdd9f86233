#pragma once
// The left mouse button as the engine's one touch: presses, moves and releases as they arrive
// from the event queue, and the touch each frame sees. Every phase change reaches a frame of
// its own, oldest first: a press and its release read in the same poll (a quick tap, or a
// batch of events read late) give one frame Began and the next Ended. The click is delivered
// with the release, in the frame whose poll read it.

#include <deque>

#include "engine/input.h"
#include "engine/math.h"

namespace engine::sdl {

class PointerTouch {
  public:
    void press(Vec2 screenPoint);
    // Adds a click at the point to the frame; ignored while the button is not down.
    void release(Vec2 screenPoint, FrameInput& frame);
    // Follows the pointer while the button is down.
    void move(Vec2 screenPoint);
    // Whether the button is down after the events read so far.
    bool down() const { return down_; }

    // Adds the touch this frame sees, if any, to the frame.
    void report(FrameInput& frame);

  private:
    struct Change {
        TouchPhase phase;  // Began or Ended
        Vec2 at;
    };

    std::deque<Change> changes_;  // phase changes no frame has seen yet, oldest first
    bool down_ = false;
    bool reportedDown_ = false;  // whether the last frame saw the touch down
    Vec2 pointer_{};
    Vec2 reported_{};  // where the last frame saw the touch
};

}  // namespace engine::sdl
