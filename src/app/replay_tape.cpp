/*
 * Captures or replaces a frame's input through the engine's frame filter. The recorder appends
 * non-empty frames with their frame number, and the player looks that number up and overwrites the
 * input it is handed. Both filters capture this, and the destructors clear them through engine_,
 * so the engine has to outlive either object.
 */
#include "app/replay_tape.h"

namespace app {

InputRecorder::InputRecorder(engine::Engine& engine) : engine_(engine) {
    engine_.input().frameFilter([this](engine::FrameInput& input) {
        if (input.keysDown.empty() && input.keysHeld.empty() && input.touches.empty() &&
            input.clicks.empty() && !input.pointerMoved)
            return;
        // The engine counts the frame before it takes the input: this is the frame that reads it.
        frames_.push_back({engine_.time().frameCount, input});
    });
}

InputRecorder::~InputRecorder() {
    engine_.input().frameFilter({});
}

InputPlayer::InputPlayer(engine::Engine& engine, const Replay& replay)
    : engine_(engine), replay_(replay) {
    engine_.input().frameFilter([this](engine::FrameInput& input) { fill(input); });
}

InputPlayer::~InputPlayer() {
    engine_.input().frameFilter({});
}

void InputPlayer::fill(engine::FrameInput& input) {
    input = {};  // the window's own input is not the run's
    const std::int64_t frame = engine_.time().frameCount;
    const auto& frames = replay_.frames;
    // next_ moves forward alone, which relies on the replay's frames being in ascending order.
    while (next_ < frames.size() && frames[next_].frame < frame)
        ++next_;
    // Frames without input were left out when recording, so a gap in the numbers plays as blank
    // input.
    if (next_ == frames.size() || frames[next_].frame != frame)
        return;
    input = frames[next_].input;
    const engine::Vec2 screen = engine_.screenSize();
    const engine::Vec2 recorded = replay_.settings.screen;
    if (screen.x == recorded.x && screen.y == recorded.y)
        return;
    // Recorded 540 wide and played 1080 wide, x 100 becomes 200.
    const auto scale = [&](engine::Vec2 p) {
        return engine::Vec2{p.x * screen.x / recorded.x, p.y * screen.y / recorded.y};
    };
    for (engine::Touch& touch : input.touches) {
        touch.position = scale(touch.position);
        touch.deltaPosition = scale(touch.deltaPosition);
    }
    for (engine::Vec2& click : input.clicks)
        click = scale(click);
}

}  // namespace app
