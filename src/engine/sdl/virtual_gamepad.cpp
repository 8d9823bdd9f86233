/*
 * Attaches a virtual joystick to SDL and presses its buttons on request. The constructor attaches
 * and opens the device, set() translates an engine button through a table into SDL's button
 * number, and the destructor closes and detaches it.
 */
#include "engine/sdl/virtual_gamepad.h"

#include <SDL.h>

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine::sdl {
namespace {

struct Mapped {
    PadButton button;
    SDL_GameControllerButton sdl;
};

// The SDL button doubles as the joystick's button index, because the device is attached with its
// buttons in SDL's order. A row left out would be zero-filled, not rejected by the compiler.
constexpr std::array<Mapped, kPadButtons> kButtons{{
    {PadButton::A, SDL_CONTROLLER_BUTTON_A},
    {PadButton::B, SDL_CONTROLLER_BUTTON_B},
    {PadButton::Start, SDL_CONTROLLER_BUTTON_START},
    {PadButton::DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {PadButton::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {PadButton::DpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {PadButton::DpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {PadButton::LeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {PadButton::RightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
}};

}  // namespace

VirtualGamepad::VirtualGamepad() {
    // A joystick of the game-controller type, with the standard buttons and axes in SDL's own
    // order, is given the standard controller mapping.
    deviceIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                             SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (deviceIndex_ < 0)
        throw std::runtime_error(std::string("no virtual game controller: ") + SDL_GetError());
    joystick_ = SDL_JoystickOpen(deviceIndex_);
    if (joystick_ == nullptr) {
        // The message is copied before detaching, which may replace SDL's error. Detaching must
        // happen here, since the destructor does not run when a constructor throws.
        const std::string error = SDL_GetError();
        SDL_JoystickDetachVirtual(deviceIndex_);
        throw std::runtime_error("the virtual game controller cannot be opened: " + error);
    }
}

VirtualGamepad::~VirtualGamepad() {
    // Device indices shift as controllers come and go, so the one from construction may now name
    // another device. The instance ID stays the same; it is read while the joystick is open and
    // then used to find the current index.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
}

void VirtualGamepad::set(PadButton button, bool pressed) {
    for (const Mapped& mapped : kButtons) {
        if (mapped.button == button)
            SDL_JoystickSetVirtualButton(joystick_, mapped.sdl,
                                         pressed ? SDL_PRESSED : SDL_RELEASED);
    }
}

}  // namespace engine::sdl
