#pragma once
// The release-notes minigame, played between two runs: coloured notes drop from the top of the
// play area onto a platform; the player swipes sideways to move the platform aside, and the
// notes fall past it. A note counts as released once it is below the end line and no longer
// rising; when every note of the round is released, Completed is raised.
//
// ReleaseNotes sits on the minigame, NoteToRelease on every note (with a button, an image, a
// dynamic body and the tag "NoteToRelease"), SwipeElement on the platform.
//
// A round starts with the platform back at its place. A note that is gone before it is released
// is forgotten, as it can never be released.

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "game/minigames/note_minigame.h"

namespace melorix {

class NoteToRelease : public Note {
  public:
    NoteToRelease() : Note(20.0f) {}

  protected:
    // Throws the note downwards, falling at twice the world's gravity.
    void onStart() override;
};

class ReleaseNotes : public NoteMinigame {
  public:
    // The platform (it carries the SwipeElement).
    engine::Ref<engine::Object> SwipeElement;
    // Its world height is the release height.
    engine::Ref<engine::Object> EndLine;
    // The platform's local position when the component was made.
    engine::Vec2 swipeElementInitialPosition{};

    MinigameType minigameType() const override { return MinigameType::ReleaseNotes; }
    // Removes every note and puts the platform back.
    void destroyObjects() override;
    // A tap on a note only logs.
    void NoteClicked(const engine::Ref<engine::Object>& note) override;

    void onFrame() override;

  protected:
    void onCreate() override;
    std::string_view logName() const override { return "releasenotes"; }
    engine::Vec2 notePosition(engine::Random& random, engine::Vec2 corner) const override;
    void complete() override;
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
