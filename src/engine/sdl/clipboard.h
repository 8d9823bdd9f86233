#pragma once
// The system clipboard through SDL (needs SDL's video subsystem, as a window has it).

#include <string>

namespace engine::sdl {

// Puts the text on the clipboard; false, with one error line, when SDL cannot.
bool setClipboardText(const std::string& text);

}  // namespace engine::sdl
