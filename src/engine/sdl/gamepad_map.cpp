/*
 * Turns controller button and stick events into key presses, held keys and touch actions for one
 * playing controller. A button press reaches the frame at once and its key is remembered, while a
 * stick event only stores the tilt. A later call to report moves the cursor by that tilt and adds
 * the remembered keys, so it has to follow the poll's events. The cursor's visibility is shared
 * state: it decides whether A taps or gives Enter.
 */
#include "engine/sdl/gamepad_map.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::sdl {
namespace {

std::optional<Key> keyOf(PadButton button) {
    switch (button) {
        case PadButton::A:
            return Key::Enter;
        case PadButton::B:
            return Key::Escape;
        case PadButton::Start:
            return Key::Pause;
        case PadButton::DpadLeft:
        case PadButton::LeftShoulder:
            return Key::Left;
        case PadButton::DpadRight:
        case PadButton::RightShoulder:
            return Key::Right;
        case PadButton::DpadUp:
            return Key::Up;
        case PadButton::DpadDown:
            return Key::Down;
    }
    return std::nullopt;
}

// Maps one axis from dead zone to full tilt onto 0 to 1 and keeps the sign: a tilt of 0.625 gives
// (0.625 - 0.25) / 0.75 = 0.5, and -0.625 gives -0.5.
float outsideDeadZone(float tilt) {
    const float size = std::abs(tilt);
    if (size <= GamepadMap::kDeadZone)
        return 0.0f;
    // Rescaled so that motion starts from zero at the dead zone's edge.
    const float scaled =
        (std::min(size, 1.0f) - GamepadMap::kDeadZone) / (1.0f - GamepadMap::kDeadZone);
    return tilt < 0.0f ? -scaled : scaled;
}

}  // namespace

bool GamepadMap::plays(int pad) {
    if (!player_)
        player_ = pad;
    return *player_ == pad;
}

void GamepadMap::button(int pad, PadButton button, bool pressed, FrameInput& frame,
                        PointerTouch& touch) {
    // The test of pressed comes before plays, which hands out the seat, so a release from a
    // controller that is not playing cannot claim it.
    if (player_ != pad && (!pressed || !plays(pad)))
        return;
    const auto index = static_cast<std::size_t>(button);
    if (!pressed) {
        // Slots belong to buttons, not keys: letting go of the left shoulder keeps Left held while
        // the d-pad's left is still down.
        heldKeys_[index].reset();
        if (button == PadButton::A && tapping_) {
            tapping_ = false;
            touch.release(cursor_, frame);
        }
        return;
    }
    if (button == PadButton::A && cursorShown_) {
        // A tap under the cursor, unless the mouse holds the touch already.
        if (!touch.down()) {
            tapping_ = true;
            touch.press(cursor_);
        }
        return;
    }
    if (button != PadButton::A)
        cursorShown_ = false;  // the buttons take over from the cursor
    const std::optional<Key> key = keyOf(button);
    if (!key)
        return;
    frame.keysDown.push_back(*key);
    heldKeys_[index] = key;
    // With a screen 1000 pixels wide, a left press swipes from x 500 to 300. The size comes from
    // the last report, so there is no swipe before the first one, nor while another touch is down.
    if ((button == PadButton::DpadLeft || button == PadButton::DpadRight) && !touch.down() &&
        screen_.x > 0.0f) {
        // A swipe from the screen's middle: one frame sees it begin, the next one end.
        const Vec2 from{screen_.x / 2.0f, screen_.y / 2.0f};
        const float length = screen_.x * kSwipeShare;
        const Vec2 to{from.x + (button == PadButton::DpadLeft ? -length : length), from.y};
        FrameInput noClick;
        touch.press(from);
        touch.move(to);
        touch.release(to, noClick);
    }
}

void GamepadMap::stick(int pad, Vec2 tilt) {
    const bool pushed = outsideDeadZone(tilt.x) != 0.0f || outsideDeadZone(tilt.y) != 0.0f;
    if (player_ != pad && (!pushed || !plays(pad)))
        return;
    tilt_ = tilt;
}

void GamepadMap::removed(int pad, PointerTouch& touch) {
    if (player_ != pad)
        return;
    releaseAll(touch);
    player_.reset();
    tilt_ = {};
    cursorShown_ = false;
}

void GamepadMap::releaseAll(PointerTouch& touch) {
    heldKeys_.fill(std::nullopt);
    if (tapping_) {
        tapping_ = false;
        FrameInput noClick;  // an unplugged controller lets go without tapping
        touch.release(cursor_, noClick);
    }
}

void GamepadMap::report(FrameInput& frame, PointerTouch& touch, Vec2 screen) {
    screen_ = screen;
    // Centres the cursor once, at the first report with a real width; later resizes and a change
    // of player keep its position.
    if (!cursorPlaced_ && screen.x > 0.0f) {
        cursor_ = {screen.x / 2.0f, screen.y / 2.0f};
        cursorPlaced_ = true;
    }
    const Vec2 push{outsideDeadZone(tilt_.x), outsideDeadZone(tilt_.y)};
    if (push.x != 0.0f || push.y != 0.0f) {
        cursorShown_ = true;
        // Both axes use the height, so the speed is the same in each direction: 900 pixels give 10
        // per report at full tilt.
        const float step = screen.y / kCrossingFrames;
        // The stick's y grows downwards, the screen's upwards.
        cursor_ = {std::clamp(cursor_.x + push.x * step, 0.0f, screen.x),
                   std::clamp(cursor_.y - push.y * step, 0.0f, screen.y)};
        if (tapping_)
            touch.move(cursor_);
    }
    for (const std::optional<Key>& key : heldKeys_) {
        if (key)
            frame.keysHeld.push_back(*key);
    }
}

}  // namespace engine::sdl
