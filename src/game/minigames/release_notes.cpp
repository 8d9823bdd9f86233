/*
 * Runs the release round: each frame it strikes from spawned the notes that have fallen past the
 * end line, and raises Completed when the last one goes. The platform is moved separately by
 * SwipeElement, so the two meet only through physics and the platform's position.
 */
#include "game/minigames/release_notes.h"

#include "game/audio/audio_manager.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/minigames/note_round.h"

namespace melorix {

namespace {

void playReleased() {
    if (AudioManeger* audio = AudioManeger::instance())
        audio->play("note_released_sound");
}

}  // namespace

void NoteToRelease::onStart() {
    // Direction must be set before launch, which multiplies it by the drawn speed to get the body
    // moving. Without a body launch returns false and the gravity is left alone.
    Direction = {0.0f, static_cast<float>(engine().random().range(-500, -800))};
    if (launch())
        Body->gravityScale(2.0f);
}

void ReleaseNotes::onCreate() {
    // Before the start: the level controller may start a round in the frame the minigame is
    // first shown, before its components have started.
    if (const engine::Object* platform = SwipeElement.get())
        swipeElementInitialPosition = platform->localPosition();
}

engine::Vec2 ReleaseNotes::notePosition(engine::Random& random, engine::Vec2 corner) const {
    // For a corner of (500, 1000) x is drawn from 100 to 900 and y from 1600 to 1900, the top band
    // of the area. The bounds stay in order only while corner.x is above 100 and corner.y above
    // 400.
    const float x = random.range(100.0f, 2.0f * corner.x - 100.0f);
    const float y = random.range(1.5f * corner.y + 100.0f, 2.0f * corner.y - 100.0f);
    return {x, y};
}

void ReleaseNotes::complete() {
    KelvoLogger::DebugLog("Minigame releasenotescompleted ");
    Completed.raise();
}

void ReleaseNotes::destroyObjects() {
    KelvoLogger::DebugLog("Minigame releasenotes destroyObjects ");
    minigames::destroyTagged(engine(), "NoteToRelease");
    if (engine::Object* platform = SwipeElement.get())
        platform->localPosition(swipeElementInitialPosition);
}

void ReleaseNotes::NoteClicked(const engine::Ref<engine::Object>&) {
    KelvoLogger::DebugLog("touch");
}

void ReleaseNotes::onFrame() {
    // An empty list means no round is running; without this return Completed would be raised again
    // on every frame.
    if (spawned.empty())
        return;
    const engine::Object* line = EndLine.get();
    if (line == nullptr) {
        KelvoLogger::ErrorLog("kelvo-script: ReleaseNotes EndLine is not set");
        // Without an end line no note could ever be released, so the round is ended here and
        // completes below, which also keeps the error to one line a round.
        spawned.clear();
    } else {
        const float releaseHeight = line->worldPosition().y;
        // Must run before the test below, which uses each note's object without a null check.
        minigames::forgetGone(spawned);
        std::erase_if(spawned, [releaseHeight](const engine::Ref<engine::Object>& note) {
            const engine::Object* object = note.get();
            const auto* body = object->get<engine::Rigidbody2D>();
            const float rising = body != nullptr ? body->velocity().y : 0.0f;
            // With the line at 50, a note at 40 moving at -300 is released, while one at 40
            // bouncing up at 5 stays until it slows or falls. A note without a body counts as not
            // rising.
            return object->worldPosition().y < releaseHeight && rising < 1.0f;
        });
    }
    // Completing comes last, so a handler that starts a new round at once fills a list this frame
    // no longer touches.
    if (spawned.empty())
        complete();
}

void SwipeElement::onFrame() {
    const auto& touches = engine().input().frameFor(&object()).touches;
    if (touches.empty())
        return;
    const engine::Touch& first = touches.front();
    if (first.phase == engine::TouchPhase::Began) {
        startTouch = first.position;
        touching = true;
    }
    if (!touching || first.phase != engine::TouchPhase::Ended)
        return;
    endTouch = first.position;
    const engine::Vec2 at = object().worldPosition();
    // Only x is compared: a touch from 300 to 120 moves the platform left by `move`, and one that
    // ends at the x it began at does nothing.
    if (endTouch.x < startTouch.x) {
        KelvoLogger::DebugLog("swipe left");
        object().worldPosition({at.x - move, at.y});
        playReleased();
    }
    if (endTouch.x > startTouch.x) {
        KelvoLogger::DebugLog("swipe right");
        object().worldPosition({at.x + move, at.y});
        playReleased();
    }
}

}  // namespace melorix
