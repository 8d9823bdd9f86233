#pragma once
// Turns the ring: the component on the ring's parent object fires the left or right turn
// trigger that the level catalogue names for the current step on the parent's animator; the
// clip behind each trigger turns the ring by the angle in its name ("L90", "R60", ...).

#include <cstdint>

#include "engine/animator.h"
#include "engine/object.h"
#include "game/config/scene_manager.h"

namespace melorix {

class MainRing_Controler : public engine::Component {
  public:
    // Current step, 1 to 6; written by the level controller.
    std::int32_t curent_step = 0;
    // Turning is allowed; the level controller and the ring (during its step change) write it.
    bool can_tuch_to_rotate = false;
    // The level catalogue, loaded before the first frame.
    SceneManager config;
    // The catalogue entry of the active scene (points into config); none when the catalogue
    // does not hold the active scene.
    SceneConfiguration* lvl = nullptr;
    // The animator on this object, found before the first frame.
    engine::Animator* animator = nullptr;

    // -1 fires the step's left turn, 1 its right turn, any other value nothing. The step record
    // is looked up on every call, before the flag is checked. A step without a record (or a
    // scene outside the catalogue, or no animator) turns nothing and writes one error line
    // "kelvo-script: MainRing_Controler.rotate ...".
    void rotate(std::int32_t dirction);

  protected:
    void onStart() override;
};

}  // namespace melorix
