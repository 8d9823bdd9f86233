/*
 * Installs a console sink that tags a line by its channel and writes it to stderr, leaving
 * standard output to the answer or summary.
 */
#include "app/log_lines.h"

#include <cstdio>
#include <string_view>

#include "engine/console.h"

namespace app {

void sendLogLinesToStandardError(bool withDebugLines) {
    engine::console::setSink([withDebugLines](engine::Channel channel, std::string_view text) {
        if (channel == engine::Channel::Plain && !withDebugLines)
            return;
        const char* prefix = channel == engine::Channel::Error     ? "error: "
                             : channel == engine::Channel::Warning ? "warning: "
                                                                   : "";
        // A string view need not end in a null byte, so the precision bounds the read.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    });
}

}  // namespace app
