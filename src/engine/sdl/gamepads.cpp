/*
 * Opens and closes controllers as SDL announces them and passes their buttons and left stick to
 * the GamepadMap. The table of open controllers is keyed by joystick instance id, the same number
 * the map receives as its pad. Events are handled one at a time during the poll; report then lets
 * the map move its cursor and brings the system pointer to it.
 */
#include "engine/sdl/gamepads.h"

#include <SDL.h>

#include <optional>
#include <string>

#include "engine/console.h"
#include "engine/sdl/window.h"

namespace engine::sdl {
namespace {

std::optional<PadButton> padButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::DpadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        default:
            return std::nullopt;
    }
}

// The lowest axis value, -32768, comes out slightly beyond -1; the map caps the size at 1 when it
// applies the dead zone.
float tiltOf(Sint16 axis) {
    return static_cast<float>(axis) / 32767.0f;
}

}  // namespace

Gamepads::Gamepads() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        console::warning(std::string("melorix: no game controllers: ") + SDL_GetError());
        return;
    }
    started_ = true;
    // Controllers plugged in before the start arrive as "added" events too.
}

// Controllers are closed before the subsystem that owns them is shut down, and the shutdown is
// skipped when the start failed, so that it stays paired with a successful start.
Gamepads::~Gamepads() {
    for (const auto& [instance, controller] : open_)
        SDL_GameControllerClose(controller);
    if (started_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// An added event carries a device index, which is only good for opening. The button, axis and
// removal events carry the instance id instead, so that id is looked up here and used as the key.
void Gamepads::open(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        console::warning(std::string("melorix: a game controller cannot be opened: ") +
                         SDL_GetError());
        return;
    }
    const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (open_.contains(instance)) {
        SDL_GameControllerClose(controller);  // opened already; SDL counts the openings
        return;
    }
    open_[instance] = controller;
    const char* name = SDL_GameControllerName(controller);
    console::plain(std::string("melorix: game controller connected: ") +
                   (name != nullptr ? name : "unnamed"));
}

// An id that was never opened is ignored. Otherwise the map is told as well, so that a playing
// controller drops its held keys and its tap and gives up the seat.
void Gamepads::close(int instance, PointerTouch& touch) {
    const auto it = open_.find(instance);
    if (it == open_.end())
        return;
    SDL_GameControllerClose(it->second);
    open_.erase(it);
    map_.removed(instance, touch);
    console::plain("melorix: game controller disconnected");
}

bool Gamepads::handle(const SDL_Event& event, FrameInput& frame, PointerTouch& touch) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(event.cdevice.which, touch);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Buttons without a PadButton are dropped here, yet the event still counts as taken,
            // so the caller does not look at it again.
            if (const auto button = padButtonOf(event.cbutton.button))
                map_.button(event.cbutton.which, *button, event.type == SDL_CONTROLLERBUTTONDOWN,
                            frame, touch);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                // An axis event tells of one axis only, while the map stores the tilt as a pair,
                // so both axes are read from the controller itself.
                const auto it = open_.find(event.caxis.which);
                if (it != open_.end())
                    map_.stick(
                        event.caxis.which,
                        {tiltOf(SDL_GameControllerGetAxis(it->second, SDL_CONTROLLER_AXIS_LEFTX)),
                         tiltOf(SDL_GameControllerGetAxis(it->second, SDL_CONTROLLER_AXIS_LEFTY))});
            }
            return true;
        default:
            return false;
    }
}

void Gamepads::report(FrameInput& frame, PointerTouch& touch, Window& window, Vec2 screen) {
    map_.report(frame, touch, screen);
    // The pointer is warped only when the cursor has changed since the last warp. With the stick
    // at rest the mouse can therefore move freely, even while the cursor counts as shown.
    if (map_.cursorShown() && map_.cursor() != shownCursor_) {
        shownCursor_ = map_.cursor();
        const Vec2 at = window.screenToWindow(shownCursor_);
        SDL_WarpMouseInWindow(window.handle(), static_cast<int>(at.x), static_cast<int>(at.y));
    }
}

}  // namespace engine::sdl
