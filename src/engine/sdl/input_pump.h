#pragma once
// Turns SDL's events into the engine's input, once per frame: keys (arrows, Escape, B, Space,
// Enter, Tab; F11 toggles the window's fullscreen), the left mouse button as one touch plus a
// click where it is released, mouse motion, game controllers (see Gamepads), window focus as the
// engine's focus event, and closing the window as a quit request.

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "engine/engine.h"
#include "engine/sdl/gamepads.h"
#include "engine/sdl/pointer_touch.h"
#include "engine/sdl/window.h"

union SDL_Event;

namespace engine::sdl {

// Reads the SDL event queue into the engine before each frame.
class InputPump {
  public:
    explicit InputPump(Window& window) : window_(window) {}

    // Drains the event queue and injects this frame's input into the engine.
    void poll(Engine& engine);
    // Queues a left-button press (or release) at an engine screen point as a mouse event, so
    // that scripted clicks take the same path as the real mouse.
    void queueMouseButton(Vec2 screenPoint, bool pressed) const;
    // Queues a key press (or release) as a keyboard event, so that scripted keys take the same
    // path as the real keyboard. Names: left, right, up, down, escape, enter, tab, space, b, f11.
    // False for a name the pump does not know.
    bool queueKey(std::string_view name, bool pressed) const;
    static bool knowsKey(std::string_view name) {
        return std::find(kKeyNames.begin(), kKeyNames.end(), name) != kKeyNames.end();
    }
    // The names queueKey takes; SDL-free, so that a command line is checked before SDL loads.
    static constexpr std::array<std::string_view, 10> kKeyNames{
        "left", "right", "up", "down", "escape", "enter", "tab", "space", "b", "f11"};
    // True once after the window was shown, exposed, restored or resized since the last call:
    // what it showed may be gone and must be drawn again.
    bool takeExposed() { return std::exchange(exposed_, false); }
    const Gamepads& gamepads() const { return gamepads_; }

  private:
    void handle(Engine& engine, const SDL_Event& event, FrameInput& frame);

    Window& window_;
    PointerTouch touch_;
    Gamepads gamepads_;
    bool exposed_ = false;
};

}  // namespace engine::sdl
