#pragma once
// The level scenes' animator controllers: the ring's turns and its step clip, and the clips of
// the segments, balls, ring-hit flash, lane markers and background image. Trigger and state
// names are the ones the gameplay components fire; every clip event names an operation the
// component on the animator's object offers.

#include <memory>

#include "engine/animator.h"

namespace melorix::scenes {

using ControllerPtr = std::shared_ptr<const engine::AnimatorController>;

// Seconds of the step clip at which it builds the ring. Any turn still running or queued when
// the clip freezes turning (at 0) has ended by then (three queued turns of 0.12 s at most).
inline constexpr float kStepBuildSeconds = 0.4f;
inline constexpr float kStepSeconds = 0.8f;
inline constexpr float kTurnSeconds = 0.12f;
inline constexpr float kStepShrink = 0.82f;  // the ring's scale at the step clip's build moment

// `pace` multiplies the lengths of the ring's clips (LevelMotion::ringPace); 1 is the game's look.
// On the ring's parent: "L90"/"R90", "L120"/"R120", "L72"/"R72" and "L60"/"R60", each a
// relative eased turn of the parent (L counter-clockwise). A press during a running turn is
// kept (one per direction: a trigger set twice counts once) and turns when the running turn
// ends; a left and a right press during one turn are both taken, in the order pressed.
ControllerPtr ringTurns(float pace = 1.0f);
// On the ring: "mainRingTriggerAnim" plays the step clip on scaled time: freeze
// (set_scaling_bool 1), the background's colour set, Create_Ring, the lanes, the spawner's
// step, release (set_scaling_bool 0), with the ring shrinking and springing back between.
ControllerPtr ringStep(float pace = 1.0f);
// On a segment: "view" / "hiden" grow and shrink it (its scale, never its colour: the colour is
// what the balls are judged by). Untaken triggers are dropped. Segments and lane markers play
// on unscaled time: the dialogs hide and show them while the game is paused.
ControllerPtr segmentLook(float pace = 1.0f);
// On a ball: "start_anim" (caught: sinks into its segment, then setSpd_0 and desttroy),
// "ball_to_false_ring" (flashes, falls on, desttroy once out of sight), "remove" (fades,
// desttroy), "pause" / "run" (only while flying, so a ball being removed always ends).
ControllerPtr ballLook();
// On the ring-hit flash: grows and fades, then Destroy.
ControllerPtr ringHitLook();
// On a lane marker: "view", "hiden", "hiden and remove" (ends with desroy).
ControllerPtr laneMarkerLook();
// On the background's first image: "bgView" fades the new picture in and calls
// last_random_gameObj_hidener at its end; "bgHiden" dims it briefly.
ControllerPtr backgroundLook();

}  // namespace melorix::scenes
