#pragma once
// The ball spawner above the ring: while a step is played it counts frames down and, when the
// count runs out, makes a ball from its template at one of the step's lanes and paints it with
// a colour the ring's segments have.
//
// The twelve timing values are given in seconds and turned into frame counts at start by the
// unscaled length of the first frame (so a scene that starts paused keeps its waits). The
// ring's color_seted may be short: with one or two entries there is a single colour to draw,
// so a repeat is accepted rather than redrawn; an empty one paints nothing. Those cases, an
// unset ring or ball template, a ball without a sprite or animator, and spawning before the
// step has lanes are each skipped with one error line "kelvo-script: BallCreter.<operation> ...".

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"

namespace melorix {

class Main_Ring;

// The lanes' cosines, in single precision: the centre line (90 degrees, practically 0) and the
// two sides (30 and 150 degrees). The path display puts its markers on the same lanes.
inline constexpr float kLaneCos90 = -4.371139e-8f;
inline constexpr float kLaneCos30 = 0.8660254f;
inline constexpr float kLaneCos150 = -0.8660254f;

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
    // Sets gm_runing and the gm_running of every ball below the spawner (inactive ones too).
    void setGmRunning(bool gmRunning);
    // "pause" or "run" on every active animator below the spawner (not on the spawner's own).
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

  private:
    bool noLanesReported_ = false;  // spawning without lanes was reported since change_step()
};

}  // namespace melorix
