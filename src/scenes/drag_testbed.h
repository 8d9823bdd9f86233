#pragma once
// The drag testbed: a bar on a ground that follows the finger (the mouse in a window)
// sideways through DragElement, under the title "Drag the bar". It is the drag element's own
// visual check (`melorix --scene 98`).
//
// Objects: "Title" and "Hint" on the screen canvas "Canvas", the static "Ground", and the
// kinematic "Bar" (sprite, box collider, DragElement) resting on it at x = 0.

#include <string_view>

#include "engine/engine.h"

namespace melorix::scenes {

// Next to the engine's testbed (99), outside the game's 0 to 9.
inline constexpr int kDragTestbedScene = 98;
inline constexpr std::string_view kDragBar = "Bar";

void registerDragTestbed(engine::Engine& engine);
void buildDragTestbed(engine::Engine& engine);

}  // namespace melorix::scenes
