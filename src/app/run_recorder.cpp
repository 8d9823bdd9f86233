/*
 * Reads the level controller's growing trigger log and turns it into the dialog on screen, a list
 * of finished runs and a list of minigame rounds. Each look resumes at a saved read position, and
 * a new controller, or for the dialog watch a new epoch, starts again at zero. The recorder has to
 * look after each frame, since triggers and minigame roots are read from the live controller and
 * go with it.
 */
#include "app/run_recorder.h"

#include "game/gameplay/gm_maneger.h"

namespace app {

std::string shownDialog(const std::vector<std::string>& triggers) {
    DialogWatch watch;
    return watch.shown(triggers, 0);
}

const std::string& DialogWatch::shown(const std::vector<std::string>& log, std::uint64_t epoch) {
    // A log shorter than what was already read cannot be the one seen before, so it restarts the
    // watch even under the same epoch.
    if (epoch != epoch_ || log.size() < read_) {
        epoch_ = epoch;
        read_ = 0;
        shown_.clear();
    }
    for (; read_ < log.size(); ++read_) {
        const std::string& trigger = log[read_];
        // With no second space, find gives npos and the count stays huge, so substr takes the
        // rest: "view win" gives "win".
        if (trigger.starts_with("hiden"))
            shown_.clear();
        else if (trigger.starts_with("view "))
            shown_ =
                trigger.substr(5, trigger.find(' ', 5) - 5);  // "view lose best record" → "lose"
    }
    return shown_;
}

melorix::Gm_Maneger* levelController(const engine::Engine& engine) {
    engine::Object* object = engine.findWithTag("gm_maneger");
    return object != nullptr ? object->get<melorix::Gm_Maneger>() : nullptr;
}

void RunRecorder::observe(const engine::Engine& engine) {
    melorix::Gm_Maneger* controller = levelController(engine);
    if (controller == nullptr)
        return;
    if (controller_.get() != controller) {  // a new scene load
        controller_ = controller;
        read_ = 0;
        gameOver_ = false;
    }
    const int scene = engine.activeSceneIndex();
    sawLevel_ = sawLevel_ || (scene >= 2 && scene <= 9);
    const auto& fired = controller->firedTriggers();
    for (; read_ < fired.size(); ++read_) {
        const std::string& trigger = fired[read_];
        triggers_.push_back(trigger);
        if (trigger.starts_with("hiden"))
            gameOver_ = false;
        if (!trigger.starts_with("view ") || gameOver_)
            continue;  // a second game-over dialog before the first is hidden ends no new run
        const std::string dialog = shownDialog({trigger});
        // Other dialogs, such as pause, leave outcome null and record nothing.
        const char* outcome = dialog == "lose"   ? "lost"
                              : dialog == "win"  ? "won"
                              : dialog == "next" ? "next"
                                                 : nullptr;
        if (outcome != nullptr) {
            // Score and step are the controller's values at this look, after the frame, not at the
            // moment the trigger fired.
            runs_.push_back({scene, controller->score, controller->curent_step, outcome});
            gameOver_ = true;
        }
    }
    observeMinigame(engine, *controller);
}

void RunRecorder::observeMinigame(const engine::Engine& engine,
                                  const melorix::Gm_Maneger& controller) {
    const engine::Object* root = controller.ActiveMinigame.get();
    const bool open = !minigames_.empty() && minigames_.back().done < 0;
    // Two null roots while a round is still open must go on, or a round whose root vanished would
    // never be closed.
    if (root == minigame_.get() && (root != nullptr || !open))
        return;
    // The round under way is over: done, or its scene went.
    if (open)
        minigames_.back().done = engine.time().frameCount;
    minigame_ = controller.ActiveMinigame;
    if (root == nullptr)
        return;
    const auto type = controller.GetMinigameType(root);
    minigames_.push_back({type == melorix::MinigameType::ReleaseNotes ? "ReleaseNotes" : "HitNotes",
                          engine.time().frameCount});
}
}  // namespace app
