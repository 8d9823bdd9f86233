#include "engine/sdl/virtual_gamepad.h"

#include <SDL.h>

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine::sdl {
namespace {

struct Named {
    std::string_view name;
    PadButton button;
    SDL_GameControllerButton sdl;
};

constexpr std::array<Named, kPadButtons> kButtons{{
    {"a", PadButton::A, SDL_CONTROLLER_BUTTON_A},
    {"b", PadButton::B, SDL_CONTROLLER_BUTTON_B},
    {"start", PadButton::Start, SDL_CONTROLLER_BUTTON_START},
    {"left", PadButton::DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"right", PadButton::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {"up", PadButton::DpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"down", PadButton::DpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"lb", PadButton::LeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {"rb", PadButton::RightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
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
        const std::string error = SDL_GetError();
        SDL_JoystickDetachVirtual(deviceIndex_);
        throw std::runtime_error("the virtual game controller cannot be opened: " + error);
    }
}

VirtualGamepad::~VirtualGamepad() {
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
    for (const Named& named : kButtons) {
        if (named.button == button)
            SDL_JoystickSetVirtualButton(joystick_, named.sdl,
                                         pressed ? SDL_PRESSED : SDL_RELEASED);
    }
}

std::optional<PadButton> VirtualGamepad::buttonNamed(std::string_view name) {
    for (const Named& named : kButtons) {
        if (named.name == name)
            return named.button;
    }
    return std::nullopt;
}

}  // namespace engine::sdl
