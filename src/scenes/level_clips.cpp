/*
 * Assembles the animator controllers that a level's objects play, each as a small graph of named
 * states with code-made clips. A component fires a trigger by name, the graph picks the state, and
 * the clip's timed events call back into the component, so both the motion and the order of
 * gameplay steps are set here. Each function builds a fresh controller from its arguments and
 * constants and shares no state with the others. Looks that finish an object put the destroying
 * event at the very end of the clip, after the last visible change.
 */
#include "scenes/level_clips.h"

#include "engine/clip_builder.h"
#include "scenes/kit/clips.h"

namespace melorix::scenes {
namespace {

using engine::clip;
using engine::controller;
using engine::Ease;
using engine::Span;
using engine::TriggerPolicy;

}  // namespace

// Each angle divides the full circle evenly, so 4, 3, 5 or 6 turns the same way bring the ring
// back round. Turns and step clip both scale with pace: given the same pace, three turns (0.36 s
// at pace 1) still fit before the build moment (0.4 s).
ControllerPtr ringTurns(float pace) {
    return kit::turner({90.0f, 120.0f, 72.0f, 60.0f}, kTurnSeconds * pace, Ease::OutCubic);
}

ControllerPtr ringStep(float pace) {
    const float b = kStepBuildSeconds * pace;
    const float length = kStepSeconds * pace;
    // The ring shrinks to this scale and springs back; a shorter clip shrinks less.
    const float shrunk = 1.0f - (1.0f - kStepShrink) * pace;
    // The background and the ring's new segments come just before and after the build moment.
    const float lead = 0.1f * pace;
    // At pace 1 the colours are set at 0.3 s, the ring is built at 0.4, lanes follow at 0.45 and
    // the spawner at 0.5. The spring back ends at 0.75, so the ring has its full scale before
    // turning is released at 0.8. At pace 0.5 these times halve and the ring shrinks to 0.91
    // instead of 0.82.
    const auto step = clip("step", length)
                          .event(0.0f, "set_scaling_bool", 1)
                          .ease(Ease::In)
                          .scale("", 1.0f, shrunk, Span{0.0f, b})
                          .event(b - lead, "set_bg_img_and_Colors_ring")
                          .event(b, "Create_Ring")
                          .event(b + lead * 0.5f, "start_path_create")
                          .event(b + lead, "chenge_stete_can_ball_Create")
                          .ease(Ease::OutCubic)
                          .scale("", shrunk, 1.0f, Span{b, length - lead * 0.5f})
                          .event(length, "set_scaling_bool", 0);
    return controller()
        .state("Idle")
        .state("Step", step)
        .then("Idle")
        .onAny("mainRingTriggerAnim", "Step");
}

// Hiding and showing can each interrupt the other. Dropping untaken triggers matters here: a
// "view" sent while Shown, if kept, would reopen the segment at its next "hiden". The constant
// clip in Hidden holds the scale at zero.
ControllerPtr segmentLook(float pace) {
    return controller()
        .state("Shown")
        .state("Hiding", clip("hiden", 0.2f * pace).ease(Ease::In).scale("", 1.0f, 0.0f))
        .then("Hidden")
        .state("Hidden", clip("hidden", 0.1f).scale("", 0.0f, 0.0f))
        .state("Showing", clip("view", 0.3f * pace).ease(Ease::OutCubic).scale("", 0.0f, 1.0f))
        .then("Shown")
        .on("hiden", "Shown", "Hiding")
        .on("hiden", "Showing", "Hiding")
        .on("view", "Hidden", "Showing")
        .on("view", "Hiding", "Showing")
        .triggers(TriggerPolicy::DropUntaken);
}

ControllerPtr ballLook() {
    const auto caught = clip("start_anim", 0.3f)
                            .ease(Ease::In)
                            .scale("", 1.0f, 0.35f, Span{0.0f, 0.2f})
                            .event(0.2f, "setSpd_0")
                            .event(0.3f, "desttroy");
    // The flash dips the alpha to 0.3 and back within 0.3 s; the rest of the 2 s only leaves time
    // for the fall.
    const auto missed =
        clip("ball_to_false_ring", 2.0f)
            .color("", engine::Color::white(), engine::Color{1, 1, 1, 0.3f}, Span{0.0f, 0.15f})
            .color("", engine::Color{1, 1, 1, 0.3f}, engine::Color::white(), Span{0.15f, 0.3f})
            .event(2.0f, "desttroy");
    const auto remove =
        clip("remove", 0.3f).fade("", 1.0f, 0.0f).scale("", 1.0f, 0.5f).event(0.3f, "desttroy");
    // Caught, Missed and Removing have no way out, so the first of them to start decides how the
    // ball ends, and later triggers are dropped. A paused ball can be removed but not caught or
    // missed.
    return controller()
        .state("Fly")
        .state("Paused")
        .state("Caught", caught)
        .state("Missed", missed)
        .state("Removing", remove)
        .on("start_anim", "Fly", "Caught")
        .on("ball_to_false_ring", "Fly", "Missed")
        .on("remove", "Fly", "Removing")
        .on("remove", "Paused", "Removing")
        .on("pause", "Fly", "Paused")
        .on("run", "Paused", "Fly")
        .triggers(TriggerPolicy::DropUntaken);
}

// The only state is also the starting one, so the flash plays without a trigger.
ControllerPtr ringHitLook() {
    return controller()
        .state("Flash", clip("ring hit", 0.35f)
                            .ease(Ease::Out)
                            .scale("", 0.4f, 1.6f)
                            .fade("", 0.9f, 0.0f)
                            .event(0.35f, "Destroy"))
        .triggers(TriggerPolicy::DropUntaken);
}

ControllerPtr laneMarkerLook() {
    constexpr float kShown = 0.8f;
    // The "Lane" child keeps 0.35 of the marker's own alpha throughout, so a marker shown at 0.8
    // has its lane at 0.28.
    const auto fadeBoth = [](const char* name, float seconds, float from, float to) {
        return clip(name, seconds).fade("", from, to).fade("Lane", from * 0.35f, to * 0.35f);
    };
    return controller()
        .state("Hidden", fadeBoth("hidden", 0.1f, 0.0f, 0.0f))
        .state("Showing", fadeBoth("view", 0.35f, 0.0f, kShown))
        .then("Shown")
        .state("Shown")
        .state("Hiding", fadeBoth("hiden", 0.2f, kShown, 0.0f))
        .then("Hidden")
        .state("Removing", fadeBoth("hiden and remove", 0.25f, kShown, 0.0f).event(0.25f, "desroy"))
        .on("view", "Hidden", "Showing")
        .on("view", "Hiding", "Showing")
        .on("hiden", "Shown", "Hiding")
        .on("hiden", "Showing", "Hiding")
        .onAny("hiden and remove", "Removing")
        .triggers(TriggerPolicy::DropUntaken);
}

// Both clips end at full alpha, so the return to Still, which has no clip, causes no jump.
ControllerPtr backgroundLook() {
    return controller()
        .state("Still")
        .state("View", clip("bgView", 0.6f)
                           .ease(Ease::Out)
                           .fade("", 0.35f, 1.0f)
                           .event(0.6f, "last_random_gameObj_hidener"))
        .then("Still")
        .state("Hide", clip("bgHiden", 0.4f)
                           .fade("", 1.0f, 0.7f, Span{0.0f, 0.2f})
                           .fade("", 0.7f, 1.0f, Span{0.2f, 0.4f}))
        .then("Still")
        .onAny("bgView", "View")
        .onAny("bgHiden", "Hide");
}

}  // namespace melorix::scenes
