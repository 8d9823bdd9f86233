#pragma once
// The level's dialog layer: "dialog_blur" under the screen canvas "Canvas", carrying Dialog and
// the dialog animator (unscaled time, so dialogs animate while the game is paused). Each
// dialog is a panel under it that its layer of the animator slides in and out:
//   start  "view start" / "hiden start"      (the show clip raises startStep as it begins, so the
//                                              ring is built behind the start dialog even when
//                                              the player starts before the slide ends)
//   guide  "view guide" / "hiden guide"
//   settings "click setting btn" / "back click setting btn"
//   pause  "view pause" / "hiden pause"      (the closing counts 3-2-1 through
//                                              setCountDownLableNumber and ends with resumeGame)
//          "resume countdown"               (the same 3-2-1 and resumeGame, for a continued run,
//                                              after the lose dialog's own closing)
//          "hiden pause and restart", "hiden pause and quit" (no resumeGame: the level
//                                              controller restarts or leaves itself)
//   lose, win, next: "view X" / "hiden X" and the same with " best record" (the crown drops
//          with playCrownRotate_sound, playCrownCollision_sound and newRecord_Sound)
//   next's own button: "hiden next level", the next dialog's closing that ends with nextLevel.
//          The plain "hiden next" (fired when the player restarts from the next dialog) only
//          hides, so that a restart never leaves the level.
//   score  "add score" pulses the score, at most once every 0.36 s (a catch during a pulse
//          pulses once when the pulse has held its 0.36 s).
// Game-over and pause dialogs hide the ring and lanes (viewd_Rings_and_Paths 0) and their
// closings show them again (1). Every dialog trigger is taken from any state, so none is left
// pending; "add score" waits for the running pulse.
// The lose dialog "LoseButtons" is never inactive: hidden, it is parked below the screen, so
// that the continue button's path finds it before the dialog shows.

#include <memory>

#include "engine/animator.h"
#include "engine/engine.h"

namespace melorix {
class Gm_Maneger;
class UIController;
}  // namespace melorix

namespace melorix::scenes {

struct LevelSettings;

// Trigger of the next dialog's own button (see above).
inline constexpr const char* kLeaveForNextLevel = "hiden next level";
// Trigger the level controller fires to resume a continued run after a countdown.
inline constexpr const char* kResumeCountDown = "resume countdown";

// `pace` multiplies the lengths of the slides and fades (LevelMotion::dialogPace), never the
// countdown's seconds or the score pulse's.
std::shared_ptr<const engine::AnimatorController> dialogController(float pace = 1.0f);

// What the builder wires into the level controller and the relay.
struct DialogLayer {
    engine::Object& dialog_blur;
    engine::Object& countDown;
    engine::Object& scoreText;
    engine::Object& coinsText;
    engine::Object& lastBestScoreText;
    engine::Object& musicToggle;
    engine::Object& soundToggle;
    engine::Object& vibrateToggle;
    engine::Object& results;  // the game-over dialogs' shared score panel
};

// Builds the layer under `canvas` with its buttons bound to the level controller; the ranking
// buttons open the leaderboard through `leaderboard`.
DialogLayer buildDialogLayer(engine::Object& canvas, Gm_Maneger& gm, const LevelSettings& row,
                             UIController& leaderboard, float dialogPace = 1.0f);

}  // namespace melorix::scenes
