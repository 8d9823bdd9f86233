#include "engine/sdl/session.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <string>
#include <string_view>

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

void stopImagesAndFonts() {
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

}  // namespace

Session::Session() {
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
