// The level controller's end of a run and its freezes: what a loss, a win and the next-level
// dialog share (banner hidden, coins counted, the run frozen or stopped), the win's unlocking of
// the next level, pause and resume of play with the running flag and the turn buttons, and the
// game-over dialogs with their best-score texts.

#include "game/gameplay/gm_maneger.h"

#include <string>
#include <utility>

#include "game/ads/ads_manager.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/gameplay/ball_creter.h"
#include "game/services/event_tracking.h"
#include "game/services/gp_manager.h"

namespace melorix {

// --- ending a run ---------------------------------------------------------------------------

// The first steps every end of a run shares: banner hidden, the run's coins, and the run frozen
// through the pause (or stopped directly).
void Gm_Maneger::endRun(bool usePause, bool won) {
    runEnded_ = true;
    removeMissedBalls();
    if (ADSManager* manager = ads())
        manager->HideBanner();
    coins = score / 10;
    setCoinText(coins);
    if (won)
        KelvoLogger::DebugLog("Ho vinto!!");
    if (usePause)
        pause(false);
    else
        stopRunDirectly();
}

void Gm_Maneger::lose(bool usePause, bool showDialog) {
    endRun(usePause, false);
    if (showDialog) {
        prepareContinueButton();
        view_lose_dialog(true);
    }
}

void Gm_Maneger::win(bool usePause, bool showDialog) {
    endRun(usePause, true);
    if (!catalogue_)
        catalogue_ = GlobalConfig::SceneConfig();
    if (SceneConfiguration* following = catalogue_->GetLevelByScene(sceneIndex + 1)) {
        if (LevelStats* stats = catalogue_->GetStatsByLevelID(following->ID))
            stats->Status = LevelStats::State::Purchased;
        catalogue_->Save();
        EventTracking::AchieveLevelToFB(following->Title, 1);
    }
    if (showDialog)
        view_win_dialog(true);
}

void Gm_Maneger::next(bool usePause, bool showDialog) {
    endRun(usePause, true);
    if (showDialog)
        view_next_dialog(true);
}

void Gm_Maneger::pause(bool showDialog) {
    if (ADSManager* manager = ads())
        manager->HideBanner();
    if (help_opened)
        return;
    engine().timeScale(0.0f);
    play("btns sound");
    if (!gm_runing)
        return;
    set_gm_Running(false);
    if (showDialog) {
        setIsPaused(true);
        KelvoLogger::DebugLog("dialog_pause_viwed = True");
        view_pause_dialog(true);
    } else {
        setIsPaused(false);
    }
    allowTurning(false);
}

void Gm_Maneger::set_gm_Running(bool running) {
    if (running)
        runEnded_ = false;
    if (ADSManager* manager = ads()) {
        manager->LoadInterstitial();
        manager->LoadInterstitial(Savings::InterstitialMinigamePlacement());
    }
    gm_runing = running;
    if (BallCreter* spawner = need(ball_Creater_Script, "ball_Creater_Script"))
        spawner->setGmRunning(running);
    if (running && std::exchange(bannerWaiting_, false)) {
        if (ADSManager* manager = ads())
            manager->ShowBanner();
    }
}

void Gm_Maneger::setIsPaused(bool paused) {
    ispaused = paused;
    if (BallCreter* spawner = need(ball_Creater_Script, "ball_Creater_Script"))
        spawner->setPaused(paused);
}

void Gm_Maneger::resumeGame() {
    engine().timeScale(1.0f);
    if (!gm_runing)
        set_gm_Running(true);
    allowTurning(true);
    setRLbtnsActive(true);
}

void Gm_Maneger::setRLbtnsActive(bool active) {
    if (engine::Object* right = need(btn_R, "btn_R"))
        right->setActive(active);
    if (engine::Object* left = need(btn_L, "btn_L"))
        left->setActive(active);
}

// --- game-over dialogs ----------------------------------------------------------------------

void Gm_Maneger::view_lose_dialog(bool view) {
    view_gameover_dialog(view, "view lose", "hiden lose");
}

void Gm_Maneger::view_win_dialog(bool view) {
    view_gameover_dialog(view, "view win", "hiden win");
}

void Gm_Maneger::view_next_dialog(bool view) {
    view_gameover_dialog(view, "view next", "hiden next");
}

void Gm_Maneger::view_gameover_dialog(bool view, const std::string& baseViewName,
                                      const std::string& baseHidenName) {
    if (ADSManager* manager = ads())
        manager->HideBanner();
    if (view) {
        isDialogViewed = true;
        play("meno background");
        stop("gm background");
        if (score > Savings::Bestscore() && score >= 6) {
            Savings::Bestscore(score);
            setBestScoreText(score);
            viewName = baseViewName + " best record";
            hidenName = baseHidenName + " best record";
        } else {
            if (score > Savings::Bestscore()) {
                Savings::Bestscore(score);
                setBestScoreText(score);
            }
            viewName = baseViewName;
            hidenName = baseHidenName;
        }
        // The dialog's BEST is the best after this run, this run's record included.
        setLastBestScoreText(Savings::Bestscore());
        fire(viewName);
        setRLbtnsActive(false);
        GPManager::PostToLeader(score);
    } else {
        if (engine().timeScale() == 0.0f)
            engine().timeScale(1.0f);
        isDialogViewed = false;
        play("gm background");
        stop("meno background");
        fire(hidenName);
        setRLbtnsActive(true);
        setScoreText(0);
        setLastBestScoreText(Savings::Bestscore());
        if (setting_opened)
            settingBtnClick();
    }
    SetBackground(false);
}

}  // namespace melorix
