#pragma once
// Input of one frame: keys pressed, touches with phases and pointer clicks. The desktop
// backend and tests inject a FrameInput before each frame; the engine applies it at the start
// of the frame and routes clicks to the top-most interactable button.
//
// Modal capture: an object (a full-window overlay, a dialog that must not let anything through)
// can take the whole input. While a capture is held, keyDown, key, touches and clicks answer as
// if nothing was pressed, clicks reach only buttons under the holder, and the holder reads the
// frame through frameFor(). Captures stack: the latest live one holds. A capture whose object
// has been destroyed lapses by itself, so a torn-down overlay never leaves the game deaf.

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// Pause: a controller's Start button.
enum class Key { Left, Right, Up, Down, Escape, B, Space, Enter, Tab, Pause };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;  // screen pixels, origin at the bottom left
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

struct FrameInput {
    std::vector<Key> keysDown;  // pressed this frame
    std::vector<Key> keysHeld;  // held down (pressed keys count as held too)
    std::vector<Touch> touches;
    std::vector<Vec2> clicks;   // screen pixels, origin at the bottom left
    bool pointerMoved = false;  // the mouse moved (hides the keyboard focus ring)
};

class Input {
  public:
    // Queues input for the next frame; several injections before one frame are merged.
    void inject(const FrameInput& input);

    bool keyDown(Key key) const { return contains(visible().keysDown, key); }
    bool key(Key key) const { return keyDown(key) || contains(visible().keysHeld, key); }
    const std::vector<Touch>& touches() const { return visible().touches; }
    int touchCount() const { return static_cast<int>(visible().touches.size()); }
    const std::vector<Vec2>& clicks() const { return visible().clicks; }
    // Whether the mouse moved this frame, captured or not.
    bool pointerMoved() const { return current_.pointerMoved; }
    // Whether this frame has clicks, captured or not: the engine routes them either way.
    bool hasClicks() const { return !current_.clicks.empty(); }

    // Takes the whole input for `holder` (and the buttons under it) until released. Capturing
    // again with the same holder moves it to the top.
    void capture(Object& holder);
    // Gives a capture back; nothing when the object holds none.
    void release(const Object& holder);
    // The object holding the input now, or nullptr.
    Object* captureHolder() const;
    bool captured() const { return captureHolder() != nullptr; }
    // This frame's input as an object sees it: the whole frame for the holder, for objects
    // under it and for everyone while nothing is captured; an empty frame otherwise.
    const FrameInput& frameFor(const Object* reader) const;

    // Sees, and may change, each frame's queued input just before the frame takes it: a
    // recorder keeps it, a replay puts its own in its place. An empty function removes it.
    using FrameFilter = std::function<void(FrameInput&)>;
    void frameFilter(FrameFilter filter) { filter_ = std::move(filter); }

    // Called by the engine at the start of a frame.
    void beginFrame();

  private:
    const FrameInput& visible() const { return captured() ? empty_ : current_; }

    static bool contains(const std::vector<Key>& keys, Key key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }

    FrameFilter filter_;
    FrameInput pending_;
    FrameInput current_;
    FrameInput empty_;
    std::vector<ObjectRef> captures_;  // oldest first; the last live one holds
};

}  // namespace engine
