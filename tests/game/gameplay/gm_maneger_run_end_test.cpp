// The end of a run and what follows it: catches after the end, the missed ball, the thresholds
// of a run that starts from a carried score, the BEST of the game-over dialogs, the continue
// button without a loaded video, the continued run's countdown, and a reward nobody asked for.

#include <chrono>
#include <string>
#include <vector>

#include "game/gameplay/gm_maneger_fixture.h"
#include "support/patience.h"

namespace gmtest {
namespace {

using engine::headless::AudioAction;

class GmRunEndTest : public GmTest {
  protected:
    std::shared_ptr<testsupport::FakeAdSdk::Ad> continueVideo() {
        return sdk_.latest(Kind::Rewarded, "continue");
    }
    bool lostAndWaiting(const Gm_Maneger& gm) const {
        return !gm.gm_runing && gm.isDialogViewed && gm.viewName.starts_with("view lose") &&
               !contains(gm.firedTriggers(), "resume countdown");
    }
};

// Two balls can meet the ring in one physics step: the miss ends the run and the catch that
// follows must not count, neither its point nor the step it would enter.
TEST_F(GmRunEndTest, ACatchAfterTheEndOfTheRunDoesNotCount) {
    struct Case {
        const char* name;
        int before;     // catches before the run ends
        bool won;       // the run ends with win() (step 4 or more) rather than lose()
        int stepAfter;  // the step the run stays in
    };
    const std::vector<Case> cases = {
        {"a loss one short of step 2", 4, false, 1},
        {"a win one short of the step that moves to the next level", 24, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Savings::BestscoreWin(0);
        Gm_Maneger& gm = running();
        catches(gm, c.before);
        c.won ? gm.win() : gm.lose();
        const std::string dialog = gm.firedTriggers().back();
        gm.add_score(1);
        EXPECT_EQ(gm.score, c.before);
        EXPECT_EQ(gm.curent_step, c.stepAfter);
        EXPECT_EQ(text("score"), std::to_string(c.before));
        EXPECT_EQ(gm.firedTriggers().back(), dialog) << "no pulse, no next dialog";
        EXPECT_EQ(Savings::BestscoreWin(), 0) << "nothing carried into the next level";
        // The next run counts again.
        gm.restart();
        gm.add_score(1);
        EXPECT_EQ(gm.score, 1);
        engine_->loadScene(kMenu);
        frames(1);
    }
}

TEST_F(GmRunEndTest, TheMissedBallGoesWhenTheRunEndsAndTheOthersStayFrozen) {
    Gm_Maneger& gm = running();
    Object& missed = engine_->create("missed", &spawner().object());
    missed.tag("ball_to_ring_false");
    Object& falling = engine_->create("falling", &spawner().object());
    falling.tag("ball");
    gm.lose();
    frames(1);
    EXPECT_EQ(engine_->find("missed"), nullptr);
    EXPECT_NE(engine_->find("falling"), nullptr) << "the frozen balls wait for the dialog";
}

// A level moves its thresholds by the score its run starts with: the carried score for the
// first run of a scene entered through "next level", 0 for every restart.
TEST_F(GmRunEndTest, ThresholdsFollowTheScoreEachRunStartsWith) {
    extraScene_ = [](Engine&, Gm_Maneger& gm) { gm.thresholdsFollowStartScore = true; };
    struct Case {
        const char* name;
        int carried;
        int firstThreshold;  // of the first run; every restart's is 5
    };
    const std::vector<Case> cases = {{"entered through next level", 40, 45},
                                     {"a fresh start", 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Savings::BestscoreWin(c.carried);
        Gm_Maneger& gm = running();
        EXPECT_EQ(gm.score, c.carried);
        EXPECT_EQ(gm.random_num_for_step_2, c.firstThreshold);
        EXPECT_EQ(gm.random_num_for_step_6, c.firstThreshold + 20);
        catches(gm, 5);
        EXPECT_EQ(gm.curent_step, 2);

        // After a loss, and from the pause dialog: each restart begins at 0.
        gm.lose();
        gm.restart(true);
        EXPECT_EQ(gm.random_num_for_step_2, 5);
        catches(gm, 5);
        EXPECT_EQ(gm.curent_step, 2) << "step 2 at its own threshold after a restart";
        gm.pause(true);
        gm.restart(false);
        EXPECT_EQ(gm.random_num_for_step_3, 10);
        catches(gm, 10);
        EXPECT_EQ(gm.curent_step, 3);
        engine_->loadScene(kMenu);
        frames(1);
    }
}

TEST_F(GmRunEndTest, TheDialogsBestIsTheBestAfterThisRun) {
    Savings::Bestscore(0);
    steps_ = {100, 200, 300, 400, 500, 0};
    Gm_Maneger& gm = running();
    catches(gm, 61);
    gm.lose();
    EXPECT_EQ(text("last best"), "61");
    EXPECT_EQ(text("best"), "61");
    gm.restart();
    catches(gm, 20);  // below the best
    gm.lose();
    EXPECT_EQ(text("last best"), "61");
}

// The continue video failed to load: the button is dimmed, and a press says no and leaves the
// run lost.
TEST_F(GmRunEndTest, WithoutALoadedContinueVideoTheButtonIsDimmedAndAPressPlaysNoMoney) {
    Gm_Maneger& gm = running();
    catches(gm, 7);
    const auto video = continueVideo();
    ASSERT_NE(video, nullptr);
    video->fireFailedToLoad("no fill");
    sdk_.drainSdkThread();
    frames(1);
    gm.lose();
    Object& button = continueButton();
    EXPECT_FLOAT_EQ(button.get<engine::ui::Image>()->color.a, 0.5f);
    EXPECT_TRUE(button.get<engine::ui::Button>()->interactable) << "a press is answered";
    // Nothing is loaded, so nothing can be shown.
    EXPECT_FALSE(melorix::ADSManager::Instance()->ShowRewardedVideo(std::nullopt, "continue"));

    recorder_->clear();
    gm.continue_Btn_Clicked();
    frames(5);
    EXPECT_TRUE(contains(heard(AudioAction::Play), "sounds/no_money"));
    EXPECT_TRUE(lostAndWaiting(gm));
    EXPECT_EQ(gm.score, 7);
    EXPECT_EQ(video->shows, 0);

    // A video that loads while the dialog is up lights the button.
    gm.restart();
    gm.lose();
    const auto second = continueVideo();
    ASSERT_NE(second, video);
    second->fireLoaded();
    ASSERT_TRUE(framesUntil([&] { return button.get<engine::ui::Image>()->color.a == 1.0f; }));
}

// A continued run resumes through the pause's countdown: the dialog's animator plays it and
// raises resumeGame at its end.
TEST_F(GmRunEndTest, AContinuedRunWaitsForTheCountdown) {
    Gm_Maneger& gm = running();
    catches(gm, 7);
    const auto video = continueVideo();
    video->fireLoaded();
    gm.lose();
    gm.continue_Btn_Clicked();
    EXPECT_EQ(video->shows, 1);
    sdk_.onSdkThread([video] { video->fireEarnedReward(); });
    ASSERT_TRUE(framesUntil([&] { return contains(gm.firedTriggers(), "resume countdown"); }));
    const std::vector<std::string> tail(gm.firedTriggers().end() - 2, gm.firedTriggers().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"hiden lose best record", "resume countdown"}));
    frames(3);
    EXPECT_FALSE(gm.gm_runing) << "no ball falls before the countdown ends";
    EXPECT_EQ(engine_->timeScale(), 0.0f);
    gm.resumeGame();  // the countdown's last event
    EXPECT_TRUE(gm.gm_runing);
    EXPECT_EQ(gm.score, 7);
}

// A rewarded video whose reward went missing arrives without one, as the continue video does:
// it pays nothing unless the continue video was being shown.
TEST_F(GmRunEndTest, ARewardWithoutAContinueVideoShownPaysNothing) {
    Savings::Wallet(30);
    Gm_Maneger& gm = running();
    catches(gm, 7);
    gm.lose();
    melorix::ADSManager::Instance()->RewardVideoCompleted().raise(std::nullopt);
    frames(3);
    EXPECT_TRUE(lostAndWaiting(gm));
    EXPECT_EQ(Savings::Wallet(), 30);

    const auto video = continueVideo();
    video->fireLoaded();
    gm.continue_Btn_Clicked();
    melorix::ADSManager::Instance()->RewardVideoCompleted().raise(std::nullopt);
    frames(1);
    EXPECT_TRUE(contains(gm.firedTriggers(), "resume countdown"));
    // Only once: a second one continues nothing.
    gm.resumeGame();
    gm.lose();
    const std::size_t fired = gm.firedTriggers().size();
    melorix::ADSManager::Instance()->RewardVideoCompleted().raise(std::nullopt);
    frames(3);
    EXPECT_EQ(gm.firedTriggers().size(), fired);
    EXPECT_FALSE(gm.gm_runing);
}

}  // namespace
}  // namespace gmtest
