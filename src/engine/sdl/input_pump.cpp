/*
 * Drains SDL's event queue into one FrameInput and injects it into the engine. Each event is
 * offered to the gamepads first and goes to the pump's own handler only when they decline it.
 * Mouse and controller share one PointerTouch, so a press by either is seen by the other. State
 * that lasts beyond single events, such as held keys, the stick's cursor and the touch, is added
 * after the queue is empty. Scripted input is pushed onto the same queue and takes effect at a
 * later poll.
 */
#include "engine/sdl/input_pump.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "engine/console.h"

namespace engine::sdl {
namespace {

// Each key needs both codes: the scancode indexes SDL's keyboard state for held keys, and the
// keycode is compared with key-down events.
struct KeyBinding {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    Key key;
};

constexpr std::array<KeyBinding, 9> kKeys{{
    {SDL_SCANCODE_LEFT, SDLK_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, SDLK_RIGHT, Key::Right},
    {SDL_SCANCODE_UP, SDLK_UP, Key::Up},
    {SDL_SCANCODE_DOWN, SDLK_DOWN, Key::Down},
    {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, Key::Escape},
    {SDL_SCANCODE_B, SDLK_b, Key::B},
    {SDL_SCANCODE_SPACE, SDLK_SPACE, Key::Space},
    {SDL_SCANCODE_RETURN, SDLK_RETURN, Key::Enter},
    {SDL_SCANCODE_TAB, SDLK_TAB, Key::Tab},
}};

// The keys scripted presses can name.
struct NamedKey {
    std::string_view name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
};
constexpr std::array<NamedKey, 10> kNamedKeys{{
    {"left", SDL_SCANCODE_LEFT, SDLK_LEFT},
    {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT},
    {"up", SDL_SCANCODE_UP, SDLK_UP},
    {"down", SDL_SCANCODE_DOWN, SDLK_DOWN},
    {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
    {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN},
    {"tab", SDL_SCANCODE_TAB, SDLK_TAB},
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE},
    {"b", SDL_SCANCODE_B, SDLK_b},
    {"f11", SDL_SCANCODE_F11, SDLK_F11},
}};

// The header's names, in its order.
constexpr bool namesAgree() {
    for (std::size_t i = 0; i < kNamedKeys.size(); ++i) {
        if (kNamedKeys[i].name != InputPump::kKeyNames[i])
            return false;
    }
    // The loop compares only as many names as the table has, so this catches a header that lists
    // more of them.
    return kNamedKeys.size() == InputPump::kKeyNames.size();
}
static_assert(namesAgree());

// The result points into the constant table and stays valid; null means that the name is unknown.
const NamedKey* namedKey(std::string_view name) {
    for (const NamedKey& key : kNamedKeys) {
        if (key.name == name)
            return &key;
    }
    return nullptr;
}

std::optional<Key> keyOf(SDL_Keycode code) {
    for (const KeyBinding& binding : kKeys) {
        if (binding.keycode == code)
            return binding.key;
    }
    return std::nullopt;
}

}  // namespace

void InputPump::poll(Engine& engine) {
    FrameInput frame;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (!gamepads_.handle(event, frame, touch_))
            handle(engine, event, frame);
    }
    // After the events: a resize or a fullscreen switch read now shapes this very frame.
    const PixelRect v = window_.viewport();
    engine.screenSize({static_cast<float>(v.w), static_cast<float>(v.h)});

    // SDL keeps this array itself and updates it from real device input. Pushed events do not
    // change it, so a key queued by queueKey arrives in keysDown but not in keysHeld.
    const Uint8* held = SDL_GetKeyboardState(nullptr);
    for (const KeyBinding& binding : kKeys) {
        if (held[binding.scancode] != 0)
            frame.keysHeld.push_back(binding.key);
    }
    // This has to run before the touch reports, because the stick may still move a touch that is
    // held down. A key held on both keyboard and controller is added to keysHeld twice.
    gamepads_.report(frame, touch_, window_, {static_cast<float>(v.w), static_cast<float>(v.h)});
    touch_.report(frame);
    engine.input().inject(frame);
}

// Converts to window coordinates because handle converts them back, as it does for a real click.
// They are rounded to the nearest whole number, since SDL's button events carry integers.
void InputPump::queueMouseButton(Vec2 screenPoint, bool pressed) const {
    const Vec2 at = window_.screenToWindow(screenPoint);
    SDL_Event event{};
    event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window_.id();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(std::lround(at.x));
    event.button.y = static_cast<Sint32>(std::lround(at.y));
    SDL_PushEvent(&event);
}

// An unknown name queues nothing. Both codes are filled in, though handle matches by keycode
// alone.
bool InputPump::queueKey(std::string_view name, bool pressed) const {
    const NamedKey* key = namedKey(name);
    if (key == nullptr)
        return false;
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window_.id();
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key->scancode;
    event.key.keysym.sym = key->keycode;
    SDL_PushEvent(&event);
    return true;
}

void InputPump::handle(Engine& engine, const SDL_Event& event, FrameInput& frame) {
    switch (event.type) {
        case SDL_QUIT:
            engine.requestQuit();
            break;
        case SDL_WINDOWEVENT:
            // After any of these the window's old pixels may be gone. The flag stays set, however
            // many polls pass, until takeExposed reads and clears it.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SHOWN ||
                event.window.event == SDL_WINDOWEVENT_RESTORED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                exposed_ = true;
            // Focus changes are raised during the drain, before this frame's input is injected,
            // and one by one: losing and regaining focus within one poll raises false, then true.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                engine.focusChanged().raise(true);
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                engine.focusChanged().raise(false);
            break;
        case SDL_KEYDOWN:
            // F11 belongs to the window, not to the game: it toggles desktop fullscreen.
            if (event.key.repeat == 0 && event.key.keysym.sym == SDLK_F11) {
                if (!window_.toggleFullscreen())
                    engine::console::warning(std::string("melorix: fullscreen refused: ") +
                                             SDL_GetError());
                break;
            }
            // The system's auto-repeat is dropped, so holding a key gives one entry in keysDown,
            // while keysHeld lists it every frame. Repeats of F11 also end up here and are
            // ignored.
            if (event.key.repeat == 0) {
                if (const auto key = keyOf(event.key.keysym.sym))
                    frame.keysDown.push_back(*key);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT)
                touch_.press(window_.windowToScreen(
                    {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only when a touch is down, so letting go of a button whose press
            // was never seen makes no click.
            if (event.button.button == SDL_BUTTON_LEFT && touch_.down())
                touch_.release(window_.windowToScreen({static_cast<float>(event.button.x),
                                                       static_cast<float>(event.button.y)}),
                               frame);
            break;
        case SDL_MOUSEMOTION:
            // Motion events that report no actual movement do not count as the pointer having
            // moved.
            if (event.motion.xrel != 0 || event.motion.yrel != 0)
                frame.pointerMoved = true;
            if (touch_.down())
                touch_.move(window_.windowToScreen(
                    {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}));
            break;
        default:
            break;
    }
}

}  // namespace engine::sdl
