#include "engine/sdl/session.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace engine::sdl {
namespace {

// SDL2_image for PNG and SDL2_ttf, after SDL_Init; on failure SDL is stopped again.
void startImagesAndFonts() {
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        const std::string error = IMG_GetError();
        SDL_Quit();
        throw std::runtime_error("SDL2_image cannot read PNG: " + error);
    }
    if (TTF_Init() != 0) {
        const std::string error = TTF_GetError();
        IMG_Quit();
        SDL_Quit();
        throw std::runtime_error("SDL2_ttf cannot start: " + error);
    }
}

// SDL's audio, when still running after its MixerAudio is gone, was kept for the process's end
// (MixerAudio::keepDeviceUntilExit): SDL_Quit would wait for its thread, so the rest is stopped
// alone.
void stopImagesAndFonts() {
    TTF_Quit();
    IMG_Quit();
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        SDL_QuitSubSystem(SDL_WasInit(0) & ~static_cast<Uint32>(SDL_INIT_AUDIO));
    else
        SDL_Quit();
}

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Whether SDL could find a display at all. Asked before SDL starts: without one, its Wayland
// probe has the Wayland library print its own complaint about XDG_RUNTIME_DIR before the game
// can say anything. A Wayland compositor is also found by its default socket.
bool displayNamed() {
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER"))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0')
        return false;
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0", error);
}

}  // namespace

Session::Session() {
    if (!displayNamed())
        throw DisplayUnavailable(
            "no X11 or Wayland display is available: neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw DisplayUnavailable(SDL_GetError());
    // Without a display SDL falls back on drivers that show nothing; those count only when
    // asked for by name (SDL_VIDEODRIVER).
    const char* chosen = SDL_GetCurrentVideoDriver();
    const std::string_view driver = chosen != nullptr ? chosen : "";
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") &&
        (requested == nullptr || *requested == '\0')) {
        SDL_Quit();
        throw DisplayUnavailable("no X11 or Wayland display is available");
    }
    startImagesAndFonts();
}

Session::~Session() {
    stopImagesAndFonts();
}

// The software renderer, its textures and surfaces need no subsystem: SDL_Init(0) only sets up
// what SDL_Quit takes down again.
OffscreenSession::OffscreenSession() {
    if (SDL_Init(0) != 0)
        throw std::runtime_error(std::string("SDL cannot start: ") + SDL_GetError());
    startImagesAndFonts();
}

OffscreenSession::~OffscreenSession() {
    stopImagesAndFonts();
}

}  // namespace engine::sdl
