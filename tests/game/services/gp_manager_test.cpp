// Leaderboard and achievement over a recording game-services platform: sign-in before the
// first frame, the signed-out rules, the buttons' sign-in paths, and failures as one line.

#include "game/services/gp_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/headless/audio_recorder.h"
#include "game/audio/audio_manager.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/services/gpgs_ids.h"
#include "game/services/ui_controller.h"
#include "platform/services.h"
#include "support/fake_game_services.h"

namespace {

using melorix::GPGSIds;
using melorix::GPManager;
using melorix::UIController;
using Strings = std::vector<std::string>;

// Checks sign-in, score posting, achievements and the buttons by comparing the ordered list of
// calls that a recording platform received. Answers wait in that recorder until a test calls
// deliver, which separates what happens on request from what happens on completion. Log lines are
// read from the captured console with their tag removed. The button tests build on the same
// fixture and add an engine with a sound recorder, so that they can also count the leaderboard
// sound.
const std::string kShowLeaderboard =
    std::string("showLeaderboardUI ") + GPGSIds::leaderboard_zunker;
// The platform calls of one sign-in, in order. Tests compare whole lists, so an extra, missing or
// swapped call fails.
const Strings kSignIn{"initialize", "activate", "authenticate"};

Strings plus(Strings a, const Strings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class GPManagerTest : public ::testing::Test {
  protected:
    GPManagerTest() {
        platform::Services services;
        services.gameServices = &games;
        // The binding is created here because it needs the address of games. As the last member it
        // is destroyed first, while games and console still exist.
        scope_.emplace(services);
    }
    ~GPManagerTest() override {
        // The logger's state is static. Waiting for its shipments before clearing the buffer keeps
        // this test's lines from carrying over into the next test.
        melorix::KelvoLogger::WaitForShipments();
        melorix::KelvoLogger::ClearBuffer();
    }

    // The logger's lines on a channel, without the tag.
    Strings lines(engine::Channel channel) const {
        Strings out;
        for (const auto& text : console.texts(channel)) {
            // The tag with its colon and two spaces is 15 characters long, which is where substr
            // starts. Other lines are skipped, so tests that demand complete silence look at
            // console.lines() instead.
            if (text.starts_with("kelvo-script:  "))
                out.push_back(text.substr(15));
        }
        return out;
    }

    testsupport::RecordingGameServices games;
    engine::ConsoleCapture console;
    std::optional<platform::ScopedServices> scope_;
};

TEST_F(GPManagerTest, SignsInBeforeTheFirstFrameWithoutOpeningTheLeaderboard) {
    engine::Engine e;
    e.create("GPManager").add<GPManager>();
    // Adding the component makes no platform call yet; the sign-in comes with the first step.
    EXPECT_TRUE(games.calls.empty());
    e.step();
    EXPECT_EQ(games.calls, kSignIn);
    EXPECT_EQ(games.deliver(), 1);
    EXPECT_EQ(games.calls, kSignIn);  // no leaderboard after the sign-in
    EXPECT_EQ(lines(engine::Channel::Plain),
              (Strings{"GPManager Init", "google-play-services: LOGGED"}));
}

TEST_F(GPManagerTest, AFailedSignInSaysSo) {
    games.signInSucceeds = false;
    GPManager::AuthenticateUser(false);
    games.deliver();
    EXPECT_FALSE(GPManager::IsAuthenticated());
    EXPECT_EQ(lines(engine::Channel::Plain),
              (Strings{"GPManager Init", "google-play-services: UNABLE TO SIGN IN"}));
}

TEST_F(GPManagerTest, SignedOutPlayersPostNothingAndLogNothing) {
    GPManager::PostToLeader(120);
    GPManager::RealizeAchievement();
    GPManager::ShowAchievements();
    EXPECT_TRUE(games.calls.empty());
    EXPECT_EQ(games.pending(), 0u);
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(GPManagerTest, SignedInPostsReportHowTheyEnded) {
    games.signedIn = true;
    // The value is 1099511627776, far beyond 32 bits, so a narrowing on the way would show in the
    // recorded call.
    GPManager::PostToLeader(std::int64_t{1} << 40);  // the whole 64 bits travel
    // Changed between the two posts and before either is answered. The first must still succeed,
    // so the recorder fixes each outcome when the call is made and not when it is delivered.
    games.reportsSucceed = false;
    GPManager::PostToLeader(7);
    EXPECT_TRUE(lines(engine::Channel::Plain).empty());  // only once the platform answers
    games.deliver();
    EXPECT_EQ(games.calls,
              (Strings{std::string("reportScore 1099511627776 ") + GPGSIds::leaderboard_zunker,
                       std::string("reportScore 7 ") + GPGSIds::leaderboard_zunker}));
    EXPECT_EQ(lines(engine::Channel::Plain),
              Strings{"google-play-services: POSTED SCORE TO LEADERBOARD"});
    EXPECT_EQ(lines(engine::Channel::Error),
              Strings{"google-play-services: UNABLE TO POST TO LEADERBOARD"});
}

TEST_F(GPManagerTest, TheAchievementReportsOneHundredEveryTime) {
    games.signedIn = true;
    // Five calls must give five identical reports: no memory of an earlier report holds the later
    // ones back.
    for (int i = 0; i < 5; ++i)
        GPManager::RealizeAchievement();
    games.deliver();
    const std::string report =
        std::string("reportProgress ") + GPGSIds::achievement_15_notes_in_a_row + " 100.000000";
    EXPECT_EQ(games.calls, Strings(5, report));
    EXPECT_TRUE(console.lines().empty());  // its completion does nothing
}

TEST_F(GPManagerTest, PlatformFailuresAreOneErrorLineEach) {
    struct Case {
        const char* failing;
        void (*operation)();
        const char* line;
    };
    // Each row names the platform call that fails, an operation that reaches it and the exact log
    // line. The lines are not uniform: the one for showLeaderboardUI carries no "GPManager"
    // prefix.
    const Case cases[] = {
        {"initialize", [] { GPManager::Init(); }, "GPManager Init initialize failed"},
        {"authenticate", [] { GPManager::AuthenticateUser(true); },
         "GPManager AuthenticateUser authenticate failed"},
        {"reportScore", [] { GPManager::PostToLeader(3); },
         "GPManager PostToLeader reportScore failed"},
        {"showLeaderboardUI", [] { GPManager::ShowLeaderboardUI(); }, "showLeaderboardUI failed"},
        {"showAchievementsUI", [] { GPManager::ShowAchievements(); },
         "GPManager ShowAchievements showAchievementsUI failed"},
        {"reportProgress", [] { GPManager::RealizeAchievement(); },
         "GPManager RealizeAchievement reportProgress failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        console.clear();
        // Signed-out players post nothing, so without this the score and achievement rows would
        // never reach the failing call.
        games.signedIn = true;
        games.failing = c.failing;
        EXPECT_NO_THROW(c.operation());
        EXPECT_EQ(lines(engine::Channel::Error), Strings{c.line});
        // A call that failed must not leave an answer waiting, or a completion would still run
        // later.
        EXPECT_EQ(games.pending(), 0u);
    }
}

TEST_F(GPManagerTest, WithNoPlatformBoundNothingHappens) {
    const platform::ScopedServices none(platform::Services{});
    GPManager::AuthenticateUser(true);
    GPManager::PostToLeader(5);
    GPManager::ShowLeaderboardUI();
    GPManager::RealizeAchievement();
    EXPECT_FALSE(GPManager::IsAuthenticated());
    EXPECT_TRUE(lines(engine::Channel::Error).empty());
    // The single line comes from AuthenticateUser, which logs its start even with no platform; the
    // other calls add nothing.
    EXPECT_EQ(lines(engine::Channel::Plain), Strings{"GPManager Init"});
}

// --- the buttons -------------------------------------------------------------------------------

class UIControllerTest : public GPManagerTest {
  protected:
    UIControllerTest() {
        // The engine shares ownership of the recorder, so the tests can go on reading its entries
        // through their own pointer.
        e.audioBackend(recorder);
        e.instantiate(
            [&](engine::Object& root) {
                // The scene-load test looks the object up by this exact spelling.
                root.name("AudioManeger");
                auto& audio = root.add<melorix::AudioManeger>();
                audio.sounds = melorix::standardSounds();
            },
            {0.0f, 0.0f});
        controller = &e.create("UIController").add<UIController>();
        // Runs the first frame before a button is pressed. It makes no platform call, which is why
        // the signed-in test can compare the full list without clearing it.
        e.step();
    }
    int leaderboardSounds() const {
        int n = 0;
        for (const auto& played : recorder->entries(engine::headless::AudioAction::Play))
            n += played.clip == "sounds/leaderboard" ? 1 : 0;
        return n;
    }

    std::shared_ptr<engine::headless::AudioRecorder> recorder =
        std::make_shared<engine::headless::AudioRecorder>();
    engine::Engine e;
    UIController* controller = nullptr;
};

TEST_F(UIControllerTest, ButtonsSignInFirstAndThenOpenTheLeaderboard) {
    struct Case {
        const char* button;
        void (UIController::*press)();
        bool signInSucceeds;
        int sounds;
    };
    // Both buttons lead to the leaderboard after a sign-in attempt, even a failed one and even
    // from the achievements button. Only the leaderboard button plays the sound.
    const Case cases[] = {
        {"leaderboard", &UIController::OnButtonShowLeaderboard, true, 1},
        {"leaderboard, sign-in failed", &UIController::OnButtonShowLeaderboard, false, 1},
        {"achievements", &UIController::OnButtonShowAchievements, true, 0},
        {"achievements, sign-in failed", &UIController::OnButtonShowAchievements, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        games.calls.clear();
        // A successful round can leave the player signed in, and the next press would then skip
        // the sign-in path.
        games.signedIn = false;
        games.signInSucceeds = c.signInSucceeds;
        // The recorder keeps the sounds of earlier rounds, so only the difference belongs to this
        // press.
        const int soundsBefore = leaderboardSounds();
        (controller->*c.press)();
        EXPECT_EQ(games.calls, kSignIn);  // nothing opens before the platform answers
        games.deliver();
        EXPECT_EQ(games.calls, plus(kSignIn, {kShowLeaderboard}));
        EXPECT_EQ(leaderboardSounds() - soundsBefore, c.sounds);
    }
}

TEST_F(UIControllerTest, SignedInButtonsOpenTheirScreensAtOnce) {
    games.signedIn = true;
    controller->OnButtonShowLeaderboard();
    controller->OnButtonShowAchievements();
    EXPECT_EQ(games.calls, (Strings{kShowLeaderboard, "showAchievementsUI"}));
    EXPECT_EQ(games.pending(), 0u);
    // Two presses but one sound, because the achievements button is silent here as well.
    EXPECT_EQ(leaderboardSounds(), 1);
}

TEST_F(UIControllerTest, TheControllerOutlivesSceneLoads) {
    e.registerScene(1, "next", [](engine::Engine&) {});
    e.loadScene(1);
    // One step after the load the audio object is gone and the controller is still found, so
    // survival belongs to the controller and not to objects in general.
    e.step();
    EXPECT_NE(e.find("UIController"), nullptr);
    EXPECT_EQ(e.find("AudioManeger"), nullptr);
}

}  // namespace
