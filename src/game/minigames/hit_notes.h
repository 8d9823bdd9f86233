#pragma once
// The hit-notes minigame, played between two runs: coloured notes fly about the play area and
// the player taps them one by one. Each tapped note goes with a sound; the tap on the last one
// raises Completed, and the level controller moves on.
//
// HitNotes sits on the minigame; every note made from its pool carries a NoteToHit, a button
// (the tap), an image (its colour), a dynamic body and the tag "NoteToHit". A tap on a note
// that is no longer listed does nothing, so Completed is raised once per round.

#include "engine/engine.h"
#include "engine/object.h"
#include "game/minigames/note_minigame.h"

namespace melorix {

class NoteToHit : public Note {
  public:
    NoteToHit() : Note(10.0f) {}

  protected:
    // Draws the direction (not normalised: a longer one is a faster note, and (0, 0) stays
    // still) and the speed, and sets the body moving.
    void onStart() override;
};

class HitNotes : public NoteMinigame {
  public:
    MinigameType minigameType() const override { return MinigameType::HitNotes; }
    void destroyObjects() override;
    void NoteClicked(const engine::Ref<engine::Object>& note) override;
    // Raises Completed when no note is left.
    void CheckVictory();

  protected:
    std::string_view logName() const override { return "hitnotes"; }
    engine::Vec2 notePosition(engine::Random& random, engine::Vec2 corner) const override;
    void complete() override { CheckVictory(); }
};

}  // namespace melorix
