#pragma once
// Running the real game binary from a test: its output and exit code, the environment of a
// sanitized run against an X server, and the one-line JSON summary it prints.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/x_display.h"

namespace testsupport {

struct CommandResult {
    int exitCode;
    std::string out;  // stdout and stderr
};

// Standard output and error, or standard output alone (a headless run's summary).
inline CommandResult run(const std::string& command, bool withErrors = true) {
    FILE* pipe = popen((command + (withErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    std::string out;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        out += buffer.data();
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The environment of a sanitized game run against an X server (for `env`): the shared X
// server of the window tests (see x_display.h), dummy audio, the desktop tests' leak
// suppressions, and Mesa's software GL driver kept loaded until exit (SDL unloads it at
// shutdown, and LeakSanitizer would then take the driver's live memory for leaks). The driver
// runs no threads of its own: it rasterizes on the thread that draws (LP_NUM_THREADS=0) and
// keeps no shader cache, whose writer is a thread too and whose files in the home folder
// every window run would share. Those threads are not instrumented, so ThreadSanitizer cannot
// see how they synchronize and reports races inside the driver; without them it judges the
// game's threads and SDL's alone. A run with no display at all gets neither a display nor the
// GL driver.
inline std::string gameEnvironment(const std::filesystem::path& data, bool display = true) {
    namespace fs = std::filesystem;
    const fs::path desktop = fs::path(__FILE__).parent_path().parent_path() / "desktop";
    std::string env = "SDL_AUDIODRIVER=dummy MELORIX_DATA_DIR=" + data.string() +
                      " MELORIX_CACHE_DIR=" + (data / "cache").string() +
                      " LSAN_OPTIONS=suppressions=" + (desktop / "lsan.supp").string();
    if (!display)
        return "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + env;
    env = "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + xDisplay() + " " + env +
          " LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true";
    for (const char* driver :
         {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"}) {
        if (fs::exists(driver)) {
            env += std::string(" LD_PRELOAD=") + driver + " ASAN_OPTIONS=verify_asan_link_order=0";
            break;
        }
    }
    return env;
}

// The last line of the output that parses as a JSON object.
inline nlohmann::json summaryOf(const std::string& out) {
    nlohmann::json found;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        const std::string line = out.substr(start, end - start);
        if (line.starts_with("{")) {
            if (auto j = nlohmann::json::parse(line, nullptr, false); !j.is_discarded())
                found = j;
        }
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return found;
}

}  // namespace testsupport
