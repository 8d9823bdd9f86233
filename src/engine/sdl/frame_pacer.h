#pragma once
// The desktop loop's clock: wall time from a steady clock is gathered in an accumulator and paid
// out as fixed 1/60 s simulation steps, at most kMaxStepsPerRender before each render, so a slow
// machine slows the game down instead of spiralling. A new pacer owes its first step at once: the
// first frame is not held back by a step's worth of waiting for the clock to move.

#include <chrono>

namespace engine::sdl {

// Turns elapsed wall time into the number of fixed steps due now.
class FramePacer {
  public:
    using Duration = std::chrono::nanoseconds;

    static constexpr int kMaxStepsPerRender = 4;
    static constexpr Duration kStep{16'666'667};  // 1/60 s

    // Adds elapsed wall time and returns the steps due now (0 to kMaxStepsPerRender; the first
    // call at least 1); time beyond that is dropped.
    int advance(Duration elapsed);
    // Wall time until the next step is due.
    Duration untilNextStep() const { return kStep - accumulated_; }

  private:
    Duration accumulated_{kStep};  // the first step is due at once
};

}  // namespace engine::sdl
