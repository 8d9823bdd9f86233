#pragma once
// The level controller: one per scene, on the object tagged "gm_maneger". It runs a level from
// its start dialog to the end of the run and back: score, coins, steps, running and paused
// flags, the dialogs and settings toggles, the ads around runs and the minigame between them,
// and what is written back (best score, carried score, wallet, play counter, unlocking).
//
// Scene references. The start-up and menu scenes carry this component too, with most of its
// references unset. Every use of a reference checks it: a reference that is none is skipped,
// with one error line "kelvo-script: Gm_Maneger <name> is not set" per reference and scene
// load (not per frame), and nothing else changes. The start-up scene's controller has no
// interface at all, so there the line is a debug line.
//
// Threads. Everything runs on the main thread except the ads manager's event handlers, which
// may be called on the ad SDK's thread: they log and post their follow-up to the main thread
// through the dispatcher, owned by this component (dropped once it is gone). That includes the
// wallet update and the analytics of a completed rewarded video, so the preference store and
// the wallet text are only ever touched on the main thread.
//
// Focus. A window that loses focus while a run is going pauses it with the pause dialog, as the
// pause button does; getting the focus back changes nothing by itself (the player resumes).
//
// Minigames. Only the roots of a set, non-empty Minigames list are drawn between; an empty list
// counts as none (no draw), so a scene without minigames goes restart button -> interstitial
// -> restart(true). The chosen root holds the engine's input from the restart press until its
// minigame completes, so the ring's keys and the level's buttons do nothing meanwhile, and a
// restart press while ActiveMinigame is set is ignored.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/preference_store.h"
#include "engine/ui.h"
#include "game/ads/iads.h"
#include "game/config/scene_manager.h"
#include "game/gameplay/minigame.h"

namespace melorix {

class Main_Ring;
class BallCreter;
class ADSManager;
class AudioManeger;
class BackgroundMusic;
class MainRing_Controler;
class Bg_Controler;

class Gm_Maneger : public engine::Component {
  public:
    // --- run state -------------------------------------------------------------------------
    bool isDialogViewed = false;
    bool gm_runing = false;
    bool ispaused = false;
    bool help_opened = false;
    bool canVibrate = true;
    std::int32_t curent_step = 0;
    // Scene: nominal scores at which steps 2 to 6 begin, and the half-width of their spread.
    std::int32_t num_for_step_2 = 0, num_for_step_3 = 0, num_for_step_4 = 0;
    std::int32_t num_for_step_5 = 0, num_for_step_6 = 0;
    std::int32_t delta_number_for_random = 0;
    // Scene: the thresholds follow the score a run starts with. Steps advance on exact
    // equality, so a run started from a carried score would otherwise never meet them. With
    // this set, every run start moves the drawn thresholds up by the run's starting score: the
    // carried score at the scene's start, 0 at a restart.
    bool thresholdsFollowStartScore = false;
    // The thresholds drawn for this scene load (moved by the starting score, see above).
    std::int32_t random_num_for_step_2 = 0, random_num_for_step_3 = 0, random_num_for_step_4 = 0;
    std::int32_t random_num_for_step_5 = 0, random_num_for_step_6 = 0;
    std::int32_t score = 0;
    std::int32_t coins = 0;
    static constexpr const char* SOUND_MUTE = "soundMute";
    static constexpr const char* MUSIC_MUTE = "musicMute";
    static constexpr const char* CAN_VIBRATE = "canVibrator";
    std::vector<std::int64_t> trueVibratePatern{30, 30};
    std::vector<std::int64_t> falseVibratePatern{100, 200, 300};

    // --- scene references (any may be unset: each use checks, logs once and skips) ----------
    engine::Ref<engine::Object> mainRing;
    engine::Ref<engine::Object> ball_creater;
    // The minigame roots; none on iOS and macOS players.
    std::optional<std::vector<engine::Ref<engine::Object>>> Minigames;
    engine::Ref<engine::Object> ActiveMinigame;
    engine::Ref<MainRing_Controler> mainRing_Controler_script;
    engine::Ref<engine::Object> score_txt, coins_txt, bestScoreText, wallet_txt, lastBestScoreText;
    engine::Ref<engine::Animator> DialogAnimator;  // found at start on dialog_blur
    engine::Ref<engine::Object> dialog_blur;
    engine::Ref<engine::Object> music_btn, sound_btn, vibrator_btn;
    engine::Ref<engine::Object> btn_R, btn_L;
    engine::Ref<Bg_Controler> bg_Controler_script;
    engine::Ref<Main_Ring> main_Ring_script;
    engine::Ref<BallCreter> ball_Creater_Script;
    engine::Ref<engine::Object> btn_continue;
    bool fromIntroSong = false;
    std::int32_t sceneIndex = 0;
    engine::Ref<engine::Object> SurePanelQuit;
    // The next level of this scene; none on the last level. Points into the shared catalogue.
    SceneConfiguration* nextLevel = nullptr;
    engine::Ref<engine::ui::Text> currentStepInfo;
    engine::Ref<engine::Object> StepText;
    bool setting_opened = false;
    std::string viewName, hidenName;

    // --- run lifecycle and scoring -----------------------------------------------------------
    void add_score(std::int32_t num_add_score);
    void lose() { lose(true, true); }
    void win() { win(true, true); }
    void next() { next(true, true); }
    void lose(bool usePause, bool showDialog);
    void win(bool usePause, bool showDialog);
    void next(bool usePause, bool showDialog);
    void start_step(std::int32_t step);
    void setChenges(std::int32_t step);
    void createRandomNumberByDeltaForStep();
    void pause(bool showDialog);
    void set_gm_Running(bool running);
    void setIsPaused(bool paused);
    void resumeGame();
    void setRLbtnsActive(bool active);
    void restart() { restart(true); }
    void restart(bool restartAfterLoose);
    void reset_after_lose();
    void reset_After_Pause();
    void quit_After_Pause();
    void quit_Btn_Clicked(std::int32_t level);
    void quit_Btn_Clicked(bool fromMenu);
    void quit();
    void goToMenu();
    void ExitGame();
    void PassLevel();
    void NextLevel();
    void view_lose_dialog(bool view);
    void view_win_dialog(bool view);
    void view_next_dialog(bool view);
    void view_gameover_dialog(bool view, const std::string& baseViewName,
                              const std::string& baseHidenName);
    void setScoreText(std::int32_t value);
    void setBestScoreText(std::int64_t value);
    void setLastBestScoreText(std::int64_t value);
    void setWalletText(std::int64_t value);
    void updateWalletText();
    void setCoinText(std::int32_t value);
    void addCoinsToWallet(std::int32_t value);
    void vibrateTrue();
    void vibrateFalse();
    void caricaRandomMusic(const SceneConfiguration* lvl);

    // --- dialogs and settings ---------------------------------------------------------------
    void start_Btn_Clicked();
    void helpBtnClick();
    void closeHelpBtnClick();
    void dialogOnClick();
    void settingBtnClick();
    void pause_button();
    void resume_Btn_Clicked();
    void soundMuteBtnClick();
    void musicMuteBtnClick();
    void vibratorBtnClick();
    void view_start_dialog(bool view);
    void start_game();
    void view_pause_dialog(bool view);
    void resume() { resume(true); }
    void resume(bool resumewithoutDialog);
    void SetBackground(bool reset);
    void AudioSet();

    // --- ads and minigames ------------------------------------------------------------------
    void ADSManagerInstance_RewardVideoCompleted(const RewardPayload& reward);
    void ADSManagerInstance_RewardVideoAvailable(bool available);
    void ADSManagerInstance_InterstitialClosedEvent();
    void ADSManagerInstance_BannerLoaded();
    void showbanner();
    void restart_after_interstitial();
    void restart_Btn_Clicked();
    void continue_Btn_Clicked();
    void Gm_Maneger_HitNotes_Completed();
    void Gm_Maneger_ReleaseNotes_Completed();
    Minigame* GetMinigame(MinigameType type) const;
    engine::Object* GetMinigameRoot(MinigameType type) const;
    std::optional<MinigameType> GetMinigameType(const engine::Object* root) const;
    void CheckNetworkConnection();

    // Dialog triggers fired so far this scene load, in order (QA summary).
    const std::vector<std::string>& firedTriggers() const { return firedTriggers_; }
    // Names this filling of firedTriggers: a fresh number, unique in the process, whenever the
    // log starts over empty (a new controller, or the clear at its start), so that a reader
    // who remembers how far it read can tell the same log from a new one.
    std::uint64_t firedTriggersEpoch() const { return firedTriggersEpoch_; }

    void onFrame() override;

  protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

  private:
    // The target of a reference, or none after one error line per name and scene load.
    template <class T>
    T* need(const engine::Ref<T>& ref, std::string_view name) {
        T* target = ref.get();
        if (target == nullptr)
            missing(name);
        return target;
    }
    void missing(std::string_view name);
    // The text on a referenced object (none, logged once, when either is missing).
    engine::ui::Text* textOf(const engine::Ref<engine::Object>& ref, std::string_view name);
    void writeText(const engine::Ref<engine::Object>& ref, std::string_view name, std::string text);
    // Sets a trigger on the dialog animator and records it.
    void fire(const std::string& trigger);
    AudioManeger* sounds();
    void play(std::string_view sound);
    void stop(std::string_view sound);
    // The menu song's player on "back_ground_music", or none.
    BackgroundMusic* menuMusic();
    ADSManager* ads();
    engine::PreferenceStore* preferences();
    // Alpha of a settings toggle's image; its red, green and blue stay.
    void toggleAlpha(const engine::Ref<engine::Object>& toggle, std::string_view name, float alpha);
    void allowTurning(bool allowed);
    void allowBalls(bool allowed);
    void removeBalls(bool fade);
    // The run stops without the pause path: no time freeze, balls fade out.
    void stopRunDirectly();
    // What lose, win and next share first: banner hidden, coins counted, the run stopped.
    void endRun(bool usePause, bool won);
    // Leaving the level or quitting the run (showLoss: a run still going ends as a loss).
    void leaveRun(bool showLoss);
    // The guide and the settings panel close when open.
    void closePanels();
    // A minigame's last note is done: its root goes, the minigame interstitial (or a restart).
    void minigameCompleted(MinigameType type);
    // The catalogue entry of the active scene, or none.
    SceneConfiguration* activeScene();
    // The banner of the active scene and the continue video.
    void loadBannerAndContinueVideo();
    void prepareContinueButton();
    // The continue button's look and click handling for the continue video's state: capped,
    // it is dimmed and takes no clicks; not loaded, it is dimmed and a press only plays
    // "no_money"; loaded, it is lit.
    void refreshContinueButton(bool available, bool capped);
    // The thresholds of a run that starts with this score (see thresholdsFollowStartScore).
    void thresholdsForRunFrom(std::int32_t startScore);
    // Whether the active scene is a level (set at start): the start-up and menu scenes skip
    // the ring, the dialogs and the run's texts.
    bool levelScene_ = false;
    // Balls that met a wrong colour: they go when the run ends, so none falls on after it.
    void removeMissedBalls();
    void startMinigameRound(engine::Object* root);
    void subscribeMinigames();
    void unsubscribeMinigames();
    void subscribeAds();
    void unsubscribeAds();
    void onFocusChanged(bool focused);
    // Ads events, safe on any thread: they reach the component only through its owner handle.
    static void rewardVideoCompleted(const engine::Ref<Gm_Maneger>& owner,
                                     const RewardPayload& reward);
    static void interstitialClosed(const engine::Ref<Gm_Maneger>& owner);
    static void bannerLoaded(const engine::Ref<Gm_Maneger>& owner);
    // Main thread: what a completed rewarded video pays.
    void payReward(const RewardPayload& reward);
    // The second half of a daily reward whose doubling video was watched.
    void payDoubledReward(const DailyReward& reward);

    // The thresholds as drawn for this scene load, before any starting score moves them.
    std::int32_t drawnThresholds_[5] = {0, 0, 0, 0, 0};
    // The run has ended (lost, won or moved on): a catch in the same physics step no longer
    // counts. Cleared when a run starts or resumes.
    bool runEnded_ = false;
    // The continue video was shown and its reward is awaited; only then does a completed
    // rewarded video without a reward continue the run.
    bool continueVideoShown_ = false;
    // The daily claim (reward id, claim ticks) whose second half was paid last: a completion
    // raised twice for one video pays it once.
    std::optional<std::pair<std::int32_t, std::int64_t>> doubledClaim_;
    std::vector<std::string> firedTriggers_;
    std::uint64_t firedTriggersEpoch_ = nextFiredTriggersEpoch();
    static std::uint64_t nextFiredTriggersEpoch();
    std::set<std::string, std::less<>> reported_;  // names of missing references logged
    engine::Ref<Gm_Maneger> self_;                 // made on the main thread at start
    engine::Ref<ADSManager> adsManager_;           // the manager subscribed to
    bool focusSubscribed_ = false;
    // The window's focus as last reported; a run never goes on while it is away.
    bool windowFocused_ = true;
    // A level's banner that loaded while the run was stopped with no dialog up (the countdown
    // after a pause): shown once the run goes again.
    bool bannerWaiting_ = false;
    // Keeps the catalogue that nextLevel points into alive.
    std::shared_ptr<SceneManager> catalogue_;
};

}  // namespace melorix
