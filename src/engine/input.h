#pragma once
// Input of one frame: keys pressed, touches with phases and pointer clicks. The desktop
// backend and tests inject a FrameInput before each frame; the engine applies it at the start
// of the frame and routes clicks to the top-most interactable button.

#include <algorithm>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class Key { Left, Right, Up, Down, Escape, B, Space, Enter };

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
    std::vector<Vec2> clicks;  // screen pixels, origin at the bottom left
};

class Input {
  public:
    // Queues input for the next frame; several injections before one frame are merged.
    void inject(const FrameInput& input);

    bool keyDown(Key key) const { return contains(current_.keysDown, key); }
    bool key(Key key) const { return keyDown(key) || contains(current_.keysHeld, key); }
    const std::vector<Touch>& touches() const { return current_.touches; }
    int touchCount() const { return static_cast<int>(current_.touches.size()); }
    const std::vector<Vec2>& clicks() const { return current_.clicks; }

    // Called by the engine at the start of a frame.
    void beginFrame();

  private:
    static bool contains(const std::vector<Key>& keys, Key key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }

    FrameInput pending_;
    FrameInput current_;
};

}  // namespace engine
