#pragma once
// What a game controller's buttons and stick mean to the game, free of SDL so that it can be
// driven by tests: the d-pad and the shoulder buttons turn the ring (Left / Right), the d-pad's
// up and down move a focus (Up / Down), A confirms (Enter), B goes back (Escape) and Start
// pauses (Pause). The stick moves an on-screen cursor; while the cursor is shown, A taps under
// it like the mouse (a touch, and a click where it is released). A left or right on the d-pad
// is also a short swipe of the touch, for the minigames that are played by swiping.
//
// Several controllers may be plugged in: the first one pressed (or whose stick is pushed)
// plays, and the others are ignored until it is unplugged.

#include <array>
#include <optional>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/sdl/pointer_touch.h"

namespace engine::sdl {

enum class PadButton {
    A,
    B,
    Start,
    DpadLeft,
    DpadRight,
    DpadUp,
    DpadDown,
    LeftShoulder,
    RightShoulder,
};
inline constexpr int kPadButtons = 9;

class GamepadMap {
  public:
    // Tilt under which the stick counts as centred, per axis (-1..1).
    static constexpr float kDeadZone = 0.25f;
    // How far a d-pad swipe moves the touch, as a share of the screen's width.
    static constexpr float kSwipeShare = 0.2f;
    // Frames the cursor takes to cross the screen's height at full tilt.
    static constexpr float kCrossingFrames = 90.0f;

    // A button of controller `pad` went down or up, read in this poll.
    void button(int pad, PadButton button, bool pressed, FrameInput& frame, PointerTouch& touch);
    // The stick of controller `pad` now: x to the right, y downwards (as controllers report it),
    // each from -1 to 1.
    void stick(int pad, Vec2 tilt);
    // Controller `pad` was unplugged: its held buttons let go, and the next one pressed plays.
    void removed(int pad, PointerTouch& touch);

    // Once per poll, after the events: moves the cursor by the stick and adds the held keys.
    // `screen` is the screen's size in pixels.
    void report(FrameInput& frame, PointerTouch& touch, Vec2 screen);

    std::optional<int> player() const { return player_; }
    bool cursorShown() const { return cursorShown_; }
    // Engine screen pixels, origin at the bottom left.
    Vec2 cursor() const { return cursor_; }

  private:
    // Whether `pad` plays, taking the seat when nobody has it yet.
    bool plays(int pad);
    void releaseAll(PointerTouch& touch);

    std::optional<int> player_;
    std::array<std::optional<Key>, kPadButtons> heldKeys_{};  // key each held button gives
    bool tapping_ = false;                                    // A is down as a tap
    Vec2 tilt_{};
    Vec2 screen_{};
    Vec2 cursor_{};
    bool cursorPlaced_ = false;
    bool cursorShown_ = false;
};

}  // namespace engine::sdl
