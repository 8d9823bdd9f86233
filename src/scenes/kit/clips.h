#pragma once
// Controllers scenes share: turning by a fixed step on presses, and showing and hiding.

#include <initializer_list>
#include <string>

#include "engine/clip_builder.h"

namespace melorix::scenes::kit {

using engine::Vec2;

// Which way a press turns. Left turns counter-clockwise (the rotation grows by the step), right
// clockwise (it shrinks): three right presses of 90 leave the object at -270.
enum class Turn { Left, Right };

// The trigger a press sets on a turner: "L90", "R90", "L72", … (the step rounded to whole
// degrees).
std::string turnTrigger(Turn direction, float stepDegrees);

// Turns its animator's object (path "") by the step per trigger with relative rotation clips,
// so turns add up. States "Idle", "TurnLeft", "TurnRight"; a turn is taken from Idle only and
// returns there when its clip ends. Triggers are kept until taken, so a press during a turn
// turns again once it ends, while a second press of the same way in that turn counts once.
engine::ControllerBuilder turner(float stepDegrees, float seconds = 0.12f,
                                 engine::Ease ease = engine::Ease::OutCubic);
// One turner for several steps: a pair of triggers per step ("L90"/"R90", "L60"/"R60", ...),
// states "TurnLeft<step>"/"TurnRight<step>", all from and back to one "Idle", so presses of
// any step wait for the running turn in the same way.
engine::ControllerBuilder turner(std::initializer_list<float> stepDegrees, float seconds = 0.12f,
                                 engine::Ease ease = engine::Ease::OutCubic);

// The triggers a shower takes.
inline constexpr const char* kShow = "show";
inline constexpr const char* kHide = "hide";

// How a shower shows its object: the backdrop image on the animator's object fades from 0 to
// `backdropAlpha`, the child at `path` (active only while shown) fades in and slides from
// `offset` away to its place. Hiding plays it backwards and deactivates the child.
struct ShowStyle {
    std::string path{"Panel"};
    Vec2 place{};                // the child's anchored position when shown
    Vec2 offset{0.0f, -240.0f};  // where it comes from, relative to its place
    float backdropAlpha = 0.6f;
    float seconds = 0.25f;
};
// States "Hidden" (the start), "Showing", "Shown", "Hiding"; kShow is taken from Hidden, kHide
// from Shown, and both wait for a running slide to end. Play it on unscaled time to animate
// while the game is paused.
engine::ControllerBuilder shower(const ShowStyle& style);

}  // namespace melorix::scenes::kit
