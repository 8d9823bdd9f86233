/*
 * Queues presses and releases as they are read and hands out at most one phase change per frame.
 * press, release and move keep the current state; report turns it into the frame's touch and
 * remembers what that frame saw.
 */
#include "engine/sdl/pointer_touch.h"

#include <optional>

namespace engine::sdl {

void PointerTouch::press(Vec2 screenPoint) {
    down_ = true;
    pointer_ = screenPoint;
    changes_.push_back({TouchPhase::Began, screenPoint});
}

void PointerTouch::release(Vec2 screenPoint, FrameInput& frame) {
    if (!down_)
        return;
    down_ = false;
    pointer_ = screenPoint;
    changes_.push_back({TouchPhase::Ended, screenPoint});
    frame.clicks.push_back(screenPoint);
}

void PointerTouch::move(Vec2 screenPoint) {
    if (down_)
        pointer_ = screenPoint;
}

void PointerTouch::report(FrameInput& frame) {
    std::optional<Change> change;
    if (!changes_.empty()) {
        change = changes_.front();
        changes_.pop_front();
    }
    // With the button up and its end already reported, the frame gets no touch.
    if (!change && !reportedDown_)
        return;
    // A change with later ones still waiting is seen where it happened; the latest one, and a
    // held touch, follow the pointer.
    const Vec2 at = change && !changes_.empty() ? change->at : pointer_;
    Vec2 from = reported_;
    TouchPhase phase = at == reported_ ? TouchPhase::Stationary : TouchPhase::Moved;
    if (change) {
        phase = change->phase;
        reportedDown_ = phase == TouchPhase::Began;
        // A new touch is measured from its own press, not from where the last touch ended. Pressed
        // at (10, 10) and released at (30, 10) in one poll, it gives Began with no movement, then
        // Ended with (20, 0).
        if (phase == TouchPhase::Began)
            from = change->at;
    }
    frame.touches.push_back({0, at, at - from, phase});
    reported_ = at;
}

}  // namespace engine::sdl
