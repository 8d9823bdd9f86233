#pragma once
// A falling ball: it drops at a speed drawn from its step's range, trailing a tail of its
// colour; meeting a segment of its own colour it is caught (one point), any other colour ends
// the run (a loss in steps 1 to 3, a win from step 4 on).
//
// A missing part (no spawner above the ball, no level controller tagged "gm_maneger", no
// sprite, animator or ring-hit template) skips what needs it with one error line
// "kelvo-script: Ball.<operation> ..."; the rest of the contact still happens. A caught ball
// whose segment is destroyed stays where it was (reported once).

#include <cstdint>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"

namespace melorix {

class BallCreter;
class Gm_Maneger;

// Two colours are equal when the squared differences of their four components sum below 1e-10.
bool sameColor(const engine::Color& a, const engine::Color& b);

class Ball : public engine::Component {
  public:
    bool gm_running = true;
    engine::Template ring_vfx;  // the ring-hit effect: a sprite and RingVfx
    engine::Ref<BallCreter> ballCreter_script;
    std::int32_t curent_step = 0;
    float spd = 0.0f;
    engine::Color gm_color{};
    engine::Ref<Gm_Maneger> Gm_Maneger_script;
    engine::Ref<engine::Object> ring;  // the segment hit
    bool go_to_ring = false;

    // Colour keys ball_color at 0 and black at 1; alpha 0.8 at 0, 0.7 at 0.3, 0 at 1.
    static engine::Gradient createGradiantColorforTrail(const engine::Color& ball_color);
    void setSpd_0();  // animation event
    void desttroy();  // animation event

    void onFrame() override;

  protected:
    void onCreate() override;
    void onStart() override;
    void onTriggerEnter(engine::Collider2D& other) override;

  private:
    // The ring-hit effect at the segment's world position, in the segment's colour.
    void makeRingVfx(const engine::Object& segment, const engine::Color& colour);
    void setTrigger(const char* trigger);

    bool lostRingReported_ = false;
};

}  // namespace melorix
