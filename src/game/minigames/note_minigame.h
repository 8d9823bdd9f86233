#pragma once
// What the two note minigames share: the scene data a round is made from, the list of the
// round's notes, and the start of a round. A round starts with spawnObjects: the notes of an
// earlier round are destroyed and forgotten, so that none of them keeps the new round from
// completing, and a round whose scene data gives no note completes at once.
//
// Note is the part every note's component shares: its direction, its body and its speed.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "game/gameplay/minigame.h"

namespace melorix {

class Bg_Controler;

class Note : public engine::Component {
  public:
    explicit Note(float startSpeed) : speed(startSpeed) {}

    engine::Vec2 Direction{};
    engine::Ref<engine::Rigidbody2D> Body;
    float speedMin = 100.0f;
    float speedMax = 200.0f;
    // Drawn from speedMin to speedMax when the note starts.
    float speed;

  protected:
    // Takes the body and draws the speed; the body is moving at Direction × speed × the physics
    // step. False, with one error line, when the note has no body.
    bool launch();
};

class NoteMinigame : public Minigame {
  public:
    std::int32_t numberToSpawn = 0;
    std::vector<engine::Template> spawnPool;
    // The play area: notes are placed from its renderer bounds and become its children.
    engine::Ref<engine::Object> quad;
    engine::Ref<Bg_Controler> bg_controller;
    bool SpawnOnStart = false;
    // The notes of the round still to be done.
    std::vector<engine::Ref<engine::Object>> spawned;

    void spawnObjects() final;
    // Removes every note on screen.
    virtual void destroyObjects() = 0;
    // Wired to every note's button.
    virtual void NoteClicked(const engine::Ref<engine::Object>& note) = 0;

  protected:
    // A fresh colour order and set on the background; a round at once when asked.
    void onStart() override;
    // "hitnotes" or "releasenotes", in the log lines.
    virtual std::string_view logName() const = 0;
    // Where a note goes, drawn from the quad's maximum corner.
    virtual engine::Vec2 notePosition(engine::Random& random, engine::Vec2 corner) const = 0;
    // The round is over: its log line and Completed.
    virtual void complete() = 0;
};

}  // namespace melorix
