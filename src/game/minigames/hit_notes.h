#pragma once
// The hit-notes minigame, played between two runs: coloured notes fly about the play area and
// the player taps them one by one. Each tapped note goes with a sound; the tap on the last one
// raises Completed, and the level controller moves on.
//
// HitNotes sits on the minigame; every note made from its pool carries a NoteToHit, a button
// (the tap), an image (its colour), a dynamic body and the tag "NoteToHit".
//
// A round starts with spawnObjects: the notes of an earlier round are destroyed and forgotten,
// so that none of them keeps the new round from completing. A round whose scene data gives no
// note completes at once, and a tap on a note that is no longer listed does nothing, so
// Completed is raised once per round.

#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "game/gameplay/minigame.h"

namespace melorix {

class Bg_Controler;

class NoteToHit : public engine::Component {
  public:
    // Not normalised: a longer direction is a faster note, and (0, 0) stays still.
    engine::Vec2 Direction{};
    engine::Ref<engine::Rigidbody2D> Body;
    float speedMin = 100.0f;
    float speedMax = 200.0f;
    float speed = 10.0f;

  protected:
    // Draws the direction and the speed, and sets the body moving.
    void onStart() override;
};

class HitNotes : public Minigame {
  public:
    std::int32_t numberToSpawn = 0;
    std::vector<engine::Template> spawnPool;
    // The play area: notes are placed from its renderer bounds and become its children.
    engine::Ref<engine::Object> quad;
    engine::Ref<Bg_Controler> bg_controller;
    bool SpawnOnStart = false;
    // The notes of the round not tapped yet.
    std::vector<engine::Ref<engine::Object>> spawned;

    MinigameType minigameType() const override { return MinigameType::HitNotes; }
    void spawnObjects() override;
    // Removes every note on screen.
    void destroyObjects();
    void NoteClicked(const engine::Ref<engine::Object>& note);
    // Raises Completed when no note is left.
    void CheckVictory();

  protected:
    void onStart() override;
};

}  // namespace melorix
