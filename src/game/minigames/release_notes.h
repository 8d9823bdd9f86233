#pragma once
// The release-notes minigame, played between two runs: coloured notes drop from the top of the
// play area onto a platform; the player swipes sideways to move the platform aside, and the
// notes fall past it. A note counts as released once it is below the end line and no longer
// rising; when every note of the round is released, Completed is raised.
//
// ReleaseNotes sits on the minigame, NoteToRelease on every note (with a button, an image, a
// dynamic body and the tag "NoteToRelease"), SwipeElement on the platform.
//
// A round starts with spawnObjects: the notes of an earlier round are destroyed and forgotten
// and the platform goes back to its place. A round whose scene data gives no note completes at
// once; a note that is gone before it is released is forgotten, as it can never be released.

#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "game/gameplay/minigame.h"

namespace melorix {

class Bg_Controler;

class NoteToRelease : public engine::Component {
  public:
    engine::Vec2 Direction{};
    engine::Ref<engine::Rigidbody2D> Body;
    float speedMin = 100.0f;
    float speedMax = 200.0f;
    float speed = 20.0f;

  protected:
    // Throws the note downwards, falling at twice the world's gravity.
    void onStart() override;
};

class ReleaseNotes : public Minigame {
  public:
    std::int32_t numberToSpawn = 0;
    std::vector<engine::Template> spawnPool;
    // The play area: notes are placed from its renderer bounds and become its children.
    engine::Ref<engine::Object> quad;
    // The platform (it carries the SwipeElement).
    engine::Ref<engine::Object> SwipeElement;
    // Its world height is the release height.
    engine::Ref<engine::Object> EndLine;
    engine::Ref<Bg_Controler> bg_controller;
    bool SpawnOnStart = false;
    // The notes of the round not released yet.
    std::vector<engine::Ref<engine::Object>> spawned;
    // The platform's local position when the component was made.
    engine::Vec2 swipeElementInitialPosition{};

    MinigameType minigameType() const override { return MinigameType::ReleaseNotes; }
    void spawnObjects() override;
    // Removes every note and puts the platform back.
    void destroyObjects();
    // A tap on a note only logs.
    void NoteClicked(const engine::Ref<engine::Object>& note);

    void onFrame() override;

  protected:
    void onCreate() override;
    void onStart() override;
};

// Moves its object sideways by `move` world units at the end of each horizontal swipe, with a
// sound. It reads the touches its own object is given, so it hears the player while its
// minigame holds the input.
class SwipeElement : public engine::Component {
  public:
    engine::Vec2 startTouch{};
    engine::Vec2 endTouch{};
    float move = 1500.0f;
    // A touch has begun since the component started.
    bool touching = false;

    void onFrame() override;
};

}  // namespace melorix
