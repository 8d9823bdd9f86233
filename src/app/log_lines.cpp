/*
 * Points the engine console at standard error and sets whether its debug lines show, then warns
 * about a MELORIX_LOG value it does not know. The sink is set first, so that warning already goes
 * there too.
 */
#include "app/log_lines.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/console.h"

namespace app {
namespace {

// MELORIX_LOG's values: "debug" for every line, "warning" for the default.
bool knownSetting(std::string value) {
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return value.empty() || value == "debug" || value == "warning";
}

}  // namespace

void sendLogLinesToStandardError(bool withDebugLines) {
    engine::console::setSink({});  // the engine's terminal sink: standard error
    engine::console::showDebugLines(withDebugLines);
    static std::atomic<bool> told{false};
    const char* setting = std::getenv("MELORIX_LOG");
    // The exchange stands last, so only an unknown value uses up the one warning; a variable that
    // is unset or empty stays quiet.
    if (setting != nullptr && !knownSetting(setting) && !told.exchange(true)) {
        engine::console::warning(std::string("melorix: MELORIX_LOG=") + setting +
                                 " is neither debug (every line) nor warning (warnings and errors "
                                 "only, the default); only warnings and errors show");
    }
}

}  // namespace app
