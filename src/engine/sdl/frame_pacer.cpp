/*
 * Turns elapsed time into whole simulation steps and carries the remainder over to the next call.
 */
#include "engine/sdl/frame_pacer.h"

#include <algorithm>

namespace engine::sdl {

int FramePacer::advance(Duration elapsed) {
    accumulated_ += std::max(elapsed, Duration{0});
    // After a 100 ms stall about 66.7 ms are kept: 4 steps, with nothing left over.
    accumulated_ = std::min(accumulated_, kStep * kMaxStepsPerRender);
    const auto steps = accumulated_ / kStep;
    accumulated_ -= kStep * steps;
    return static_cast<int>(steps);
}

}  // namespace engine::sdl
