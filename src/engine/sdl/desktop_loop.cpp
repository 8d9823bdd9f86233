/*
 * Each pass turns the clock time since the previous pass into a number of due steps, sleeps if
 * there are none, and otherwise runs them as one batch. Within a step the hook comes first, then
 * input, then the engine.
 */
#include "engine/sdl/desktop_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/sdl/frame_pacer.h"

namespace engine::sdl {

void runDesktopLoop(Engine& engine, InputPump& input, SdlRenderBackend& renderer,
                    const DesktopLoopOptions& options) {
    using Clock = std::chrono::steady_clock;
    FramePacer pacer;
    std::int64_t done = 0;
    auto last = Clock::now();
    // Backdated by one interval so that the first batch is drawn even in the background.
    auto lastDrawn = last - kBackgroundDrawInterval;
    while (!engine.quitRequested() && (!options.frames || done < *options.frames)) {
        const auto now = Clock::now();
        int steps = pacer.advance(std::chrono::duration_cast<FramePacer::Duration>(now - last));
        last = now;
        if (options.frames)
            steps = static_cast<int>(std::min<std::int64_t>(steps, *options.frames - done));
        if (steps == 0) {
            std::this_thread::sleep_for(pacer.untilNextStep());
            continue;
        }
        const bool drawDue = !options.window || !options.window->inBackground() ||
                             now - lastDrawn >= kBackgroundDrawInterval;
        if (drawDue)
            lastDrawn = now;
        for (int i = 0; i < steps && !engine.quitRequested(); ++i) {
            // With three steps due, only i == 2 may draw; the first two just advance the game.
            renderer.drawing(drawDue && i == steps - 1);
            if (options.beforeFrame)
                options.beforeFrame(engine.time().frameCount + 1);
            input.poll(engine);
            if (input.takeExposed())
                renderer.invalidate();
            engine.step();
            ++done;
        }
    }
    // The last step may have left drawing off, so it is switched back on before returning.
    renderer.drawing(true);
}

}  // namespace engine::sdl
