#pragma once
// The two minigames of a level scene, played between runs: "HitNotesGame" (entry 0 of the level
// controller's Minigames) and "ReleaseNotesGame" (entry 1). Each is a screen canvas over the
// whole level, inactive until the level controller chooses it, with a physics world of its own
// in canvas pixels (the notes move at hundreds of pixels a second, far beyond what the ring's
// world of one unit per metre lets a body do).
//
// The play area is the canvas rectangle (0, 0)-(kPlayArea) under the title line. The note
// positions of a round count from the maximum corner of the quad's renderer bounds, at the
// play area's centre: the quad ("Quad", drawn clear) covers the area's lower-left quarter, so
// the notes land 100 pixels or more inside the area's edges. The notes become the quad's
// children.

#include <string_view>

#include "engine/engine.h"
#include "engine/math.h"
#include "scenes/level_settings.h"

namespace melorix {
class Bg_Controler;
class Gm_Maneger;
}  // namespace melorix

namespace melorix::scenes {

// The play area's size in canvas pixels, from the canvas's lower-left corner.
inline constexpr engine::Vec2 kPlayArea{1080.0f, 1700.0f};
// A note's diameter in canvas pixels.
inline constexpr float kNoteSize = 130.0f;

inline constexpr std::string_view kHitNotesRoot = "HitNotesGame";
inline constexpr std::string_view kReleaseNotesRoot = "ReleaseNotesGame";

// Builds both minigame roots, inactive, and hands them to the controller's Minigames.
void buildMinigames(engine::Engine& engine, const LevelSettings& row, Bg_Controler& colours,
                    Gm_Maneger& controller);

}  // namespace melorix::scenes
