#pragma once
// A replay file: what a run needs to be played again with the same result. The seed, the run's
// settings, every frame's input with the frame that read it, and the summary the run ended
// with. The format is JSON, versioned; docs/replay-format.md describes it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"

namespace app {

// The version this build writes and the only one it reads.
inline constexpr int kReplayVersion = 1;

// The run's settings: those of the command line that change how it plays.
struct ReplaySettings {
    int scene = 0;
    std::int64_t frames = 0;  // frames the run lasted
    bool devMenu = false;
    std::int64_t clockOffsetDays = 0;
    bool gamesOffline = false;
    engine::Vec2 screen{1080.0f, 1920.0f};  // screen pixels the input's points are in
};

// One frame's input, as the frame read it.
struct ReplayFrame {
    std::int64_t frame = 1;
    engine::FrameInput input;
};

struct Replay {
    std::uint64_t seed = 1;
    ReplaySettings settings;
    std::vector<ReplayFrame> frames;  // frames with input only, in order
    std::string summary;              // the recorded run's summary line (JSON), may be empty
};

// The file's text, one JSON document.
std::string replayToJson(const Replay& replay);

struct ReplayRead {
    std::optional<Replay> replay;
    std::string error;  // why it was refused, for one log line: "a replay of version 2; ..."
};

// Reads a replay through the bounded JSON reader. Refuses, with the reason, anything that is
// not a replay, a replay of another version, and a replay whose frames are out of order or
// outside the run.
ReplayRead parseReplay(std::string_view text);

// Reads a replay file; on any fault logs one line, "melorix: FILE: WHY", and gives none.
std::optional<Replay> loadReplay(const std::filesystem::path& file);
// Writes a replay file whole (through a temporary beside it, so a failed write leaves no half
// file); on a fault logs one line and gives false.
bool saveReplay(const std::filesystem::path& file, const Replay& replay);

}  // namespace app
