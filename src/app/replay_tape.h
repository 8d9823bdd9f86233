#pragma once
// Records a run's input frame by frame into a replay, and plays a replay's input back in its
// place. Both sit on the engine's input filter, so the headless runner and the window loop need
// nothing of their own: whatever input a frame takes (a player's keys, a scripted click, the
// bot's presses) is what is recorded, and on playback the recorded input is all a frame gets.

#include <cstddef>

#include "app/replay_file.h"
#include "engine/engine.h"

namespace app {

class InputRecorder {
  public:
    explicit InputRecorder(engine::Engine& engine);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // The frames with input so far.
    const std::vector<ReplayFrame>& frames() const { return frames_; }

  private:
    engine::Engine& engine_;
    std::vector<ReplayFrame> frames_;
};

class InputPlayer {
  public:
    // Plays `replay`'s input from the engine's next frame on; its points, recorded on a screen of
    // replay.settings.screen, are scaled to the engine's screen size of the moment.
    InputPlayer(engine::Engine& engine, const Replay& replay);
    ~InputPlayer();
    InputPlayer(const InputPlayer&) = delete;
    InputPlayer& operator=(const InputPlayer&) = delete;

  private:
    void fill(engine::FrameInput& input);

    engine::Engine& engine_;
    const Replay& replay_;
    std::size_t next_ = 0;
};

}  // namespace app
