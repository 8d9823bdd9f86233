#pragma once
// The game controllers SDL knows, opened as they are plugged in and closed as they go, and their
// events turned into the engine's input through GamepadMap. The stick's cursor is shown as the
// system's mouse pointer, moved to where the cursor is.

#include <map>

#include "engine/input.h"
#include "engine/sdl/gamepad_map.h"
#include "engine/sdl/pointer_touch.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine::sdl {

class Window;

class Gamepads {
  public:
    // Starts SDL's game-controller subsystem; without it (a log line says why) no controller
    // is ever seen and the rest of the input works as before.
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Takes a controller event; false for any other event.
    bool handle(const SDL_Event& event, FrameInput& frame, PointerTouch& touch);
    // After the poll's events: the stick's cursor and the held buttons.
    void report(FrameInput& frame, PointerTouch& touch, Window& window, Vec2 screen);

    const GamepadMap& map() const { return map_; }

  private:
    void open(int deviceIndex);
    void close(int instance, PointerTouch& touch);

    bool started_ = false;
    std::map<int, _SDL_GameController*> open_;  // by joystick instance id
    GamepadMap map_;
    Vec2 shownCursor_{};
};

}  // namespace engine::sdl
