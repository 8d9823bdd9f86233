#pragma once
// The desktop main loop: fixed 1/60 s engine steps paced by the steady clock (see FramePacer),
// input read before each step, the frame drawn after the last step of each batch, and sleep
// while the next step is not yet due. Vsync never keeps the time.

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/engine.h"
#include "engine/sdl/input_pump.h"
#include "engine/sdl/render_backend.h"

namespace engine::sdl {

struct DesktopLoopOptions {
    // Stop after this many steps; none: until the engine is asked to quit.
    std::optional<std::int64_t> frames;
    // Called before each step with the number of the frame about to run (first frame: 1),
    // before SDL's events are read, so it may push events of its own.
    std::function<void(std::int64_t frame)> beforeFrame;
};

// Runs the engine until it quits or the frame count is reached.
void runDesktopLoop(Engine& engine, InputPump& input, SdlRenderBackend& renderer,
                    const DesktopLoopOptions& options);

}  // namespace engine::sdl
