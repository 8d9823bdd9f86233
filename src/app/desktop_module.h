#pragma once
// The window front end as a shared module (melorix-desktop.so: SDL2 with its image, font and
// mixer libraries, the renderer, the input and the desktop loop), which the program loads only
// for a run that draws: a headless run never loads SDL. The program's runDesktop() and
// saveHeadlessScreenshot() hand over to the module's entry; the module finds the engine and
// the game in the program itself.

#include <filesystem>
#include <optional>
#include <string>

#include "app/desktop.h"

namespace app {

inline constexpr const char* kDesktopModuleFile = "melorix-desktop.so";
inline constexpr const char* kDesktopModuleEntry = "melorix_desktop_module";

struct DesktopModule {
    DesktopOutcome (*runDesktop)(engine::Engine&, const RunOptions&, const DesktopOptions&);
    std::optional<std::string> (*saveHeadlessScreenshot)(engine::Engine&,
                                                         const std::filesystem::path&);
    std::unique_ptr<HeadlessPictures> (*openHeadlessPictures)();
};

}  // namespace app

// The module's one entry: its functions.
extern "C" const app::DesktopModule* melorix_desktop_module();
