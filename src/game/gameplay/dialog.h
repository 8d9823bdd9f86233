#pragma once
// The dialog relay: the dialog animations call back into the game at fixed moments through
// animation events on the dialog object, and Dialog passes each on (level controller, sounds,
// segments and lane markers, win effects). VfxManeger plays the win effects; RingVfx is the
// small flash where a ball meets a segment.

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

    // Both bursts, the "win vfx" sound, and PlayVibrate 0.2 s of game time later.
    void plyWinVfx();
    // The win pattern once, when the level controller allows vibration; failures ignored.
    void PlayVibrate();

  protected:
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
    void nextLevel();
    void startStep(std::int32_t step);  // always starts step 1
    void runWinEfect();
    void setCountDownLableNumber(std::int32_t number);
    // 1 shows the segments and lane markers ("view"), anything else hides them ("hiden").
    void viewd_Rings_and_Paths(std::int32_t Viewer);
    void playAnimDot_sound();
    void playCrownCollision_sound();
    void playCrownRotate_sound();
    void newRecord_Sound();
    void gain_sound();
    void showAds();
    void resetAds();

  protected:
    void onCreate() override;
};

// On the ring-hit effect: its animation ends by removing it.
class RingVfx : public engine::Component {
  public:
    void Destroy();  // animation event

  protected:
    void onCreate() override;
};

}  // namespace melorix
