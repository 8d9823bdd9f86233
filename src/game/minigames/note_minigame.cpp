/*
 * Sets notes moving and starts rounds for the minigames built on this base. A round clears the old
 * notes, describes the new ones in a NoteRound and keeps what spawnNotes returns in spawned.
 */
#include "game/minigames/note_minigame.h"

#include <string>

#include "engine/time.h"
#include "engine/ui.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/gameplay/bg_controler.h"
#include "game/minigames/note_round.h"

namespace melorix {

bool Note::launch() {
    Body = object().get<engine::Rigidbody2D>();
    speed = engine().random().range(speedMin, speedMax);
    engine::Rigidbody2D* body = Body.get();
    if (body == nullptr) {
        KelvoLogger::ErrorLog("kelvo-script: " + object().name() + " has no body and stays still");
        return false;
    }
    // Scaled by the fixed step, so a Direction x of 50 at speed 10 gives 500 times
    // kFixedStepSeconds; changing the step changes how fast notes fly.
    body->velocity(Direction * (speed * engine::Time::kFixedStepSeconds));
    return true;
}

void NoteMinigame::onStart() {
    // Comes before spawning, because the round takes its colours from this same controller.
    if (Bg_Controler* background = bg_controller.get()) {
        background->set_random_array();
        background->set();
    }
    if (SpawnOnStart)
        spawnObjects();
}

void NoteMinigame::spawnObjects() {
    engine().timeScale(1.0f);
    // Old notes go first: a subclass may destroy by tag, which would also take notes just made.
    destroyObjects();
    KelvoLogger::DebugLog("Minigame " + std::string(logName()) + " spawnobjects ");
    spawned.clear();
    const minigames::NoteRound round{
        .name = logName(),
        .numberToSpawn = numberToSpawn,
        .spawnPool = &spawnPool,
        .quad = quad.get(),
        .colours = bg_controller.get(),
        .place = [this](engine::Random& random,
                        engine::Vec2 corner) { return notePosition(random, corner); },
        .wire =
            [this](engine::ui::Button& button, engine::Object& note) {
                engine::ui::bindClick(button, engine::Ref<NoteMinigame>(*this),
                                      &NoteMinigame::NoteClicked,
                                      engine::Ref<engine::Object>(&note));
            },
    };
    spawned = minigames::spawnNotes(engine(), round);
    // With no note to tap, nothing else would end the round.
    if (spawned.empty())
        complete();
}

}  // namespace melorix
