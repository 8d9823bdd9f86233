#pragma once
// Keeps a level's animations at the player's motion choice when it changes during the level
// (from a settings panel): each animator gets the controller for the new choice once it is
// settled (the ring neither turning nor stepping, every dialog clip played to its end), so that
// nothing jumps, and the win bursts fly or hold still from their next burst on. Segments and
// ball hits read the choice when they are made. While the choice stays as the level was built
// with, it does nothing.

#include <functional>
#include <memory>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/render.h"
#include "scenes/level_motion.h"

namespace melorix::scenes {

class MotionFollower : public engine::Component {
  public:
    using ControllerFor = std::function<std::shared_ptr<const engine::AnimatorController>(float)>;
    struct Follow {
        engine::Ref<engine::Animator> animator;
        ControllerFor controllerFor;
        bool dialogs = false;  // pace from dialogPace, else from ringPace
        bool due = false;      // waits to be settled
    };
    std::vector<Follow> animators;
    std::vector<engine::Ref<engine::ParticleSystem>> bursts;
    std::function<void(engine::ParticleSystem&, const LevelMotion&)> burstMotion;
    LevelMotion applied;

  protected:
    void onFrame() override;
};

}  // namespace melorix::scenes
