/*
 * Runs one scene's game: catches raise the score, the score reaches thresholds that start steps,
 * and a step is passed on to the ring, the ball spawner and the rotation control. onStart has to
 * come first, since it finds those components, draws the thresholds and takes over a score carried
 * from the level before. The last step of a level stores the score again for the next scene.
 * Restarting and leaving share the flags for running, paused and ended, and both must leave game
 * time, spawning and turning in a matching state. References that are not set are reported through
 * missing() and their part is skipped.
 */
#include "game/gameplay/gm_maneger.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "engine/audio.h"
#include "engine/device_info.h"
#include "engine/input.h"
#include "game/ads/ads_manager.h"
#include "game/audio/audio_manager.h"
#include "game/audio/vibration.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/gameplay/ball_creter.h"
#include "game/gameplay/bg_controler.h"
#include "game/gameplay/main_ring.h"
#include "game/gameplay/main_ring_controler.h"
#include "game/services/event_tracking.h"
#include "game/services/gp_manager.h"
#include "game/util/saturating.h"
#include "platform/services.h"

namespace melorix {

namespace {

constexpr std::int32_t kMenuScene = 1;
constexpr std::int32_t kStartupScene = 0;

}  // namespace

// --- helpers --------------------------------------------------------------------------------

void Gm_Maneger::missing(std::string_view name) {
    // Some references are asked for in every frame, so a name is reported once and then stays
    // silent until onStart clears the set.
    if (reported_.contains(name))
        return;
    reported_.emplace(name);
    // The start-up scene shows only its intro: its controller has no sounds, toggles or texts
    // by design, and its missing references are no fault.
    if (sceneIndex == kStartupScene) {
        KelvoLogger::DebugLog("kelvo-script: Gm_Maneger " + std::string(name) +
                              " is not set (start-up scene)");
        return;
    }
    KelvoLogger::ErrorLog("kelvo-script: Gm_Maneger " + std::string(name) + " is not set");
}

engine::ui::Text* Gm_Maneger::textOf(const engine::Ref<engine::Object>& ref,
                                     std::string_view name) {
    engine::Object* holder = need(ref, name);
    if (holder == nullptr)
        return nullptr;
    auto* text = holder->get<engine::ui::Text>();
    // An object that lacks its text gets a name of its own, such as "score_txt text", so its
    // report is kept apart from that of an unset reference.
    if (text == nullptr)
        missing(std::string(name) + " text");
    return text;
}

void Gm_Maneger::writeText(const engine::Ref<engine::Object>& ref, std::string_view name,
                           std::string text) {
    if (auto* target = textOf(ref, name))
        target->text = std::move(text);
}

std::uint64_t Gm_Maneger::nextFiredTriggersEpoch() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough: the counter only has to hand out distinct numbers, and no other
    // data is published through it.
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Gm_Maneger::fire(const std::string& trigger) {
    if (engine::Animator* animator = need(DialogAnimator, "DialogAnimator")) {
        animator->setTrigger(trigger);
        // Recorded only when there was an animator to receive it, so the list holds triggers that
        // were really sent, in order, since onStart.
        firedTriggers_.push_back(trigger);
    }
}

AudioManeger* Gm_Maneger::sounds() {
    AudioManeger* player = AudioManeger::instance();
    if (player == nullptr)
        missing("AudioManeger");
    return player;
}

void Gm_Maneger::play(std::string_view sound) {
    if (AudioManeger* player = sounds())
        player->play(sound);
}

void Gm_Maneger::stop(std::string_view sound) {
    if (AudioManeger* player = sounds())
        player->stop(sound);
}

BackgroundMusic* Gm_Maneger::menuMusic() {
    engine::Object* holder = engine().find("back_ground_music");
    // A missing music object is not reported here; the caller decides whether that matters.
    return holder != nullptr ? holder->get<BackgroundMusic>() : nullptr;
}

ADSManager* Gm_Maneger::ads() {
    ADSManager* manager = ADSManager::Instance();
    if (manager == nullptr)
        missing("ADSManager");
    return manager;
}

engine::PreferenceStore* Gm_Maneger::preferences() {
    engine::PreferenceStore* store = platform::services()->preferences;
    if (store == nullptr)
        missing("preference store");
    return store;
}

void Gm_Maneger::allowTurning(bool allowed) {
    if (MainRing_Controler* rotation = need(mainRing_Controler_script, "mainRing_Controler_script"))
        rotation->can_tuch_to_rotate = allowed;
}

void Gm_Maneger::allowBalls(bool allowed) {
    if (BallCreter* spawner = need(ball_Creater_Script, "ball_Creater_Script"))
        spawner->canCreate = allowed;
}

void Gm_Maneger::removeBalls(bool fade) {
    if (BallCreter* spawner = need(ball_Creater_Script, "ball_Creater_Script"))
        spawner->remove_Childs(fade);
}

void Gm_Maneger::removeMissedBalls() {
    BallCreter* spawner = need(ball_Creater_Script, "ball_Creater_Script");
    if (spawner == nullptr)
        return;
    for (const auto& child : spawner->object().children()) {
        // Only children with this tag go; the others stay, unlike in removeBalls, which hands the
        // whole job to the spawner.
        if (child->compareTag("ball_to_ring_false"))
            child->destroy();
    }
}

void Gm_Maneger::stopRunDirectly() {
    set_gm_Running(false);
    allowTurning(false);
    vibrateFalse();
    removeBalls(true);
    allowBalls(false);
}

SceneConfiguration* Gm_Maneger::activeScene() {
    // Loaded on first use, so the method also works when onStart has not filled catalogue_ yet.
    if (!catalogue_)
        catalogue_ = GlobalConfig::SceneConfig();
    return catalogue_->GetScene(sceneIndex);
}

// --- start, frame, end ----------------------------------------------------------------------

void Gm_Maneger::onCreate() {
    // Animation events call the methods by these strings, so renaming a method must not change its
    // string.
    offer("reset_after_lose", &Gm_Maneger::reset_after_lose);
    offer("reset_After_Pause", &Gm_Maneger::reset_After_Pause);
    offer("quit_After_Pause", &Gm_Maneger::quit_After_Pause);
    offer("start_step", &Gm_Maneger::start_step);
    offer("resumeGame", &Gm_Maneger::resumeGame);
    offer("NextLevel", &Gm_Maneger::NextLevel);
}

void Gm_Maneger::onStart() {
    // The callbacks registered below capture this reference instead of the bare pointer and test
    // it before use, because they can be called at a later time.
    self_ = *this;
    reported_.clear();
    firedTriggers_.clear();
    firedTriggersEpoch_ = nextFiredTriggersEpoch();
    KelvoLogger::DebugLog("kelvo-script: START GM MANAGER scene" +
                          std::to_string(engine().activeSceneIndex()));
    Savings::LoadConfigFromRemote();
    sceneIndex = engine().activeSceneIndex();
    KelvoLogger::DebugLog("kelvo-script: setingPrefs");
    AudioSet();
    KelvoLogger::DebugLog("load components");
    catalogue_ = GlobalConfig::SceneConfig();
    // The result may be null. levelScene_ is then false, and that flag is what allows lvl->ID to
    // be read further down without another test.
    SceneConfiguration* lvl = catalogue_->GetScene(sceneIndex);
    // The start-up and menu scenes use only the back key, the settings toggles, the wallet and
    // the rewarded videos: the ring, the dialogs and the run's texts are a level's alone.
    levelScene_ = lvl != nullptr && lvl->Scene_Type == SceneConfiguration::SceneType::Level;
    if (levelScene_) {
        if (engine::Object* ring = need(mainRing, "mainRing"))
            main_Ring_script = ring->get<Main_Ring>();
        if (engine::Object* dialogs = need(dialog_blur, "dialog_blur"))
            DialogAnimator = dialogs->get<engine::Animator>();
        if (engine::Object* spawner = need(ball_creater, "ball_creater"))
            ball_Creater_Script = spawner->get<BallCreter>();
    }

    // The reference is dropped before the subscription would be made, so on an iPhone
    // subscribeMinigames is not called from here.
    if (Savings::Device().platform == engine::PlatformKind::IPhone)
        Minigames.reset();
    else if (Minigames)
        subscribeMinigames();

    caricaRandomMusic(lvl);
    KelvoLogger::DebugLog("load music completed");
    KelvoLogger::DebugLog("kelvo-script: handle ads manager events");
    subscribeAds();

    if (levelScene_) {
        if (LevelStats* stats = catalogue_->GetStatsByLevelID(lvl->ID)) {
            // Saturating keeps a full counter at its maximum instead of letting it wrap.
            stats->PlayedCounter = saturatingAdd(stats->PlayedCounter, 1);
            catalogue_->Save();
        }
    }
    // Null when the following scene index is no level; setChenges uses this to decide whether the
    // last step ends the level.
    nextLevel = catalogue_->GetLevelByScene(sceneIndex + 1);
    KelvoLogger::DebugLog("load music completed");

    if (levelScene_) {
        if (Bg_Controler* background = need(bg_Controler_script, "bg_Controler_script"))
            background->set();
        view_start_dialog(true);
        // Must come before thresholdsForRunFrom below, which builds on the numbers drawn here.
        createRandomNumberByDeltaForStep();
    }

    if (const std::int64_t carried = Savings::BestscoreWin(); carried >= 1) {
        // The stored value has 64 bits and the score 32, so a larger value is held at the limit
        // instead of being cut.
        score = saturatingCast<std::int32_t>(carried);
        KelvoLogger::DebugLog("GM MANAGER START WITH Savings.BestscoreWin " +
                              std::to_string(carried));
        setScoreText(score);
    }
    // The carried score is used up once: without this reset, the next scene to start would take it
    // over again.
    Savings::BestscoreWin(0);
    // Needs both the draw and the carried score. When the thresholds follow the start score, a
    // drawn 10 and a carried 40 put step 2 at 50.
    thresholdsForRunFrom(score);

    if (levelScene_) {
        setBestScoreText(Savings::Bestscore());
        setLastBestScoreText(Savings::Bestscore());
    }
    setWalletText(Savings::Wallet());

    StepText = engine().find("StepText");
    currentStepInfo = StepText ? StepText->get<engine::ui::Text>() : nullptr;

    // While the arrows turn the ring (a run going, not paused, not lost) they move no keyboard
    // focus.
    if (levelScene_) {
        // The engine asks this question later and more than once, so it reads the flags anew each
        // time and answers false when the controller or the rotation is gone.
        engine().keyboardFocus().suspendWhile(object(), [owner = self_] {
            const Gm_Maneger* gm = owner.get();
            const MainRing_Controler* rotation =
                gm != nullptr ? gm->mainRing_Controler_script.get() : nullptr;
            return rotation != nullptr && rotation->can_tuch_to_rotate && gm->gm_runing &&
                   !gm->ispaused && !gm->runEnded_;
        });
    }
    focusSubscribed_ = engine().focusChanged().subscribe(self_, [owner = self_](bool focused) {
        if (Gm_Maneger* gm = owner.get())
            gm->onFocusChanged(focused);
    });
}

void Gm_Maneger::onDestroy() {
    KelvoLogger::DebugLog("kelvo-script: dispose ads manager");
    unsubscribeAds();
    unsubscribeMinigames();
    // An object destroyed before its onStart has never subscribed, and the flag keeps it from
    // unsubscribing.
    if (focusSubscribed_)
        engine().focusChanged().unsubscribe(this);
    focusSubscribed_ = false;
}

void Gm_Maneger::onFocusChanged(bool focused) {
    // Stored even when no run is going, because onFrame needs it for a run that starts while the
    // window is away.
    windowFocused_ = focused;
    if (!focused && gm_runing)
        pause(true);
}

void Gm_Maneger::onFrame() {
    // A run that starts or goes on while the window is away (a continue video or an ad that
    // ended behind another window, a minigame's last note) pauses in its first frame, as losing
    // the focus in a run does; getting the focus back resumes nothing.
    if (!windowFocused_ && gm_runing && !help_opened)
        pause(true);
    const engine::Input& input = engine().input();
    // Only a level asks for the rotation control, so the other scenes do not report it as missing.
    if (MainRing_Controler* rotation =
            levelScene_ ? need(mainRing_Controler_script, "mainRing_Controler_script") : nullptr;
        rotation != nullptr && rotation->can_tuch_to_rotate) {
        // Right is tested first, so pressing both keys in one frame turns the ring right, by a
        // single step.
        if (input.keyDown(engine::Key::Right))
            rotation->rotate(1);
        else if (input.keyDown(engine::Key::Left))
            rotation->rotate(-1);
    }
    if (input.keyDown(engine::Key::Pause) && gm_runing)
        pause(true);
    // Escape does not count when the keyboard focus has already used it in this frame; B has no
    // such condition.
    const bool back = (input.keyDown(engine::Key::Escape) &&
                       !engine().keyboardFocus().keyDownTaken(engine::Key::Escape)) ||
                      input.keyDown(engine::Key::B);
    if (back) {
        if (sceneIndex == kMenuScene) {
            if (engine::Object* panel = need(SurePanelQuit, "SurePanelQuit"))
                panel->setActive(true);
        } else if (sceneIndex == kStartupScene) {
            ExitGame();
        } else {
            quit_Btn_Clicked(std::int32_t{kMenuScene});
        }
    }
    if (score == 15)
        GPManager::RealizeAchievement();
}

// --- steps and scoring ----------------------------------------------------------------------

void Gm_Maneger::createRandomNumberByDeltaForStep() {
    const std::int32_t delta = delta_number_for_random;
    const bool valid = delta < num_for_step_2 && num_for_step_2 < num_for_step_3 &&
                       num_for_step_3 < num_for_step_4 && num_for_step_4 < num_for_step_5 &&
                       num_for_step_5 < num_for_step_6;
    // Invalid settings are only logged: the draw below still takes place, so the run has
    // thresholds in any case.
    if (!valid)
        KelvoLogger::ErrorLog("Number For Steps Or delta_number_fo_step Is Invalid!!!");
    auto draw = [&](std::int32_t nominal) {
        // Kept inside 32 bits, however large the scene values are.
        return engine().random().range(saturatingCast<std::int32_t>(std::int64_t{nominal} - delta),
                                       saturatingCast<std::int32_t>(std::int64_t{nominal} + delta));
    };
    random_num_for_step_2 = draw(num_for_step_2);
    random_num_for_step_3 = draw(num_for_step_3);
    random_num_for_step_4 = draw(num_for_step_4);
    random_num_for_step_5 = draw(num_for_step_5);
    random_num_for_step_6 = draw(num_for_step_6);
    // The plain draws are kept apart from the thresholds in use, so each new run can add its start
    // score to them afresh instead of to an earlier sum.
    drawnThresholds_[0] = random_num_for_step_2;
    drawnThresholds_[1] = random_num_for_step_3;
    drawnThresholds_[2] = random_num_for_step_4;
    drawnThresholds_[3] = random_num_for_step_5;
    drawnThresholds_[4] = random_num_for_step_6;
}

void Gm_Maneger::thresholdsForRunFrom(std::int32_t startScore) {
    // With the option off the thresholds stay as drawn, whatever score the run starts from.
    if (!thresholdsFollowStartScore)
        return;
    std::int32_t* thresholds[] = {&random_num_for_step_2, &random_num_for_step_3,
                                  &random_num_for_step_4, &random_num_for_step_5,
                                  &random_num_for_step_6};
    // The pointers stand in the same order as drawnThresholds_, step 2 first. A drawn 10 gives 50
    // for a run from 40 and 10 again for a run from 0.
    for (std::size_t i = 0; i < 5; ++i)
        *thresholds[i] = saturatingAdd(drawnThresholds_[i], startScore);
}

void Gm_Maneger::add_score(std::int32_t num_add_score) {
    if (runEnded_) {
        // Two balls can meet the ring in one physics step: a catch after the miss that ended
        // the run would score under the lose dialog, or even turn the loss into a next level.
        KelvoLogger::DebugLog("kelvo-script: a catch after the end of the run does not count");
        return;
    }
    invoke(0.05f, [this] { vibrateTrue(); });
    score = saturatingAdd(score, num_add_score);
    play("ball to ring true");
    setScoreText(score);
    fire("add score");
    const std::int32_t thresholds[] = {random_num_for_step_2, random_num_for_step_3,
                                       random_num_for_step_4, random_num_for_step_5,
                                       random_num_for_step_6};
    for (std::int32_t i = 0; i < 5; ++i) {
        // Equality makes a step start on the catch that lands on its threshold and not again on
        // later ones. With 10 as the first threshold, reaching 10 gives i = 0 and so step 2. If
        // two thresholds are equal, the earlier step is taken and the loop ends.
        if (score != thresholds[i])
            continue;
        curent_step = i + 2;
        // The colours are chosen before start_step, so the new set is already current when the
        // ring's animation is triggered.
        if (Bg_Controler* background = need(bg_Controler_script, "bg_Controler_script"))
            background->set();
        start_step(curent_step);
        return;
    }
}

void Gm_Maneger::start_step(std::int32_t step) {
    // Animation events can also call this method, and a number outside 1 to 6 changes nothing.
    if (step < 1 || step > 6)
        return;
    // The step is handed out before the ring's trigger is set, so the ring, the spawner and the
    // rotation control already hold the new number when the animation runs.
    setChenges(step);
    if (engine::Object* ring = need(mainRing, "mainRing")) {
        if (auto* animator = ring->get<engine::Animator>())
            animator->setTrigger("mainRingTriggerAnim");
        else
            missing("mainRing animator");
    }
}

void Gm_Maneger::setChenges(std::int32_t step) {
    // With a next level, step 6 ends this one. Without one the limit is 99, which start_step
    // cannot pass on, so the run stays in step 6 until it ends in some other way.
    const std::int32_t limit = nextLevel != nullptr ? 6 : 99;
    curent_step = step;
    if (Main_Ring* ring = need(main_Ring_script, "main_Ring_script"))
        ring->curent_step = step;
    if (BallCreter* spawner = need(ball_Creater_Script, "ball_Creater_Script"))
        spawner->curent_step = step;
    if (MainRing_Controler* rotation = need(mainRing_Controler_script, "mainRing_Controler_script"))
        rotation->curent_step = step;
    if (engine::ui::Text* info = currentStepInfo.get())
        info->text = "Step " + std::to_string(step) + " of 6";
    if (step >= limit) {
        // Stored before next() is called, so the score is in place for the onStart of the
        // following scene.
        Savings::BestscoreWin(score);
        KelvoLogger::DebugLog("Savings.BestscoreWin " + std::to_string(Savings::BestscoreWin()));
        next(true, true);
    }
}

// --- restarting and leaving -----------------------------------------------------------------

void Gm_Maneger::restart(bool restartAfterLoose) {
    SceneConfiguration* lvl = activeScene();
    closePanels();
    continueVideoShown_ = false;  // a continue video left unpaid does not continue a new run
    // There are three ways in: after a loss, out of a pause, and from neither, where only the
    // dialogs are closed. All of them end in the shared lines that start the run.
    if (restartAfterLoose) {
        // The pause flag has to be cleared first, since reset_after_lose returns early while it is
        // set and would leave the old score and step.
        setIsPaused(false);
        view_lose_dialog(false);
        reset_after_lose();
        SetBackground(true);
    } else if (ispaused) {
        setIsPaused(false);
        play("btns sound");
        fire("hiden pause and restart");
        reset_After_Pause();
        engine().timeScale(1.0f);
        setRLbtnsActive(true);
        removeBalls(false);
        SetBackground(true);
        // reset_After_Pause clears the numbers but not their texts, so the two texts are written
        // here.
        setScoreText(0);
        setCoinText(0);
        caricaRandomMusic(lvl);
        play("gm background");
    } else {
        view_lose_dialog(false);
        view_win_dialog(false);
    }
    loadBannerAndContinueVideo();
    // Released only after the resets above, so a restarted run spawns its first balls with the
    // step already back at 1.
    set_gm_Running(true);
    allowTurning(true);
    allowBalls(true);
}

void Gm_Maneger::reset_after_lose() {
    // The coins go to the wallet before reset_After_Pause sets them to zero; in the other order
    // nothing would be added.
    addCoinsToWallet(coins);
    setWalletText(Savings::Wallet());
    if (ispaused)
        return;
    reset_After_Pause();
}

void Gm_Maneger::reset_After_Pause() {
    if (Bg_Controler* background = need(bg_Controler_script, "bg_Controler_script")) {
        // The pool is refilled before set() draws from it, so a new run chooses from the full pool
        // and not from what the last run left.
        background->set_random_array();
        background->set();
    }
    start_step(1);
    score = 0;
    coins = 0;
    // Has to follow the zeroing of the score, or the thresholds would be raised by the points of
    // the run that has just ended.
    thresholdsForRunFrom(score);
}

void Gm_Maneger::quit_After_Pause() {
    reset_After_Pause();
}

void Gm_Maneger::quit_Btn_Clicked(std::int32_t level) {
    if (BackgroundMusic* music = menuMusic()) {
        music->stop("game_song");
        music->enabled(true);
    } else {
        missing("back_ground_music");
    }
    // Comes before the load because it restores the time scale of a paused run, which belongs to
    // the engine and not to this scene.
    leaveRun(false);
    engine().loadScene(level);
}

void Gm_Maneger::quit() {
    leaveRun(true);
}

// What leaving and quitting share: panels closed, a paused run unfrozen and cleared (else the
// game-over dialog hidden, or the run stopped and shown as lost), the run stopped and the
// dialogs hidden.
void Gm_Maneger::leaveRun(bool showLoss) {
    closePanels();
    play("btns sound");
    // A paused run is cleared without the lose dialog, even when showLoss is set; only a run that
    // is not paused can be shown as lost.
    if (ispaused) {
        // Game time runs again before the balls are removed and the texts reset, so nothing here
        // is left waiting on the pause.
        engine().timeScale(1.0f);
        setRLbtnsActive(true);
        removeBalls(false);
        setIsPaused(false);
        setScoreText(0);
        setCoinText(0);
    } else if (showLoss) {
        stopRunDirectly();
        view_lose_dialog(true);
    } else {
        view_lose_dialog(false);
    }
    // Repeated for all branches, since only the one through stopRunDirectly has already switched
    // these off.
    set_gm_Running(false);
    allowTurning(false);
    allowBalls(false);
    fire("hiden pause and quit");
}

void Gm_Maneger::closePanels() {
    // The button's handler is called only for an open panel, so the flag must match what is on the
    // screen.
    if (help_opened)
        helpBtnClick();
    if (setting_opened)
        settingBtnClick();
}

void Gm_Maneger::quit_Btn_Clicked(bool fromMenu) {
    // This overload loads the start-up scene directly when called from the menu, with no run to
    // clear; otherwise it takes the way through quit(), which loads no scene.
    if (fromMenu)
        engine().loadScene(kStartupScene);
    else
        quit();
}

void Gm_Maneger::goToMenu() {
    // Spelling out the type shows that the overload taking a scene index is meant, not the one
    // taking a bool.
    quit_Btn_Clicked(std::int32_t{kMenuScene});
}

void Gm_Maneger::ExitGame() {
    engine().requestQuit();
}

void Gm_Maneger::PassLevel() {
    // Goes by the scene index alone: from scene 3 it loads scene 4, without consulting the
    // catalogue or changing the level's status as NextLevel does.
    quit_Btn_Clicked(std::int32_t{sceneIndex + 1});
}

void Gm_Maneger::NextLevel() {
    if (!catalogue_)
        catalogue_ = GlobalConfig::SceneConfig();
    SceneConfiguration* cfg = catalogue_->GetLevelByScene(sceneIndex + 1);
    // After the last level there is nothing to unlock, and the player stays in this scene.
    if (cfg == nullptr)
        return;
    // Status, catalogue and current level are written before the scene change, which ends this
    // controller's part. A level without stats is still loaded.
    if (LevelStats* stats = catalogue_->GetStatsByLevelID(cfg->ID))
        stats->Status = LevelStats::State::Purchased;
    catalogue_->Save();
    GlobalConfig::CurrentSceneID(cfg->ID);
    quit_Btn_Clicked(std::int32_t{cfg->SceneIndex});
}

// --- texts, wallet, vibration, music --------------------------------------------------------

void Gm_Maneger::setScoreText(std::int32_t value) {
    writeText(score_txt, "score_txt", std::to_string(value));
}

void Gm_Maneger::setBestScoreText(std::int64_t value) {
    writeText(bestScoreText, "bestScoreText", std::to_string(value));
}

void Gm_Maneger::setLastBestScoreText(std::int64_t value) {
    writeText(lastBestScoreText, "lastBestScoreText", std::to_string(value));
}

void Gm_Maneger::setWalletText(std::int64_t value) {
    writeText(wallet_txt, "wallet_txt", std::to_string(value));
}

void Gm_Maneger::updateWalletText() {
    setWalletText(Savings::Wallet());
}

void Gm_Maneger::setCoinText(std::int32_t value) {
    // Five coins read "+ 5", and none read "+ 0".
    writeText(coins_txt, "coins_txt", "+ " + std::to_string(value));
}

void Gm_Maneger::addCoinsToWallet(std::int32_t value) {
    // The coins are widened to the wallet's 64 bits, and a full wallet stays at its maximum
    // instead of turning negative.
    Savings::Wallet(saturatingAdd(Savings::Wallet(), std::int64_t{value}));
}

void Gm_Maneger::vibrateTrue() {
    if (!canVibrate)
        return;
    try {
        Vibration::Vibrate(trueVibratePatern, -1);
    } catch (...) {
        // A phone that cannot vibrate plays on without it.
    }
}

void Gm_Maneger::vibrateFalse() {
    if (!canVibrate)
        return;
    try {
        Vibration::Vibrate(falseVibratePatern, -1);
    } catch (...) {
        // A phone that cannot vibrate plays on without it.
    }
}

void Gm_Maneger::caricaRandomMusic(const SceneConfiguration* lvl) {
    AudioManeger* player = sounds();
    if (player == nullptr)
        return;
    if (lvl != nullptr && lvl->Scene_Type == SceneConfiguration::SceneType::Level) {
        // An empty name leaves the entry's clip as it is, and so does a scene that is no level;
        // the loading at the end runs for them too.
        if (std::string music = lvl->randomMusic(engine().random()); !music.empty()) {
            constexpr std::size_t kLevelMusic = 8;
            // The index is 8, so the list needs at least nine entries before the clip may be
            // replaced.
            if (player->sounds.size() > kLevelMusic) {
                engine::AudioBackend* backend = engine().audioBackend();
                // Without an audio backend the clip still carries the chosen name, with its second
                // member left empty.
                player->sounds[kLevelMusic].Clip =
                    backend != nullptr ? backend->clip(music) : engine::AudioClip{music, {}};
            } else {
                missing("level music entry");
            }
        }
    }
    // Called after the clip is exchanged, so that it works on the new music and not on the
    // previous one.
    player->caricaSuoni();
}

}  // namespace melorix
