/*
 * Gives flying notes a random direction and handles the taps of a round. A tap takes its note out
 * of the spawned list, and an empty list raises Completed.
 */
#include "game/minigames/hit_notes.h"

#include <algorithm>

#include "game/audio/audio_manager.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/minigames/note_round.h"

namespace melorix {

void NoteToHit::onStart() {
    engine::Random& random = engine().random();
    const int a = random.range(-100, 100);
    const int b = random.range(-100, 100);
    // Must be set before launch, which multiplies it by the speed: (60, 80) flies twice as fast as
    // (30, 40) at equal speed.
    Direction = {static_cast<float>(a), static_cast<float>(b)};
    launch();
}

engine::Vec2 HitNotes::notePosition(engine::Random& random, engine::Vec2 corner) const {
    // Keeps 100 units from either end: corner.x 500 draws between 100 and 900. A corner coordinate
    // below 100 would turn the range round.
    const float x = random.range(100.0f, 2.0f * corner.x - 100.0f);
    const float y = random.range(100.0f, 2.0f * corner.y - 100.0f);
    return {x, y};
}

void HitNotes::destroyObjects() {
    KelvoLogger::DebugLog("Minigame hitnotes destroyObjects ");
    minigames::destroyTagged(engine(), "NoteToHit");
}

void HitNotes::NoteClicked(const engine::Ref<engine::Object>& note) {
    engine::Object* tapped = note.get();
    const auto listed = std::find(spawned.begin(), spawned.end(), note);
    // A second tap on a note in the frame it goes, or a note of an earlier round.
    if (tapped == nullptr || tapped->destroyRequested() || listed == spawned.end())
        return;
    KelvoLogger::DebugLog("touch");
    if (AudioManeger* audio = AudioManeger::instance())
        audio->play("note_hit_sound");
    tapped->setActive(false);
    // Uses the iterator found above, so it comes before forgetGone works on the same list.
    spawned.erase(listed);
    tapped->destroy();
    minigames::forgetGone(spawned);
    CheckVictory();
}

void HitNotes::CheckVictory() {
    if (!spawned.empty())
        return;
    KelvoLogger::DebugLog("Minigame hitnotes ");
    Completed.raise();
}

}  // namespace melorix
