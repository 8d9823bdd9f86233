/*
 * Checks the player's motion choice every frame; a change reaches the bursts at once, but each
 * animator only when it is settled, so the due flags carry the wait from frame to frame.
 */
#include "scenes/level_motion_follower.h"

namespace melorix::scenes {
namespace {

bool sameMotion(const LevelMotion& a, const LevelMotion& b) {
    return a.dialogPace == b.dialogPace && a.ringPace == b.ringPace &&
           a.stillParticles == b.stillParticles;
}

// Every layer rests: in a state without a clip, or at the end of its clip.
bool settled(const engine::Animator& animator) {
    const auto& controller = animator.controller();
    if (!controller)
        return true;
    // The smaller of the two layer counts bounds the walk, so neither side is indexed past its
    // end.
    for (std::size_t i = 0; i < animator.layerCount() && i < controller->layers.size(); ++i) {
        const std::string& name = animator.currentState(i);
        for (const engine::AnimatorState& state : controller->layers[i].states) {
            if (state.name == name && state.clip && animator.normalizedTime(i) < 1.0)
                return false;
        }
    }
    return true;
}

}  // namespace

void MotionFollower::onFrame() {
    const LevelMotion wanted = playerMotion();
    if (!sameMotion(wanted, applied)) {
        applied = wanted;
        for (Follow& f : animators)
            f.due = true;
        if (burstMotion) {
            for (auto& burst : bursts) {
                if (burst)
                    burstMotion(*burst, applied);
            }
        }
    }
    for (Follow& f : animators) {
        if (!f.due || !f.animator || !settled(*f.animator))
            continue;
        // The pace is read from applied now, not when the animator was marked, so two changes
        // during one clip end in one swap to the latest choice.
        f.animator->controller(f.controllerFor(f.dialogs ? applied.dialogPace : applied.ringPace));
        f.due = false;
    }
}

}  // namespace melorix::scenes
