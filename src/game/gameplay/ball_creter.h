#pragma once
// The ball spawner above the ring: while a step is played it counts frames down and, when the
// count runs out, makes a ball from its template at one of the step's lanes and paints it with
// a colour the ring's segments have.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"

namespace melorix {

class Main_Ring;

class BallCreter : public engine::Component {
  public:
    bool gm_runing = false;
    bool canCreate = false;
    // The ring plays its step-change clip: no spawning.
    bool scaling = false;
    // One ball: Ball, a sprite, a trail, an animator, a trigger collider, tagged "ball".
    engine::Template ball_template;
    engine::Ref<engine::Object> main_Ring;
    float main_ring_first_scale_x = 1.0f;  // copied from the ring at start
    float radius = 1.0f;                   // copied from the ring at start
    engine::Ref<Main_Ring> main_Ring_script;
    // Speed range of each step's balls, world units per second.
    float min_spd_1 = 1, max_spd_1 = 1, min_spd_2 = 1, max_spd_2 = 1, min_spd_3 = 1, max_spd_3 = 1;
    float min_spd_4 = 1, max_spd_4 = 1, min_spd_5 = 1, max_spd_5 = 1, min_spd_6 = 1, max_spd_6 = 1;
    // Per-step base waits; scaled at start by the frame time (so given in seconds).
    float first_time_1 = 1, first_time_2 = 1, first_time_3 = 1;
    float first_time_4 = 1, first_time_5 = 1, first_time_6 = 1;
    std::int32_t curent_step = 0;
    // Per-step wait decrements; scaled at start like the waits.
    float miner_time_1 = 0, miner_time_2 = 0, miner_time_3 = 0;
    float miner_time_4 = 0, miner_time_5 = 0, miner_time_6 = 0;
    float new_miner_time = 0;
    // The current step's spawn x coordinates.
    std::vector<float> x_posations;
    // Countdown to the next ball, lowered by 1 per counted frame.
    float time = 0;
    // Repeats of the previous ball's colour accepted before a change is forced.
    std::int32_t numDupClrBall = 1;
    engine::Ref<engine::Object> ball;  // the ball made last
    std::int32_t x1 = 0;
    std::int32_t lastBallColorId = 0;

    // The spawn points and first wait of curent_step.
    void change_step();
    // Paints the ball made last with a colour of the ring's color_seted (never its last entry).
    void setBallColor();
    // Balls still tagged "ball": fade true fires "remove", false destroys them.
    void remove_Childs(bool fade);
    void setGmRunning(bool gmRunning);
    // "pause" or "run" on every animator below the spawner.
    void setPaused(bool isPaused);

    // The speed range of a step (1 to 6); none for any other step.
    struct SpeedRange {
        float min;
        float max;
    };
    std::optional<SpeedRange> speedRange(std::int32_t step) const;

    void onFrame() override;

  protected:
    void onStart() override;
};

}  // namespace melorix
