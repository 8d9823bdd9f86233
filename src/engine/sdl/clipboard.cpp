/*
 * Hands the string to SDL as C text, so anything after an embedded NUL is not copied.
 */
#include "engine/sdl/clipboard.h"

#include <SDL.h>

#include "engine/console.h"

namespace engine::sdl {

bool setClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0)
        return true;
    console::error(std::string("engine: the clipboard could not be set: ") + SDL_GetError());
    return false;
}

}  // namespace engine::sdl
