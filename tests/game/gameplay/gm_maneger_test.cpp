// The level controller's run: start-up, thresholds and steps, catches, the end of a run and its
// coins and best score, restarts, leaving, the keys, and scenes whose references are unset.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/gameplay/gm_maneger_fixture.h"
#include "support/fake_game_services.h"

namespace gmtest {
namespace {

using engine::Key;

// Savings are filled before start() because the controller reads them as it starts. Its start also
// raises the play counter, so the old count has to be read first.
TEST_F(GmTest, StartShowsTheStartDialogCountsThePlayAndCarriesAStoredScore) {
    Savings::BestscoreWin(12);
    Savings::Bestscore(30);
    Savings::Wallet(70);
    const int playedBefore =
        melorix::GlobalConfig::SceneConfig()->GetStatsByLevelID(3)->PlayedCounter;

    Gm_Maneger& gm = start(kRock);

    EXPECT_EQ(gm.sceneIndex, kRock);
    EXPECT_EQ(gm.firedTriggers(), std::vector<std::string>{"view start"});
    EXPECT_TRUE(gm.isDialogViewed);
    EXPECT_FALSE(gm.gm_runing);
    EXPECT_EQ(gm.curent_step, 0);
    // The carried score is moved, not copied: 12 becomes the running score and the stored value
    // drops to 0, so a second start could not receive it again.
    EXPECT_EQ(gm.score, 12);
    EXPECT_EQ(text("score"), "12");
    EXPECT_EQ(Savings::BestscoreWin(), 0);
    EXPECT_EQ(text("best"), "30");
    EXPECT_EQ(text("last best"), "30");
    EXPECT_EQ(text("wallet"), "70");
    ASSERT_NE(gm.nextLevel, nullptr);
    // This 3 is a scene index. The 3 passed to GetStatsByLevelID is a level ID, the one whose
    // counter rises when kRock starts; the two numberings must not be mixed.
    EXPECT_EQ(gm.nextLevel->SceneIndex, 3);
    EXPECT_NE(gm.currentStepInfo.get(), nullptr);
    // The play counter is stored: a fresh catalogue reads it back.
    melorix::GlobalConfig::Reset();
    EXPECT_EQ(melorix::GlobalConfig::SceneConfig()->GetStatsByLevelID(3)->PlayedCounter,
              playedBefore + 1);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(GmTest, ThresholdsAreDrawnInTheirSpreadOnceAndKeptAcrossRestarts) {
    steps_ = {10, 20, 30, 40, 50, 3};
    // steps_ holds the thresholds of steps 2 to 6 and then the spread, and has to be set before
    // the controller starts.
    Gm_Maneger& gm = running();
    const std::vector<int> drawn = {gm.random_num_for_step_2, gm.random_num_for_step_3,
                                    gm.random_num_for_step_4, gm.random_num_for_step_5,
                                    gm.random_num_for_step_6};
    for (int i = 0; i < 5; ++i) {
        const int nominal = 10 * (i + 1);
        // The lower end is included and the upper end is not: a nominal 10 with a spread of 3 may
        // give 7 to 12.
        EXPECT_GE(drawn[i], nominal - 3);
        EXPECT_LT(drawn[i], nominal + 3);
    }
    // Both ways to restart are taken, one after a loss and one from the pause dialog, because
    // neither may draw the thresholds again.
    gm.lose();
    gm.restart(true);
    gm.pause(true);
    gm.restart(false);
    EXPECT_EQ(drawn, (std::vector<int>{gm.random_num_for_step_2, gm.random_num_for_step_3,
                                       gm.random_num_for_step_4, gm.random_num_for_step_5,
                                       gm.random_num_for_step_6}));
    EXPECT_TRUE(ownErrors().empty()) << ownErrors().front();
}

TEST_F(GmTest, InvalidStepValuesAreReportedOnceAndDrawnAnyway) {
    // Steps 2 and 3 share the value 10 and the spread is 0, yet a single line is expected for the
    // whole set.
    steps_ = {10, 10, 30, 40, 50, 0};
    Gm_Maneger& gm = start(kRock);
    EXPECT_EQ(errors(), std::vector<std::string>{"kelvo-script:  Number For Steps Or "
                                                 "delta_number_fo_step Is Invalid!!!"});
    // With a spread of 0 each threshold equals its nominal value, and the report does not stop the
    // start.
    EXPECT_EQ(gm.random_num_for_step_2, 10);
    EXPECT_EQ(gm.random_num_for_step_3, 10);
}

TEST_F(GmTest, ACatchCountsPlaysAndPulsesAndAnEqualThresholdChangesTheStepEverywhere) {
    Gm_Maneger& gm = running();
    // Sounds from the start-up are dropped here so that the count below covers the five catches
    // alone.
    recorder_->clear();
    catches(gm, 4);
    // At 4 the score is still one short of step 2's threshold of 5; the next point makes them
    // equal and changes the step.
    EXPECT_EQ(gm.curent_step, 1);
    gm.add_score(1);
    EXPECT_EQ(gm.score, 5);
    EXPECT_EQ(text("score"), "5");
    EXPECT_EQ(std::count(gm.firedTriggers().begin(), gm.firedTriggers().end(), "add score"), 5);
    const std::vector<std::string> played = heard(engine::headless::AudioAction::Play);
    EXPECT_EQ(std::count(played.begin(), played.end(), "sounds/ball_to_ring_true"), 5);
    EXPECT_EQ(gm.curent_step, 2);
    // The ring, the spawner and the rotation controller each hold their own curent_step, so the
    // change has to reach all three as well as the controller.
    EXPECT_EQ(ring().curent_step, 2);
    EXPECT_EQ(spawner().curent_step, 2);
    EXPECT_EQ(rotation().curent_step, 2);
    EXPECT_EQ(text("StepText"), "Step 2 of 6");
    const auto& ringTriggers = ring().object().get<Animator>()->triggerLog();
    // Five catches leave two entries in the ring's log, so this trigger does not fire once per
    // catch.
    EXPECT_EQ(ringTriggers,
              (std::vector<std::string>{"mainRingTriggerAnim", "mainRingTriggerAnim"}));
}

struct ThresholdCase {
    const char* name;
    Steps steps;
    // Stored as BestscoreWin before the start, so the run's score begins here and the catches are
    // added to it.
    int carried;
    int catches;
    int stepAfter;
};

// In the tie, a score of 5 matches steps 2 and 3 and gives 2; step 3 is then missed, as the score
// has moved on. A carried 40 plus 30 catches equals no threshold, so the step stays 1. A carried 9
// plus one catch makes 10 and goes straight to step 3, without passing through 2.
TEST_F(GmTest, StepsAdvanceOnlyOnExactEqualityAndTheLowerStepWinsATie) {
    const std::vector<ThresholdCase> cases = {
        {"two equal thresholds", {5, 5, 15, 20, 25, 0}, 0, 5, 2},
        {"one below the next", {5, 10, 15, 20, 25, 0}, 0, 10, 3},
        {"carried past every threshold", {5, 10, 15, 20, 25, 0}, 40, 30, 1},
        {"carried onto a threshold's doorstep", {5, 10, 15, 20, 25, 0}, 9, 1, 3},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(c.name);
        steps_ = c.steps;
        Savings::BestscoreWin(c.carried);
        Gm_Maneger& gm = running();
        catches(gm, c.catches);
        EXPECT_EQ(gm.curent_step, c.stepAfter);
        // Going to the menu discards this round's controller, so the next case starts with its own
        // thresholds and carried score. The load needs a frame to take effect.
        engine_->loadScene(kMenu);
        frames(1);
    }
}

TEST_F(GmTest, TheSixthThresholdEndsTheRunWithTheNextDialogExceptOnTheLastLevel) {
    Gm_Maneger& rock = running(kRock);
    // The 25th catch equals the last threshold and ends the run by itself, with no call to win().
    catches(rock, 25);
    EXPECT_EQ(rock.curent_step, 6);
    // The score is kept for the next level, whose controller takes it over when it starts.
    EXPECT_EQ(Savings::BestscoreWin(), 25);
    EXPECT_FALSE(rock.gm_runing);
    EXPECT_EQ(engine_->timeScale(), 0.0f);
    EXPECT_EQ(rock.firedTriggers().back(), "view next best record");
    // Coins are a tenth of the score, rounded down: 25 gives 2.
    EXPECT_EQ(rock.coins, 2);
    EXPECT_EQ(text("coins"), "+ 2");

    engine_->loadScene(kMetal);
    frames(1);
    // The rock run left 25 here. Unless it is cleared before the start, the metal run would begin
    // at 25 instead of 0.
    Savings::BestscoreWin(0);
    Gm_Maneger& metal = running(kMetal);
    EXPECT_EQ(metal.nextLevel, nullptr);
    // Thirty catches go five past the sixth threshold, which shows that the last level plays on in
    // step 6 and stores no score to carry.
    catches(metal, 30);
    EXPECT_EQ(metal.curent_step, 6);
    EXPECT_TRUE(metal.gm_runing);
    EXPECT_EQ(Savings::BestscoreWin(), 0);
    // A miss on the last level's sixth step is a win that unlocks nothing.
    metal.win();
    EXPECT_EQ(metal.firedTriggers().back(), "view win best record");
    EXPECT_TRUE(social_.events().empty());
}

// A final score and the coins it earns by whole division by ten: 9 gives 0, 10 and 19 give 1, 23
// gives 2.
struct LossCase {
    int score;
    int coins;
};

TEST_F(GmTest, ALossFreezesTheRunAndARestartCreditsTenthsOfTheScore) {
    for (const LossCase& c : std::vector<LossCase>{{9, 0}, {10, 1}, {19, 1}, {23, 2}}) {
        SCOPED_TRACE(c.score);
        // The first threshold lies far above the highest score used, so no catch changes the step
        // or ends the run before lose() does.
        steps_ = {100, 200, 300, 400, 500, 0};
        // Each round's restart credits coins, so the wallet is put back to 40 for the next sum.
        Savings::Wallet(40);
        Gm_Maneger& gm = running();
        catches(gm, c.score);
        gm.lose();
        EXPECT_EQ(gm.coins, c.coins);
        EXPECT_EQ(text("coins"), "+ " + std::to_string(c.coins));
        EXPECT_FALSE(gm.gm_runing);
        EXPECT_FALSE(gm.ispaused);
        EXPECT_FALSE(rotation().can_tuch_to_rotate);
        EXPECT_EQ(engine_->timeScale(), 0.0f);
        EXPECT_EQ(Savings::Wallet(), 40);  // not before the restart

        // Called without an argument, restart() credits the coins, and it clears them afterwards
        // so that they cannot be credited twice.
        gm.restart();
        EXPECT_EQ(Savings::Wallet(), 40 + c.coins);
        EXPECT_EQ(text("wallet"), std::to_string(40 + c.coins));
        EXPECT_EQ(gm.score, 0);
        EXPECT_EQ(gm.coins, 0);
        EXPECT_EQ(gm.curent_step, 1);
        EXPECT_TRUE(gm.gm_runing);
        EXPECT_TRUE(rotation().can_tuch_to_rotate);
        EXPECT_TRUE(spawner().canCreate);
        EXPECT_EQ(engine_->timeScale(), 1.0f);
        EXPECT_EQ(image("Img 1").sprite, "backgrounds/sfondo_gm_transp");
        engine_->loadScene(kMenu);
        frames(1);
    }
}

// The wallet holds 64 bits: coins earned at its end keep it there, never wrap it round.
TEST_F(GmTest, CoinsEarnedAtTheWalletsEndKeepItFull) {
    constexpr std::int64_t kFull = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t before, after;
    };
    // A score of 23 earns 2 coins. The full wallet stays full, one below full takes only the 1
    // that fits, and 3,000,000,000 shows that amounts beyond 32 bits are added exactly.
    for (const Case& c :
         std::vector<Case>{{kFull, kFull}, {kFull - 1, kFull}, {3'000'000'000, 3'000'000'002}}) {
        SCOPED_TRACE(c.before);
        steps_ = {100, 200, 300, 400, 500, 0};
        Savings::Wallet(c.before);
        Gm_Maneger& gm = running();
        catches(gm, 23);
        gm.lose();
        gm.restart();
        EXPECT_EQ(Savings::Wallet(), c.after);
        EXPECT_EQ(text("wallet"), std::to_string(c.after));
        engine_->loadScene(kMenu);
        frames(1);
    }
}

// Adding one to the largest 32-bit value would overflow, which is undefined for a signed integer,
// so a start has to leave a full counter alone.
TEST_F(GmTest, APlayCounterAtItsEndStaysThere) {
    constexpr std::int32_t kFull = std::numeric_limits<std::int32_t>::max();
    melorix::GlobalConfig::SceneConfig()->GetStatsByLevelID(3)->PlayedCounter = kFull;
    start(kRock);
    EXPECT_EQ(melorix::GlobalConfig::SceneConfig()->GetStatsByLevelID(3)->PlayedCounter, kFull);
}

TEST_F(GmTest, LeavingALostLevelForTheMenuLeavesTheWalletAsItWas) {
    Savings::Wallet(40);
    Gm_Maneger& gm = running();
    catches(gm, 3);
    steps_ = {};
    // One addition takes the score from 3 to 33, stepping over the thresholds without equalling
    // one, so the run is still going when lose() is called.
    gm.add_score(30);
    gm.lose();
    // Coins reach the wallet through a restart. Leaving this way drops the 3 that a score of 33 is
    // worth.
    gm.goToMenu();
    EXPECT_EQ(gm.firedTriggers().back(), "hiden pause and quit");
    frames(1);
    EXPECT_EQ(engine_->activeSceneIndex(), kMenu);
    EXPECT_EQ(Savings::Wallet(), 40);
}

// The record triggers need both a new best and a score of at least 6. A new best of 5 is still
// saved and shown, but with the plain dialog.
TEST_F(GmTest, ANewBestOfSixOrMoreUsesTheRecordTriggersAndFiveDoesNot) {
    Savings::Bestscore(0);
    steps_ = {100, 200, 300, 400, 500, 0};
    Gm_Maneger& gm = running();
    catches(gm, 5);
    gm.lose();
    EXPECT_EQ(gm.firedTriggers().back(), "view lose");
    EXPECT_EQ(Savings::Bestscore(), 5);
    EXPECT_EQ(text("best"), "5");
    gm.restart();
    // The closing trigger has to match the one that opened the dialog: plain here, and the record
    // variant after the 6 below.
    EXPECT_EQ(gm.firedTriggers().back(), "hiden lose");
    // This label takes the new best at the restart, ready for the next run.
    EXPECT_EQ(text("last best"), "5");

    catches(gm, 6);
    gm.lose();
    EXPECT_EQ(gm.firedTriggers().back(), "view lose best record");
    EXPECT_EQ(Savings::Bestscore(), 6);
    gm.restart();
    EXPECT_EQ(gm.firedTriggers().back(), "hiden lose best record");

    catches(gm, 6);  // equal to the best: no record
    gm.lose();
    EXPECT_EQ(gm.firedTriggers().back(), "view lose");
}

TEST_F(GmTest, AWinUnlocksTheNextLevelAndReportsIt) {
    Gm_Maneger& gm = running();
    catches(gm, 3);
    gm.win();
    EXPECT_EQ(gm.firedTriggers().back(), "view win");
    // Dropping the catalogue in memory forces the next read to come from storage, so the unlock is
    // shown to have been saved.
    melorix::GlobalConfig::Reset();
    auto catalogue = melorix::GlobalConfig::SceneConfig();
    // The level is found through its scene index, because its statistics are kept under its ID,
    // which is another number.
    const int popId = catalogue->GetLevelByScene(3)->ID;
    EXPECT_EQ(catalogue->GetStatsByLevelID(popId)->Status, melorix::LevelStats::State::Purchased);
    ASSERT_EQ(social_.events().size(), 1u);
}

TEST_F(GmTest, NextLevelUnlocksAndLoadsTheNextSceneAndPassLevelOnlyLoadsIt) {
    auto catalogue = melorix::GlobalConfig::SceneConfig();
    const int reggaeId = catalogue->GetLevelByScene(4)->ID;
    // Blocked beforehand, so that a change to Purchased can come only from the calls below.
    catalogue->GetStatsByLevelID(reggaeId)->Status = melorix::LevelStats::State::Blocked;
    Gm_Maneger& gm = running();
    gm.PassLevel();
    frames(2);  // loaded, and the new controller started
    EXPECT_EQ(engine_->activeSceneIndex(), 3);
    // Passing into scene 3 leaves the level after it blocked. NextLevel() called from scene 3 is
    // what unlocks it.
    EXPECT_EQ(catalogue->GetStatsByLevelID(reggaeId)->Status, melorix::LevelStats::State::Blocked);

    // The controller is fetched again because gm belonged to the scene that has just been
    // unloaded.
    controller().NextLevel();
    frames(2);
    EXPECT_EQ(engine_->activeSceneIndex(), 4);
    EXPECT_EQ(catalogue->GetStatsByLevelID(reggaeId)->Status,
              melorix::LevelStats::State::Purchased);
    EXPECT_EQ(melorix::GlobalConfig::CurrentSceneID(), reggaeId);

    engine_->loadScene(kMetal);
    frames(2);
    controller().NextLevel();  // the last level has none
    frames(2);
    EXPECT_EQ(engine_->activeSceneIndex(), kMetal);
}

TEST_F(GmTest, PauseFreezesAndTheResumeButtonWaitsForTheCountdownsEnd) {
    Gm_Maneger& gm = running();
    catches(gm, 7);
    gm.pause_button();
    EXPECT_EQ(engine_->timeScale(), 0.0f);
    EXPECT_TRUE(gm.ispaused);
    EXPECT_TRUE(spawner().object().activeSelf());
    EXPECT_FALSE(gm.gm_runing);
    EXPECT_FALSE(rotation().can_tuch_to_rotate);
    EXPECT_EQ(gm.firedTriggers().back(), "view pause");
    EXPECT_FALSE(shown("btn_R"));

    gm.resume_Btn_Clicked();
    EXPECT_EQ(gm.firedTriggers().back(), "hiden pause");
    EXPECT_FALSE(gm.ispaused);
    // Closing the dialog and resuming play are separate stages: the first clears ispaused, while
    // the run and the clock wait for resumeGame().
    EXPECT_FALSE(gm.gm_runing);  // the countdown is still to run
    EXPECT_EQ(engine_->timeScale(), 0.0f);

    gm.resumeGame();  // the closing clip's last event
    EXPECT_EQ(engine_->timeScale(), 1.0f);
    EXPECT_TRUE(gm.gm_runing);
    EXPECT_TRUE(rotation().can_tuch_to_rotate);
    EXPECT_TRUE(shown("btn_R"));
    // The pause keeps progress: 7 lies between the thresholds 5 and 10, so the step is still 2.
    EXPECT_EQ(gm.score, 7);
    EXPECT_EQ(gm.curent_step, 2);
}

TEST_F(GmTest, RestartFromThePauseDialogStartsOverWithoutCoins) {
    Savings::Wallet(5);
    Gm_Maneger& gm = running();
    // Twelve points would be worth 1 coin after a loss, so an unchanged wallet proves that
    // restart(false) credits nothing.
    catches(gm, 12);
    gm.pause(true);
    gm.restart(false);
    EXPECT_TRUE(contains(gm.firedTriggers(), "hiden pause and restart"));
    EXPECT_EQ(gm.score, 0);
    EXPECT_EQ(gm.curent_step, 1);
    EXPECT_EQ(text("score"), "0");
    EXPECT_EQ(text("coins"), "+ 0");
    EXPECT_EQ(Savings::Wallet(), 5);
    EXPECT_EQ(engine_->timeScale(), 1.0f);
    EXPECT_TRUE(gm.gm_runing);
    EXPECT_FALSE(gm.ispaused);
}

TEST_F(GmTest, KeysTurnTheRingAndTheBackKeyDependsOnTheScene) {
    Gm_Maneger& gm = running();
    rotation().can_tuch_to_rotate = true;  // as the step clip leaves it
    press(Key::Right);
    // A frame runs after each press so that the two turns are handled one by one and logged in
    // order.
    frames(1);
    press(Key::Left);
    frames(1);
    EXPECT_EQ(rotation().object().get<Animator>()->triggerLog(),
              (std::vector<std::string>{"R90", "L90"}));
    gm.pause(true);
    press(Key::Right);
    frames(1);
    // Still two entries: while paused the ring may not turn, so this press is ignored.
    EXPECT_EQ(rotation().object().get<Animator>()->triggerLog().size(), 2u);

    // The back key works even while the game is paused: from a level it loads the menu, and it
    // does not quit.
    press(Key::Escape);
    frames(2);
    EXPECT_EQ(engine_->activeSceneIndex(), kMenu);
    EXPECT_FALSE(engine_->quitRequested());

    press(Key::B);
    frames(2);
    EXPECT_EQ(engine_->activeSceneIndex(), kMenu);  // no SurePanelQuit: nothing
    EXPECT_FALSE(engine_->quitRequested());

    // In the start-up scene the same key asks the engine to quit.
    engine_->loadScene(kStartup);
    frames(1);
    press(Key::B);
    frames(1);
    EXPECT_TRUE(engine_->quitRequested());
}

TEST_F(GmTest, TheMenusBackKeyShowsTheQuitPanel) {
    // The menu is registered again with a panel that starts hidden and is wired to the controller
    // before it starts, so only the key press can make it visible.
    engine_->registerScene(kMenu, "menu", [](Engine& e) {
        Object& panel = e.create("SurePanelQuit");
        panel.setActive(false);
        e.create("gm_maneger").add<Gm_Maneger>().SurePanelQuit = panel;
    });
    start(kMenu);
    press(Key::Escape);
    frames(1);
    Object* panel = engine_->find("SurePanelQuit");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
}

// The menu's controller reports each missing reference once as an error; the start-up scene's,
// which has no interface by design, as a debug line.
TEST_F(GmTest, BareScenesRunWithOneLinePerMissingReference) {
    for (int scene : {kStartup, kMenu}) {
        SCOPED_TRACE(scene);
        console_.clear();
        engine_->start(scene);
        frames(3);
        Gm_Maneger& gm = controller();
        // Everything a button, key, event or ad can reach in these scenes.
        gm.start_Btn_Clicked();
        gm.start_step(1);
        catches(gm, 12);
        gm.pause_button();
        gm.resume_Btn_Clicked();
        gm.resumeGame();
        gm.settingBtnClick();
        gm.helpBtnClick();
        gm.dialogOnClick();
        gm.soundMuteBtnClick();
        gm.musicMuteBtnClick();
        gm.vibratorBtnClick();
        gm.lose();
        gm.continue_Btn_Clicked();
        gm.win();
        gm.restart_Btn_Clicked();
        gm.restart(false);
        gm.reset_after_lose();
        gm.quit();
        gm.showbanner();
        frames(5);
        // The channel depends on the scene, so the same checks run on debug lines for start-up and
        // on errors for the menu.
        const engine::Channel channel =
            scene == kStartup ? engine::Channel::Plain : engine::Channel::Error;
        const std::vector<std::string> lines = configtest::loggerLines(console_, channel);
        if (scene == kStartup) {
            for (const std::string& line : errors())
                EXPECT_EQ(line.find("is not set"), std::string::npos) << line;
        }
        std::vector<std::string> unique;
        for (const std::string& line : lines) {
            if (line.find("is not set") != std::string::npos)
                unique.push_back(line);
        }
        const std::size_t reported = unique.size();
        // std::unique removes only neighbouring duplicates, hence the sort. Equal sizes before and
        // after mean that no reference was reported twice, however many calls ran into it.
        std::sort(unique.begin(), unique.end());
        unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
        EXPECT_EQ(reported, unique.size());
        // These scenes look no dialog layer up: the first trigger finds no dialog animator.
        const std::string end = scene == kStartup ? " is not set (start-up scene)" : " is not set";
        for (const char* name : {"DialogAnimator", "score_txt", "mainRing_Controler_script"}) {
            EXPECT_TRUE(contains(
                lines, "kelvo-script:  kelvo-script: Gm_Maneger " + std::string(name) + end))
                << name;
        }
        // A new scene load may report them again, once.
        engine_->loadScene(scene);
        // Cleared after the reload is requested and before it runs, so the lines counted next come
        // from the new load alone.
        console_.clear();
        frames(4);
        EXPECT_FALSE(configtest::loggerLines(console_, channel).empty());
        const std::size_t again = configtest::loggerLines(console_, channel).size();
        // Ten more frames must add nothing: the reports are made once per load, not once per
        // frame.
        frames(10);
        EXPECT_EQ(configtest::loggerLines(console_, channel).size(), again);
    }
}

TEST_F(GmTest, AtFifteenTheAchievementIsAskedForEveryFrameAndGameOverPostsTheScore) {
    testsupport::RecordingGameServices games;
    games.signedIn = true;
    platform::updateServices([&](platform::Services& bound) { bound.gameServices = &games; });
    // High thresholds keep the 15th catch from changing the step or ending the run.
    steps_ = {100, 200, 300, 400, 500, 0};
    Gm_Maneger& gm = running();
    catches(gm, 15);
    gm.pause(true);  // held at 15 in the pause dialog
    // Earlier calls are dropped so that four frames must give exactly four requests. They continue
    // although the pause has stopped the clock.
    games.calls.clear();
    frames(4);
    const auto progress =
        std::count_if(games.calls.begin(), games.calls.end(),
                      [](const std::string& c) { return c.starts_with("reportProgress "); });
    EXPECT_EQ(progress, 4);
    gm.resume(true);
    gm.add_score(1);
    games.calls.clear();
    frames(3);
    gm.lose();
    // At 16 the three frames ask for nothing, so the achievement depends on a score of exactly 15;
    // the one call left is the score posted by lose().
    ASSERT_EQ(games.calls.size(), 1u);
    EXPECT_TRUE(games.calls[0].starts_with("reportScore 16 ")) << games.calls[0];
    // The services hold a plain pointer to a local object, so it is unbound before that object
    // goes out of scope.
    platform::updateServices([](platform::Services& bound) { bound.gameServices = nullptr; });
}

}  // namespace
}  // namespace gmtest
