// What the house ads put on the screen: banner strips by size and position code, the
// interstitial's close gate (3 s of unscaled time, the button or Escape) and a rewarded ad
// closed before its countdown ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "house_ad_kit.h"
#include "platform/local/house_ad_screens.h"

namespace {

using namespace house_ad_test;
using engine::Key;
using engine::Vec2;
using engine::ui::Rect;
using platform::AdSize;
using Lines = std::vector<std::string>;

// The canvas is 1080 by 1920 with three pixels to a point, so a 320 by 50 banner is 960 by 150.
// Centred it starts at (1080 - 960) / 2 = 60, at the right at 120, and at the top at 1920 - 150 =
// 1770. A leaderboard would be 2184 wide, so both its sides are scaled by 1080 / 2184 to fit,
// giving a height of about 133.5.
TEST(BannerGeometry, SizesInPointsLandOnTheCanvasAtTheirPositionCode) {
    struct Case {
        AdSize size;
        int position;
        Rect expected;  // canvas pixels: lower-left corner and size
    };
    const Case cases[] = {
        {AdSize::Banner, 0, {60, 1770, 960, 150}},          // top, centred
        {AdSize::Banner, 1, {60, 0, 960, 150}},             // bottom
        {AdSize::Banner, 2, {0, 1770, 960, 150}},           // top-left
        {AdSize::Banner, 3, {120, 1770, 960, 150}},         // top-right
        {AdSize::Banner, 4, {0, 0, 960, 150}},              // bottom-left
        {AdSize::Banner, 5, {120, 0, 960, 150}},            // bottom-right
        {AdSize::Banner, 6, {60, 885, 960, 150}},           // centre
        {AdSize::MediumRectangle, 6, {90, 585, 900, 750}},  // 300 × 250 points
        {AdSize::MediumRectangle, 5, {180, 0, 900, 750}},   //
        {AdSize::SmartBanner, 1, {0, 0, 1080, 150}},        // the full width
        {AdSize::SmartBanner, 3, {0, 1770, 1080, 150}},     // no room to the side
        {AdSize::Leaderboard, 0, {0, 1920 - 270 * 1080.0f / 2184, 1080, 270 * 1080.0f / 2184}},
        {AdSize::Banner, 7, {60, 1770, 960, 150}},  // unknown codes: top
        {AdSize::Banner, -1, {60, 1770, 960, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(static_cast<int>(c.size)) + " position " +
                     std::to_string(c.position));
        const Rect r = platform::local::bannerRect(c.size, c.position);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

TEST(BannerOnScreen, ShowsAtItsPlaceWithAnImpressionEachTimeItAppears) {
    HouseAdConfig c;
    c.defaults = unit(1.0, 200);
    FrameClockRig rig(c);
    auto banner =
        rig.network->createBanner("b", AdSize::Banner, 1, bannerHandlers(rig.journal, "b"));
    banner->show();  // asked before it has loaded: appears once loaded
    banner->load();
    // Two lines are due, "loaded" and then "opening".
    rig.stepUntil(2);
    rig.steps(1);
    engine::Object* strip = rig.engine.find("HouseAdBanner");
    ASSERT_NE(strip, nullptr);
    const Rect r = strip->get<engine::ui::RectTransform>()->canvasRect();
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    EXPECT_FLOAT_EQ(r.width, 960.0f);
    EXPECT_FALSE(rig.engine.input().captured()) << "a banner must not take the game's input";

    banner->hide();
    rig.steps(2);
    EXPECT_EQ(rig.engine.find("HouseAdBanner"), nullptr);
    banner->show();
    rig.steps(2);
    EXPECT_NE(rig.engine.find("HouseAdBanner"), nullptr);
    // Showing it again needs no second load, and hiding raises no "closed"; each appearance adds
    // an "opening".
    EXPECT_EQ(rig.journal.lines(), (Lines{"b.loaded", "b.opening", "b.opening"}));
}

// A window run: full-window ads wait for the player. Time is paused (scale 0) throughout, so
// only unscaled time can open the gate.
struct WindowScreens : ::testing::Test {
    WindowScreens() : rig(config(), false) { rig.engine.timeScale(0.0f); }
    static HouseAdConfig config() {
        HouseAdConfig c;
        c.defaults = unit(1.0, 0, 5.0);
        c.minSecondsBetween = 0.0;  // one screen after another: no frequency cap
        return c;
    }
    void press(std::vector<Key> keys, std::vector<Vec2> clicks = {}) {
        engine::FrameInput in;
        in.keysDown = std::move(keys);
        in.clicks = std::move(clicks);
        rig.engine.input().inject(in);
        rig.engine.step();
    }
    // Screen pixels of the close button's centre.
    Vec2 closeButton() {
        engine::Object* o = rig.engine.find(platform::local::kAdCloseButton);
        return engine::ui::canvasToScreen(
            rig.engine, o->get<engine::ui::RectTransform>()->canvasRect().center());
    }
    FrameClockRig rig;
};

// The cases lie on both sides of the gate for both ways of closing, and the late one shows that
// the gate stays open.
TEST_F(WindowScreens, AnInterstitialClosesOnlyAfterThreeSecondsOfUnscaledTime) {
    struct Case {
        const char* name;
        double at;  // seconds after opening
        bool escape;
        bool closes;
    };
    const Case cases[] = {
        {"button at once", 0.5, false, false}, {"Escape at 2.9 s", 2.9, true, false},
        {"button at 3.1 s", 3.1, false, true}, {"Escape at 3.1 s", 3.1, true, true},
        {"Escape at 20 s", 20.0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // stepUntil counts the lines in the journal, so lines from the previous case would end its
        // waits too early.
        rig.journal.clear();
        auto ad = rig.network->createInterstitial("i", interstitialHandlers(rig.journal, "i"));
        ad->load();
        rig.stepUntil(1);
        ad->show();
        rig.stepUntil(2);  // opening: the screen is up
        ASSERT_NE(rig.engine.find("HouseAdInterstitial"), nullptr);
        // At 60 frames a second, 2.9 s is frame 174: 173 are stepped here and the press steps the
        // last. That is short of the 180 frames of the gate, while 3.1 s gives 186 and is past it.
        rig.steps(static_cast<int>(c.at * 60) - 1);
        if (c.escape)
            press({Key::Escape});
        else
            press({}, {closeButton()});
        rig.steps(2);
        EXPECT_EQ(rig.engine.find("HouseAdInterstitial") == nullptr, c.closes);
        const Lines expected =
            c.closes ? Lines{"i.loaded", "i.opening", "i.closed"} : Lines{"i.loaded", "i.opening"};
        EXPECT_EQ(rig.journal.lines(), expected);
        // Some cases end with the ad still open, so it is released, and two frames are run, before
        // the next case opens its own.
        ad.reset();
        rig.steps(2);
    }
}

TEST_F(WindowScreens, ARewardedAdClosedEarlyPaysNothing) {
    auto ad = rig.network->createRewarded("r", rewardedHandlers(rig.journal, "r"));
    ad->load();
    rig.stepUntil(1);
    ad->show();
    rig.stepUntil(2);
    // One second of the five, so the countdown must read 4.
    rig.steps(60);
    engine::Object* countdown = rig.engine.find(platform::local::kAdCountdown);
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->get<engine::ui::Text>()->text, "Reward in 4 s");
    press({}, {closeButton()});
    // Runs past the moment the countdown would have ended, so a reward paid late would show up in
    // the journal as well.
    rig.steps(5 * 60);
    EXPECT_EQ(rig.journal.lines(), (Lines{"r.loaded", "r.opening", "r.closed"}));
    EXPECT_EQ(rig.engine.find("HouseAdRewarded"), nullptr);
}

TEST_F(WindowScreens, AFullWindowAdTakesTheGamesInput) {
    auto ad = rig.network->createRewarded("r", rewardedHandlers(rig.journal, "r"));
    ad->load();
    rig.stepUntil(1);
    ad->show();
    rig.stepUntil(2);
    // The keys go in through the engine's input as real ones would, yet the game must read them as
    // not pressed while the ad is up.
    press({Key::Left, Key::Space});
    EXPECT_FALSE(rig.engine.input().keyDown(Key::Left));
    EXPECT_FALSE(rig.engine.input().keyDown(Key::Space));
    rig.steps(5 * 60);  // a rewarded ad ends by itself when its countdown does
    // The same key reaches the game again once the ad has gone, so the capture ends with it.
    press({Key::Left});
    EXPECT_TRUE(rig.engine.input().keyDown(Key::Left));
    // The reward comes before "closed". Its type and amount are the built-in ones, as the
    // fixture's settings leave them unset.
    EXPECT_EQ(rig.journal.lines(),
              (Lines{"r.loaded", "r.opening", "r.earnedReward:coins:1", "r.closed"}));
}

}  // namespace
