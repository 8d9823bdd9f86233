#pragma once
// A game controller made by SDL itself (a virtual joystick), for scripted runs: its button
// presses reach the game through the same game-controller events as a real pad's. Needs the
// game-controller subsystem running (Gamepads starts it).

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/sdl/gamepad_map.h"

struct _SDL_Joystick;

namespace engine::sdl {

class VirtualGamepad {
  public:
    // Plugs the virtual controller in; throws std::runtime_error when SDL cannot.
    VirtualGamepad();
    ~VirtualGamepad();
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    // Holds a button down or lets it go; the event comes with the next poll.
    void set(PadButton button, bool pressed);

    // A button by its short name: a, b, start, left, right, up, down, lb, rb. Needs no SDL, so
    // that a command line can be checked before SDL is loaded.
    static std::optional<PadButton> buttonNamed(std::string_view name) {
        constexpr std::array<std::pair<std::string_view, PadButton>, kPadButtons> kNames{{
            {"a", PadButton::A},
            {"b", PadButton::B},
            {"start", PadButton::Start},
            {"left", PadButton::DpadLeft},
            {"right", PadButton::DpadRight},
            {"up", PadButton::DpadUp},
            {"down", PadButton::DpadDown},
            {"lb", PadButton::LeftShoulder},
            {"rb", PadButton::RightShoulder},
        }};
        for (const auto& [shortName, button] : kNames) {
            if (shortName == name)
                return button;
        }
        return std::nullopt;
    }

  private:
    int deviceIndex_ = -1;
    _SDL_Joystick* joystick_ = nullptr;
};

}  // namespace engine::sdl
