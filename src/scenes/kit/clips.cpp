/*
 * Assembles animation controllers from short clips, each a set of states joined by triggers. The
 * turners rotate the animator's own object by relative steps from a shared Idle state, and
 * turnTrigger supplies the names that both they and their callers must use. The shower cycles
 * through four states, where two resting clips hold the end poses and two moving clips run between
 * them.
 */
#include "scenes/kit/clips.h"

#include <cmath>

namespace melorix::scenes::kit {

// lround rounds halves away from zero, so 22.5 gives "L23". Steps that round to the same whole
// number get the same trigger, so they can't be told apart within one turner.
std::string turnTrigger(Turn direction, float stepDegrees) {
    return (direction == Turn::Left ? "L" : "R") +
           std::to_string(static_cast<long>(std::lround(stepDegrees)));
}

engine::ControllerBuilder turner(float stepDegrees, float seconds, engine::Ease ease) {
    return engine::controller()
        .state("Idle")
        .state("TurnLeft", engine::clip("turn left", seconds).ease(ease).turnBy("", stepDegrees))
        .then("Idle")
        .state("TurnRight", engine::clip("turn right", seconds).ease(ease).turnBy("", -stepDegrees))
        .then("Idle")
        .on(turnTrigger(Turn::Left, stepDegrees), "Idle", "TurnLeft")
        .on(turnTrigger(Turn::Right, stepDegrees), "Idle", "TurnRight");
}

engine::ControllerBuilder turner(std::initializer_list<float> stepDegrees, float seconds,
                                 engine::Ease ease) {
    auto turns = engine::controller().state("Idle");
    for (const float step : stepDegrees) {
        // The state names reuse the trigger's digits: substr(1) drops the letter, so "L90" leads
        // to "TurnLeft90" and "R90" to "TurnRight90".
        const std::string left = turnTrigger(Turn::Left, step);
        const std::string right = turnTrigger(Turn::Right, step);
        turns
            .state("TurnLeft" + left.substr(1),
                   engine::clip("turn " + left, seconds).ease(ease).turnBy("", step))
            .then("Idle")
            .state("TurnRight" + right.substr(1),
                   engine::clip("turn " + right, seconds).ease(ease).turnBy("", -step))
            .then("Idle")
            .on(left, "Idle", "TurnLeft" + left.substr(1))
            .on(right, "Idle", "TurnRight" + right.substr(1));
    }
    return turns;
}

engine::ControllerBuilder shower(const ShowStyle& style) {
    // The hidden position: with the default place (0, 0) and offset (0, -240), the child waits 240
    // below its place.
    const Vec2 away = style.place + style.offset;
    const engine::Span all{0.0f, style.seconds};
    // The resting clips use equal start and end values, so they hold a pose; this one matches
    // where "hiding" ends and "showing" begins, so nothing jumps between states.
    const auto hidden = engine::clip("hidden", style.seconds)
                            .fade("", 0.0f, 0.0f)
                            .move(style.path, away, away)
                            .active(style.path, 0.0f, false);
    // The child is activated at time 0, since it has to be active for its fade and slide to be
    // seen.
    const auto showing = engine::clip("showing", style.seconds)
                             .active(style.path, 0.0f, true)
                             .ease(engine::Ease::Out)
                             .fade("", 0.0f, style.backdropAlpha, all)
                             .fade(style.path, 0.0f, 1.0f, all)
                             .move(style.path, away, style.place, all);
    const auto shown = engine::clip("shown", style.seconds)
                           .fade("", style.backdropAlpha, style.backdropAlpha)
                           .move(style.path, style.place, style.place)
                           .active(style.path, 0.0f, true);
    // The child is deactivated only at style.seconds, when the slide is over; doing it at 0 would
    // make it vanish at once.
    const auto hiding = engine::clip("hiding", style.seconds)
                            .ease(engine::Ease::In)
                            .fade("", style.backdropAlpha, 0.0f, all)
                            .fade(style.path, 1.0f, 0.0f, all)
                            .move(style.path, style.place, away, all)
                            .active(style.path, style.seconds, false);
    // then() takes each moving state on to its resting one without a trigger, while leaving a
    // resting state needs kShow or kHide.
    return engine::controller()
        .state("Hidden", hidden)
        .state("Showing", showing)
        .then("Shown")
        .state("Shown", shown)
        .state("Hiding", hiding)
        .then("Hidden")
        .on(kShow, "Hidden", "Showing")
        .on(kHide, "Shown", "Hiding");
}

}  // namespace melorix::scenes::kit
