// The autoplay bot through the game's real level scenes, headless and seeded: Rock from the
// start dialog to the next dialog and on into Pop with the carried score, Metal's sixth step
// played to a miss, the same summary for the same seed, and a run's flows through the pause
// dialog and a lost focus. The tuning of every level is in autoplay_tuning_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/run_recorder.h"
#include "app/runner.h"
#include "game/config/savings.h"
#include "game/gameplay/gm_maneger.h"
#include "level_session.h"
#include "scenes/level.h"

namespace {

using namespace levelsession;
using melorix::Gm_Maneger;

TEST(AutoplayLevels, RockPlaysStepsOneToFiveToTheNextDialogAndPopStartsFromItsScore) {
    Session s(2, 1);
    ASSERT_TRUE(s.playUntil([&] { return s.finishedRuns(1); }, 10 * kMinute));
    const app::FinishedRun rock = s.recorder.runs().front();
    EXPECT_EQ(rock.level, 2);
    EXPECT_EQ(rock.outcome, "next");
    EXPECT_EQ(rock.step, 6);
    const auto& triggers = s.recorder.triggers();
    EXPECT_TRUE(fired(triggers, "view start"));
    EXPECT_TRUE(fired(triggers, "view next") || fired(triggers, "view next best record"));
    EXPECT_EQ(melorix::Savings::BestscoreWin(), rock.score);
    // The bot presses "next btn"; Pop starts with the carried score.
    ASSERT_TRUE(s.playUntil(
        [&] { return s.engine.activeSceneIndex() == 3 && s.gm() != nullptr && s.gm()->score > 0; },
        kMinute));
    EXPECT_EQ(s.gm()->score, rock.score);
    EXPECT_EQ(melorix::Savings::BestscoreWin(), 0);
}

TEST(AutoplayLevels, MetalPlaysStepSixUntilAMissWhichIsAWin) {
    Session s(9, 1);
    // The last level has no next dialog: step 6 goes on while the balls are caught.
    ASSERT_TRUE(
        s.playUntil([&] { return s.gm() != nullptr && s.gm()->curent_step == 6; }, 15 * kMinute));
    const std::int32_t atSix = s.gm()->score;
    ASSERT_TRUE(s.playUntil([&] { return s.gm()->score >= atSix + 10; }, 5 * kMinute));
    EXPECT_TRUE(s.recorder.runs().empty());
    // The player stops turning: the next ball that meets a wrong colour ends the run as a win.
    for (std::int64_t i = 0; i < 2 * kMinute && !s.finishedRuns(1); ++i) {
        s.engine.step();
        s.recorder.observe(s.engine);
    }
    ASSERT_TRUE(s.finishedRuns(1));
    const app::FinishedRun metal = s.recorder.runs().front();
    EXPECT_EQ(metal.level, 9);
    EXPECT_EQ(metal.step, 6);
    EXPECT_EQ(metal.outcome, "won");
}

TEST(AutoplayLevels, TheSameSeedGivesTheSameSummary) {
    for (const bool person : {false, true}) {
        SCOPED_TRACE(person ? "person" : "reaction time");
        const auto summaryOf = [&](std::uint64_t seed) {
            app::AutoplaySettings settings;
            settings.reactionSeconds = person ? 0.3 : 0.0;
            settings.person.enabled = person;
            settings.person.seed = seed;
            Session s(2, seed, settings);
            s.playUntil([] { return false; }, 3000);
            app::RunSummary summary = app::summarise(s.engine);
            app::addLevelReport(summary, s.recorder);
            return summary.toJson();
        };
        const std::string first = summaryOf(7);
        EXPECT_EQ(summaryOf(7), first);
        EXPECT_NE(first.find("\"triggers\""), std::string::npos) << first;
    }
}

// --- run flows through Rock, the player's presses made by hand -------------------------------

TEST(LevelFlows, PauseFreezesTheRunAndResumeCountsDownBeforeItGoesOn) {
    Session s(2, 5);
    playToTenPoints(s);
    const std::int32_t score = s.gm()->score;
    ASSERT_TRUE(press(s, "pause btn"));
    EXPECT_EQ(s.engine.timeScale(), 0.0f);
    EXPECT_TRUE(s.gm()->ispaused);
    EXPECT_TRUE(fired(s.recorder.triggers(), "view pause"));
    idle(s, 120);
    EXPECT_EQ(s.gm()->score, score) << "nothing moves while paused";
    ASSERT_TRUE(press(s, "resume btn"));
    EXPECT_TRUE(fired(s.recorder.triggers(), "hiden pause"));
    // The countdown plays on unscaled time and ends in resumeGame.
    idle(s, 60);
    EXPECT_EQ(s.engine.timeScale(), 0.0f) << "still counting down";
    for (std::int64_t i = 0; i < 10 * 60 && s.engine.timeScale() == 0.0f; ++i)
        idle(s, 1);
    EXPECT_EQ(s.engine.timeScale(), 1.0f);
    EXPECT_TRUE(s.gm()->gm_runing);
    EXPECT_FALSE(s.gm()->ispaused);
    EXPECT_EQ(s.gm()->score, score);
}

TEST(LevelFlows, AWindowLosingFocusPausesTheRunWithThePauseDialog) {
    Session s(2, 9);
    playToTenPoints(s);
    s.engine.focusChanged().raise(false);
    idle(s, 1);
    EXPECT_EQ(s.engine.timeScale(), 0.0f);
    EXPECT_TRUE(s.gm()->ispaused);
    EXPECT_TRUE(fired(s.recorder.triggers(), "view pause"));
    s.engine.focusChanged().raise(true);
    idle(s, 60);
    EXPECT_TRUE(s.gm()->ispaused) << "coming back waits for the resume button";
}

}  // namespace
