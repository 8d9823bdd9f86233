#pragma once
// Keyboard focus over the buttons on screen. The buttons a player can reach are the active,
// enabled, interactable, focusable ones that would take a click at their own centre (so a panel
// over another dialog keeps the focus inside the panel, and an input capture keeps it under its
// holder). Each frame, after the clicks:
//   - the arrows move the focus to the nearest reachable button in that direction, Tab to the
//     next one in reading order (top to bottom, left to right, wrapping around);
//   - Enter presses the focused button (as a click would); Escape presses a reachable cancel
//     button, and keyDownTaken() tells the game that the key was used;
//   - when the focused button is gone (its dialog closed, another one opened), the focus moves to
//     the reachable button marked focusFirst, or else the first in reading order;
//   - the ring shows after a navigation key and hides on a mouse move or a click, so the mouse
//     and the keyboard each see what they expect. The first arrow or Tab that shows the ring
//     does not move it.
// While suspended (the game turns the ring with the arrows), the focus reads no keys and the
// ring is hidden. A suspension is a condition asked at the start of every frame, so it holds from
// the very frame the game starts to read the arrows itself.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/input.h"
#include "engine/object.h"

namespace engine {
class Engine;
}

namespace engine::ui {

struct Button;

// The buttons keyboard focus can reach now, in reading order.
std::vector<Button*> focusableButtons(Engine& engine);

class KeyboardFocus {
  public:
    // Called by the engine each frame, after the clicks.
    void update(Engine& engine);

    // The button holding the focus, or nullptr.
    Button* focused() const;
    // The button the ring is drawn around: the focused one while the ring shows, else nullptr.
    Button* ringed() const { return visible_ ? focused() : nullptr; }
    bool ringVisible() const { return visible_ && focused() != nullptr; }
    // Moves the focus to a button (showing the ring or not).
    void focus(Button& button, bool showRing);

    // The focus is suspended while any of these conditions holds; each one lapses with the
    // object that set it, and setting another one for the same object replaces it.
    void suspendWhile(const Object& owner, std::function<bool()> condition);
    bool suspended() const;
    // Whether the focus used this key in the current frame (Escape on a cancel button, Enter on
    // a button), so that the game's own handling of the key stays out of the way.
    bool keyDownTaken(Key key) const;

  private:
    Ref<Button> focused_;
    bool visible_ = false;
    struct Suspension {
        ObjectRef owner;
        std::function<bool()> condition;
    };
    std::vector<Suspension> suspensions_;
    std::vector<Key> taken_;
};

}  // namespace engine::ui
