#pragma once
// The game's command line and the headless runner behind it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/engine.h"

namespace app {

struct RunOptions {
    bool headless = false;
    int scene = 0;
    std::int64_t frames = 600;
    std::uint64_t seed = 1;
    std::optional<std::filesystem::path> dataDir;
};

// What a headless run prints when it ends: one line of JSON.
struct RunSummary {
    int scene = -1;
    std::int64_t frames = 0;
    double time = 0.0;
    std::size_t objects = 0;

    std::string toJson() const;
};

// Registers the game's scenes and start-up hooks on a fresh engine.
using GameSetup = std::function<void(engine::Engine&)>;

// Starts the scene and runs that many frames at 1/60 s each, as fast as the machine allows.
RunSummary runHeadless(engine::Engine& engine, const RunOptions& options);

// The whole command line: parses argv, runs, prints, and returns the process exit code
// (0 success, 2 bad options, 1 failure).
int runCommandLine(int argc, char** argv, const GameSetup& setup);

}  // namespace app
