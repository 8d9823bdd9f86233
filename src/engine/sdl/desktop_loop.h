#pragma once
// The desktop main loop: fixed 1/60 s engine steps paced by the steady clock (see FramePacer),
// input read before each step, the frame drawn after the last step of each batch, and sleep
// while the next step is not yet due. Vsync never keeps the time.
//
// Drawing costs more than everything else together under a software rasteriser, so it is kept
// to what someone can see: the renderer presents only frames that changed (see
// SdlRenderBackend), and while the window is in the background (unfocused, minimised or
// hidden) at most one batch in kBackgroundDrawInterval is offered for drawing at all. The
// simulation itself keeps its 60 steps a second of game time either way: losing the focus
// pauses the game, but dialogs, their animators and the services' completions still run, and
// stepping less often would change what a run computes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/engine.h"
#include "engine/sdl/input_pump.h"
#include "engine/sdl/render_backend.h"

namespace engine::sdl {

// At most ten frames a second are drawn while the window is in the background.
inline constexpr std::chrono::milliseconds kBackgroundDrawInterval{100};

struct DesktopLoopOptions {
    // Stop after this many steps; none: until the engine is asked to quit.
    std::optional<std::int64_t> frames;
    // Called before each step with the number of the frame about to run (first frame: 1),
    // before SDL's events are read, so it may push events of its own.
    std::function<void(std::int64_t frame)> beforeFrame;
    // The window drawn into, asked whether it is in the background; none: always in front.
    const Window* window = nullptr;
};

// Runs the engine until it quits or the frame count is reached.
void runDesktopLoop(Engine& engine, InputPump& input, SdlRenderBackend& renderer,
                    const DesktopLoopOptions& options);

}  // namespace engine::sdl
