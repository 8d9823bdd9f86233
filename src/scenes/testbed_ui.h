#pragma once
// The testbed's interface corner: a canvas behind the world, a panel that slides and turns
// over the screen, a turning world-space canvas among the world's sprites, and a note bouncing on
// a world-space canvas of its own.

#include "engine/engine.h"

namespace melorix::scenes {

// Names the testbed's interface objects go by.
inline constexpr const char* kBackdropCanvas = "BackdropCanvas";
inline constexpr const char* kSlidingPanel = "SlidingPanel";
inline constexpr const char* kWorldCanvas = "WorldCanvas";
inline constexpr const char* kNoteCanvas = "NoteCanvas";
inline constexpr const char* kBouncingNote = "BouncingNote";

// Adds the interface corner to the testbed scene being built.
void buildTestbedUi(engine::Engine& engine);

}  // namespace melorix::scenes
