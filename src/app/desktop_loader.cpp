// The program's side of the window front end: each call loads the module on first use and
// hands over to it. A module that cannot be loaded fails the run in one line.

#include <memory>
#include <stdexcept>
#include <string>

#include "app/desktop_module.h"
#include "engine/modules.h"

namespace app {
namespace {

const DesktopModule* desktopModule(std::string& error) {
    void* entry = engine::moduleEntry(kDesktopModuleFile, kDesktopModuleEntry, error);
    if (entry == nullptr) {
        error = "the window front end cannot be loaded: " + error;
        return nullptr;
    }
    return reinterpret_cast<decltype(&melorix_desktop_module)>(entry)();
}

}  // namespace

DesktopOutcome runDesktop(engine::Engine& engine, const RunOptions& options,
                          const DesktopOptions& desktop) {
    std::string error;
    const DesktopModule* module = desktopModule(error);
    if (module == nullptr)
        return {DesktopStatus::Failed, error, {}};
    return module->runDesktop(engine, options, desktop);
}

std::optional<std::string> saveHeadlessScreenshot(engine::Engine& engine,
                                                  const std::filesystem::path& file) {
    std::string error;
    const DesktopModule* module = desktopModule(error);
    if (module == nullptr)
        return "the screenshot could not be made: " + error;
    return module->saveHeadlessScreenshot(engine, file);
}

std::unique_ptr<HeadlessPictures> openHeadlessPictures() {
    std::string error;
    const DesktopModule* module = desktopModule(error);
    if (module == nullptr)
        throw std::runtime_error("nothing can be drawn: " + error);
    return module->openHeadlessPictures();
}

}  // namespace app
