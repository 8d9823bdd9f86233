/*
 * Turns animation events into calls on other components. Each onCreate registers its handlers
 * under their names, clips fire those names, and the handlers forward through relay(), playSound()
 * or guardedCall(), so that an unset reference or a thrown exception ends as an error line instead
 * of breaking the animation. A win runs from Dialog::runWinEfect to VfxManeger::plyWinVfx and,
 * after a delay, to PlayVibrate. The handlers keep no run state of their own: score, coins and
 * step stay with the level controller.
 */
#include "game/gameplay/dialog.h"

#include <exception>
#include <string>
#include <string_view>

#include "engine/animator.h"
#include "engine/ui.h"
#include "game/audio/audio_manager.h"
#include "game/audio/vibration.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/gameplay/ball_path_maneger.h"
#include "game/gameplay/gm_maneger.h"

namespace melorix {
namespace {

void errorLine(std::string_view owner, std::string_view operation, std::string_view message) {
    KelvoLogger::ErrorLog("kelvo-script: " + std::string(owner) + "." + std::string(operation) +
                          " " + std::string(message));
}

// missing("Dialog", "nextLevel", "gm_Maneger_script") logs "kelvo-script: Dialog.nextLevel no
// gm_Maneger_script". Nothing is remembered between calls, so a repeated event logs again.
void missing(std::string_view owner, std::string_view operation, std::string_view field) {
    errorLine(owner, operation, "no " + std::string(field));
}

// Runs a call into another component; what it throws ends here as one error line.
template <class Call>
void guardedCall(std::string_view owner, std::string_view operation, Call&& call) {
    // The call finishes before guardedCall returns, so callers may pass lambdas that capture their
    // locals by reference.
    try {
        call();
    } catch (const std::exception& e) {
        errorLine(owner, operation, e.what());
    } catch (...) {
        // Reached by a thrown value that does not derive from std::exception and so has no what()
        // to print.
        errorLine(owner, operation, "unknown exception");
    }
}

// Plays a sound on the scene's sound player; a scene without one stays silent.
void playSound(std::string_view operation, std::string_view sound) {
    if (AudioManeger* audio = AudioManeger::instance())
        guardedCall("Dialog", operation, [&] { audio->play(sound); });
}

}  // namespace

// --- VfxManeger ------------------------------------------------------------------------------

void VfxManeger::onCreate() {
    // Each side is looked up on its own, so an unset left object does not cost the right one its
    // particle system.
    if (win_vfx_L)
        win_vfx_L_ps = win_vfx_L->get<engine::ParticleSystem>();
    else
        missing("VfxManeger", "onCreate", "win_vfx_L");
    if (win_vfx_R)
        win_vfx_R_ps = win_vfx_R->get<engine::ParticleSystem>();
    else
        missing("VfxManeger", "onCreate", "win_vfx_R");
    // A second kind of failure: the object is there but carries no particle system. Testing the
    // object first also keeps name() from being called through an unset reference, which was
    // reported above.
    if (win_vfx_L && !win_vfx_L_ps)
        errorLine("VfxManeger", "onCreate", "no particle system on " + win_vfx_L->name());
    if (win_vfx_R && !win_vfx_R_ps)
        errorLine("VfxManeger", "onCreate", "no particle system on " + win_vfx_R->name());
    // Stopped at creation, so that the bursts wait for plyWinVfx().
    if (win_vfx_L_ps)
        win_vfx_L_ps->stop(true);
    if (win_vfx_R_ps)
        win_vfx_R_ps->stop(true);
    // PlayVibrate is offered too, so a clip can ask for the vibration alone, without bursts or
    // sound.
    offer("plyWinVfx", &VfxManeger::plyWinVfx);
    offer("PlayVibrate", &VfxManeger::PlayVibrate);
}

void VfxManeger::plyWinVfx() {
    // A missing side costs only its own burst; the other side, the sound and the vibration still
    // follow.
    if (win_vfx_L_ps)
        win_vfx_L_ps->play(true);
    else
        missing("VfxManeger", "plyWinVfx", "win_vfx_L_ps");
    if (win_vfx_R_ps)
        win_vfx_R_ps->play(true);
    else
        missing("VfxManeger", "plyWinVfx", "win_vfx_R_ps");
    if (AudioManeger* audio = AudioManeger::instance())
        guardedCall("VfxManeger", "plyWinVfx", [&] { audio->play("win vfx"); });
    // The lambda may hold a bare this because the delayed call dies with the component.
    invoke(0.2f, [this] { PlayVibrate(); });
}

void VfxManeger::PlayVibrate() {
    Gm_Maneger* gm = gm_Maneger_script.get();
    if (gm == nullptr) {
        missing("VfxManeger", "PlayVibrate", "gm_Maneger_script");
        return;
    }
    // Read when the delay has passed, not when the burst started, so a change of the setting
    // within those 0.2 s counts.
    if (!gm->canVibrate)
        return;
    // The -1 asks for no repetition.
    guardedCall("VfxManeger", "PlayVibrate", [&] { Vibration::Vibrate(vfxPaternVibrate, -1); });
}

// --- Dialog ----------------------------------------------------------------------------------

namespace {

// Calls an operation of the level controller, when the dialog has one.
template <class Call>
void relay(const engine::Ref<Gm_Maneger>& gm, std::string_view operation, Call&& call) {
    Gm_Maneger* target = gm.get();
    if (target == nullptr) {
        missing("Dialog", operation, "gm_Maneger_script");
        return;
    }
    // The callback receives a reference, so the lambdas passed to relay() need no null test of
    // their own.
    guardedCall("Dialog", operation, [&] { call(*target); });
}

}  // namespace

// The string is what a clip's event must carry; a handler without a line here cannot be reached by
// name. Handlers without an argument and with one integer are registered alike.
void Dialog::onCreate() {
    offer("reset_after_lose", &Dialog::reset_after_lose);
    offer("reset_After_Pause", &Dialog::reset_After_Pause);
    offer("quit_After_Pause", &Dialog::quit_After_Pause);
    offer("resumeGame", &Dialog::resumeGame);
    offer("nextLevel", &Dialog::nextLevel);
    offer("startStep", &Dialog::startStep);
    offer("runWinEfect", &Dialog::runWinEfect);
    offer("setCountDownLableNumber", &Dialog::setCountDownLableNumber);
    offer("viewd_Rings_and_Paths", &Dialog::viewd_Rings_and_Paths);
    offer("playAnimDot_sound", &Dialog::playAnimDot_sound);
    offer("playCrownCollision_sound", &Dialog::playCrownCollision_sound);
    offer("playCrownRotate_sound", &Dialog::playCrownRotate_sound);
    offer("newRecord_Sound", &Dialog::newRecord_Sound);
    offer("gain_sound", &Dialog::gain_sound);
    offer("showAds", &Dialog::showAds);
    offer("resetAds", &Dialog::resetAds);
}

void Dialog::reset_after_lose() {
    // The controller pays the run's coins into the wallet before it clears them; nothing is
    // settled here.
    relay(gm_Maneger_script, "reset_after_lose", [](Gm_Maneger& gm) { gm.reset_after_lose(); });
}

void Dialog::reset_After_Pause() {
    relay(gm_Maneger_script, "reset_After_Pause", [](Gm_Maneger& gm) { gm.reset_After_Pause(); });
}

void Dialog::quit_After_Pause() {
    relay(gm_Maneger_script, "quit_After_Pause", [](Gm_Maneger& gm) { gm.quit_After_Pause(); });
}

void Dialog::resumeGame() {
    // One of the ways out of a pause: the controller sets the time scale back to 1 and allows
    // turning again.
    relay(gm_Maneger_script, "resumeGame", [](Gm_Maneger& gm) { gm.resumeGame(); });
}

void Dialog::nextLevel() {
    // Loads another scene when a following level exists, and otherwise leaves the player where
    // they are.
    relay(gm_Maneger_script, "nextLevel", [](Gm_Maneger& gm) { gm.NextLevel(); });
}

void Dialog::startStep(std::int32_t /*step*/) {
    // A run always starts at its first step, whichever clip asks.
    relay(gm_Maneger_script, "startStep", [](Gm_Maneger& gm) { gm.start_step(1); });
}

void Dialog::runWinEfect() {
    VfxManeger* vfx = vfxManeger_script.get();
    if (vfx == nullptr) {
        missing("Dialog", "runWinEfect", "vfxManeger_script");
        return;
    }
    guardedCall("Dialog", "runWinEfect", [vfx] { vfx->plyWinVfx(); });
}

void Dialog::setCountDownLableNumber(std::int32_t number) {
    if (!countDownLable) {
        missing("Dialog", "setCountDownLableNumber", "countDownLable");
        return;
    }
    // Object and text are looked up at every event; an event carrying 3 writes "3".
    auto* text = countDownLable->get<engine::ui::Text>();
    if (text == nullptr) {
        errorLine("Dialog", "setCountDownLableNumber", "no text on " + countDownLable->name());
        return;
    }
    text->text = std::to_string(number);
}

void Dialog::viewd_Rings_and_Paths(std::int32_t Viewer) {
    const bool view = Viewer == 1;
    const char* trigger = view ? "view" : "hiden";
    if (main_ring) {
        // The first animator is the ring's own: only the segments below it take the trigger.
        const std::vector<engine::Animator*> animators =
            main_ring->getAllInChildren<engine::Animator>(true);
        // Counts down with i - 1 as the index: four animators are triggered at 3, 2 and 1, and 0
        // is left out. Stopping at 1 keeps the unsigned counter from wrapping, and with no or one
        // animator the loop does not run.
        for (std::size_t i = animators.size(); i > 1; --i)
            animators[i - 1]->setTrigger(trigger);
    } else {
        missing("Dialog", "viewd_Rings_and_Paths", "main_ring");
    }
    // An unset main_ring does not end the operation; the lane markers are still switched.
    BallPathManeger* paths = BallPathManeger_script.get();
    if (paths == nullptr) {
        missing("Dialog", "viewd_Rings_and_Paths", "BallPathManeger_script");
        return;
    }
    // Set outside the guarded call and before it, so the permission holds even when path_viwer()
    // throws.
    paths->canViwed = view;
    guardedCall("Dialog", "viewd_Rings_and_Paths", [&] { paths->path_viwer(view, false); });
}

void Dialog::playAnimDot_sound() {
    // The same sound that Gm_Maneger::add_score plays for a hit.
    playSound("playAnimDot_sound", "ball to ring true");
}

void Dialog::playCrownCollision_sound() {
    playSound("playCrownCollision_sound", "crown down");
}

void Dialog::playCrownRotate_sound() {
    playSound("playCrownRotate_sound", "crown rotate");
}

void Dialog::newRecord_Sound() {
    playSound("newRecord_Sound", "new record");
}

void Dialog::gain_sound() {
    playSound("gain_sound", "score_gain");
}

// Does nothing, but onCreate offers the name, so a clip that fires it still finds a handler.
void Dialog::showAds() {}

void Dialog::resetAds() {}

// --- RingVfx ---------------------------------------------------------------------------------

void RingVfx::onCreate() {
    offer("Destroy", &RingVfx::Destroy);
}

void RingVfx::Destroy() {
    // Takes this component down with its object, so nothing here may use a member after this call.
    object().destroy();
}

}  // namespace melorix
