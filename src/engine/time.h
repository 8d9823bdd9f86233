#pragma once
// Game time. One frame is one simulation step; frame time is scaled by the time scale
// (0 pauses), unscaled time is kept beside it. Never read from the wall clock.

#include <cstdint>

namespace engine {

struct Time {
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr float kFixedStepSeconds = 0.02f;

    float deltaTime = 0.0f;          // scaled seconds of this frame
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame
    double time = 0.0;               // scaled seconds since the game started
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    std::int64_t frameCount = 0;
};

}  // namespace engine
