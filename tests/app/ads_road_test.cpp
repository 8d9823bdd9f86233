// The level's ads through the game's real Rock scene, headless and seeded, with the bundled ad
// settings: the banner is up while the run goes, down at a pause and up again after the resume
// and after a restart; and the interstitials of the restarts and the minigames share one
// frequency cap of 120 s of unscaled game time.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/console.h"
#include "level_session.h"
#include "scenes/level.h"

namespace {

using namespace levelsession;
namespace buttons = melorix::scenes::level_buttons;

bool onScreen(const Session& s, const char* name) {
    const engine::Object* panel = s.engine.find(name);
    return panel != nullptr && !panel->destroyRequested();
}

bool bannerUp(const Session& s) {
    return onScreen(s, "HouseAdBanner");
}

double seconds(const Session& s) {
    return s.engine.time().unscaledTime;
}

// Frames with nobody at the controls until the condition holds; false when it never does.
bool idleUntil(Session& s, const std::function<bool()>& done, std::int64_t frames) {
    for (std::int64_t i = 0; i < frames && !done(); ++i)
        idle(s, 1);
    return done();
}

// Nobody turns: the run ends as a loss; then the lose dialog slides in.
void loseTheRun(Session& s) {
    const std::size_t before = s.recorder.runs().size();
    ASSERT_TRUE(idleUntil(
        s, [&] { return s.finishedRuns(before + 1); }, 2 * kMinute));
    ASSERT_EQ(s.recorder.runs().back().outcome, "lost");
    idle(s, 60);
}

// Presses restart and goes on to the next run: every interstitial closed as soon as it lets
// itself be, the minigame played by the bot. The times the interstitials opened are added.
void restartIntoTheNextRun(Session& s, std::vector<double>& interstitials) {
    ASSERT_TRUE(press(s, std::string(buttons::kRestart)));
    bool up = false;
    for (std::int64_t i = 0; i < 2 * kMinute; ++i) {
        if (s.gm()->gm_runing && !s.gm()->ActiveMinigame)
            return;
        const bool now = onScreen(s, "HouseAdInterstitial");
        if (now && !up)
            interstitials.push_back(seconds(s));
        up = now;
        if (now) {
            if (!press(s, "HouseAdClose"))
                idle(s, 1);
        } else {
            s.playUntil([] { return false; }, 1);
        }
    }
    FAIL() << "the next run never started";
}

TEST(AdsRoad, TheBannerIsUpWhileTheRunGoesAndComesBackAfterAPauseAndARestart) {
    Session s(2, 5);
    // The bot starts the run, closes the first login's guide and plays a while.
    playToTenPoints(s);
    EXPECT_TRUE(bannerUp(s)) << "shown while the run goes";

    ASSERT_TRUE(press(s, std::string(buttons::kPause)));
    idle(s, 2);
    EXPECT_TRUE(s.gm()->ispaused);
    EXPECT_FALSE(bannerUp(s)) << "hidden at the pause";
    idle(s, 120);
    EXPECT_FALSE(bannerUp(s)) << "nothing shows it behind the pause dialog";

    ASSERT_TRUE(press(s, std::string(buttons::kResume)));
    // The countdown runs first; the banner is back once the run goes.
    ASSERT_TRUE(idleUntil(
        s, [&] { return s.gm()->gm_runing; }, kMinute));
    EXPECT_TRUE(idleUntil(
        s, [&] { return bannerUp(s); }, 5 * 60))
        << "shown again after resume";

    loseTheRun(s);
    EXPECT_FALSE(bannerUp(s)) << "hidden under the lose dialog";
    std::vector<double> interstitials;
    restartIntoTheNextRun(s, interstitials);
    EXPECT_EQ(interstitials.size(), 1u) << "the restart showed its interstitial";
    EXPECT_TRUE(idleUntil(
        s, [&] { return bannerUp(s); }, 5 * 60))
        << "shown again after the interstitial and the restart";
}

TEST(AdsRoad, RestartsInsideTwoMinutesShowOneInterstitialAndTheNextComesAfterThem) {
    Session s(2, 5);
    engine::ConsoleCapture console;
    playToTenPoints(s);
    std::vector<double> interstitials;

    // First restart: its interstitial; the minigame's one that follows is capped, and the
    // game goes on to the next run as for any ad that did not load.
    loseTheRun(s);
    restartIntoTheNextRun(s, interstitials);
    ASSERT_EQ(interstitials.size(), 1u);
    EXPECT_TRUE(console.contains("Interstitial non caricato!"));

    // Second restart, inside the interval: no interstitial, the game goes straight on.
    loseTheRun(s);
    ASSERT_LT(seconds(s), interstitials[0] + 120.0);
    restartIntoTheNextRun(s, interstitials);
    EXPECT_EQ(interstitials.size(), 1u);
    EXPECT_TRUE(console.contains(
        "HandleFailedToReceiveInterstitialAd event received with message: frequency capped"));

    // A pause across the end of the interval: the resumed run asks for an interstitial again,
    // and the next restart shows it. The pause waits for the lose dialog's backdrop to fade,
    // which covers the buttons beneath it while it is drawn.
    idle(s, 60);
    ASSERT_TRUE(press(s, std::string(buttons::kPause)));
    ASSERT_TRUE(s.gm()->ispaused);
    ASSERT_TRUE(idleUntil(
        s, [&] { return seconds(s) > interstitials[0] + 121.0; }, 3 * kMinute));
    ASSERT_TRUE(press(s, std::string(buttons::kResume)));
    ASSERT_TRUE(idleUntil(
        s, [&] { return s.gm()->gm_runing; }, kMinute));
    loseTheRun(s);
    restartIntoTheNextRun(s, interstitials);
    ASSERT_EQ(interstitials.size(), 2u);
    EXPECT_GE(interstitials[1] - interstitials[0], 120.0);
}

}  // namespace
