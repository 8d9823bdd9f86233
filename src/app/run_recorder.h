#pragma once
// Watches a run frame by frame for the QA summary: every dialog trigger the level controllers
// fire (across scene loads, in order), one record per finished run, taken when its game-over
// dialog shows, and one per minigame played between runs.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"

namespace melorix {
class Gm_Maneger;
}

namespace app {

// One finished run: the level's scene index, its score and step when the dialog showed, and
// how it ended: "lost", "won" or "next".
struct FinishedRun {
    int level = 0;
    std::int64_t score = 0;
    std::int64_t step = 0;
    std::string outcome;
    friend bool operator==(const FinishedRun&, const FinishedRun&) = default;
};

// A minigame between two runs: "HitNotes" or "ReleaseNotes", the frame after which the level
// controller chose it (its root shows from the next frame) and the frame after which it was
// done (-1 while it is under way).
struct MinigameRound {
    std::string game;
    std::int64_t chosen = 0;
    std::int64_t done = -1;
    friend bool operator==(const MinigameRound&, const MinigameRound&) = default;
};

// The dialog on screen after these dialog triggers: the word after the last "view " ("start",
// "guide", "pause", "lose", "win", "next"), or empty when the last showing was hidden.
std::string shownDialog(const std::vector<std::string>& triggers);

// shownDialog kept up to date frame by frame: each look reads only the triggers fired since the
// last one, so a frame costs nothing more as the log grows with the score. A log is named by the
// epoch its owner gives each filling (Gm_Maneger::firedTriggersEpoch); a new epoch is read from
// its start.
class DialogWatch {
  public:
    // The dialog on screen after the triggers of `log`, a log that only grows within `epoch`.
    const std::string& shown(const std::vector<std::string>& log, std::uint64_t epoch);

  private:
    std::uint64_t epoch_ = 0;
    std::size_t read_ = 0;
    std::string shown_;
};

// The level controller of the active scene (the object tagged "gm_maneger"), or nullptr.
melorix::Gm_Maneger* levelController(const engine::Engine& engine);

class RunRecorder {
  public:
    // Called after every frame.
    void observe(const engine::Engine& engine);

    // Whether a level scene has been seen in this run.
    bool sawLevel() const { return sawLevel_; }
    const std::vector<FinishedRun>& runs() const { return runs_; }
    const std::vector<std::string>& triggers() const { return triggers_; }
    const std::vector<MinigameRound>& minigames() const { return minigames_; }

  private:
    void observeMinigame(const engine::Engine& engine, const melorix::Gm_Maneger& controller);

    engine::Ref<melorix::Gm_Maneger> controller_;
    std::size_t read_ = 0;  // triggers of controller_ already taken
    bool sawLevel_ = false;
    bool gameOver_ = false;  // a game-over dialog is up
    std::vector<FinishedRun> runs_;
    std::vector<std::string> triggers_;
    std::vector<MinigameRound> minigames_;
    engine::ObjectRef minigame_;  // the root of the round under way
};

}  // namespace app
