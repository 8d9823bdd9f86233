#pragma once
// The dialog relay: the dialog animations call back into the game at fixed moments through
// animation events on the dialog object, and Dialog passes each on (level controller, sounds,
// segments and lane markers, win effects). VfxManeger plays the win effects; RingVfx is the
// small flash where a ball meets a segment.
//
// Every operation of the three components is offered to animation events under its own name
// when the component is created ("startStep", "viewd_Rings_and_Paths", "Destroy", ...).
//
// Scene references may be unset: an operation that needs a missing one writes one error line
// "kelvo-script: <Class>.<operation> no <field>", skips that part and goes on. Sounds go to the
// scene's AudioManeger; a scene without one stays silent, with no line.

#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/render.h"

namespace melorix {

class Gm_Maneger;
class BallPathManeger;

class VfxManeger : public engine::Component {
  public:
    engine::Ref<engine::Object> win_vfx_R;
    engine::Ref<engine::Object> win_vfx_L;
    engine::Ref<engine::ParticleSystem> win_vfx_R_ps;  // found when the component is created
    engine::Ref<engine::ParticleSystem> win_vfx_L_ps;
    engine::Ref<Gm_Maneger> gm_Maneger_script;
    std::vector<std::int64_t> vfxPaternVibrate{50, 50, 50};

    // Both bursts (left, then right, children included), the "win vfx" sound, and PlayVibrate
    // 0.2 s of game time later (a delayed call: it waits while the game is paused and dies with
    // this component).
    void plyWinVfx();
    // The win pattern once, when the level controller allows vibration. A failing vibration
    // stops here with one error line; the game goes on without it.
    void PlayVibrate();

  protected:
    // Finds the particle systems on win_vfx_L and win_vfx_R and stops both.
    void onCreate() override;
};

class Dialog : public engine::Component {
  public:
    engine::Ref<VfxManeger> vfxManeger_script;
    engine::Ref<Gm_Maneger> gm_Maneger_script;
    engine::Ref<engine::Object> countDownLable;  // carries a ui::Text
    engine::Ref<engine::Object> main_ring;
    engine::Ref<BallPathManeger> BallPathManeger_script;

    // Animation events of the dialog clips.
    void reset_after_lose();
    void reset_After_Pause();
    void quit_After_Pause();
    void resumeGame();
    void nextLevel();                   // NextLevel() on the level controller
    void startStep(std::int32_t step);  // always starts step 1
    void runWinEfect();
    void setCountDownLableNumber(std::int32_t number);
    // 1 shows the segments and lane markers ("view"), anything else hides them ("hiden"). The
    // trigger goes to every animator on main_ring and below in hierarchy order (inactive ones
    // too) but the first, the ring's own, from the last to the second; then the lane markers
    // are allowed (or not) and shown (or hidden).
    void viewd_Rings_and_Paths(std::int32_t Viewer);
    void playAnimDot_sound();         // "ball to ring true"
    void playCrownCollision_sound();  // "crown down"
    void playCrownRotate_sound();     // "crown rotate"
    void newRecord_Sound();           // "new record"
    void gain_sound();                // "score_gain"
    void showAds();                   // nothing
    void resetAds();                  // nothing

  protected:
    void onCreate() override;
};

// On the ring-hit effect: its animation ends by removing it.
class RingVfx : public engine::Component {
  public:
    void Destroy();  // animation event: destroys this component's object

  protected:
    void onCreate() override;
};

}  // namespace melorix
