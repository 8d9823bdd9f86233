// The house-ad network: fill, latency and failure message per ad unit, delivery on the worker,
// a seed repeating its answers, releasing ad objects (also from inside their handlers), and
// every full-window flow passing through headless.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "house_ad_kit.h"
#include "platform/local/house_ad_screens.h"

namespace {

using namespace house_ad_test;
using Lines = std::vector<std::string>;

// Names missing from the units map, such as "never configured", get the defaults: filled with no
// latency.
HouseAdConfig mixedUnits() {
    HouseAdConfig c;
    c.defaults = unit(1.0, 0);
    c.units["quick"] = unit(1.0, 100);
    c.units["empty"] = unit(0.0, 50, 5.0, "Nothing to show today");
    c.units["slow"] = unit(1.0, 1000);
    return c;
}

// Frame clock: 60 frames a second, a request answering in the frame its latency runs out.
TEST(HouseAdUnits, AnswerEachWithItsOwnFillLatencyAndMessage) {
    // At 60 frames a second, 100 ms is 6 frames, 50 ms is 3 and 1 s is 60. A latency of 0 still
    // needs one step, because answers are delivered while the engine steps.
    struct Case {
        const char* adUnit;
        int frames;  // the frame (counted from the request) that carries the answer
        std::string answer;
    };
    const Case cases[] = {
        {"quick", 6, "loaded"},                              // 100 ms
        {"empty", 3, "failedToLoad:Nothing to show today"},  // 50 ms
        {"slow", 60, "loaded"},                              // 1 s
        {"never configured", 1, "loaded"},                   // the default entry: 0 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adUnit);
        // A new rig for each case starts with an empty journal, so stepUntil(1) counts frames from
        // this request alone.
        FrameClockRig rig(mixedUnits());
        auto ad = rig.network->createInterstitial(c.adUnit, interstitialHandlers(rig.journal, "i"));
        ad->load();
        EXPECT_EQ(rig.stepUntil(1), c.frames);
        EXPECT_EQ(rig.journal.lines(), Lines{"i." + c.answer});
        EXPECT_EQ(ad->isLoaded(), c.answer == "loaded");
    }
}

// Which of 40 requests of a half-filled unit are filled, as a string of 'y' and 'n'.
std::string fills(std::uint64_t seed) {
    HouseAdConfig c;
    c.defaults = unit(0.5, 0);
    FrameClockRig rig(c, true, seed);
    // Holds every ad until its answer has come, since a released ad raises nothing and the pattern
    // would fall short of 40 letters.
    std::vector<std::shared_ptr<platform::RewardedAd>> ads;
    for (int i = 0; i < 40; ++i) {
        ads.push_back(rig.network->createRewarded("half", rewardedHandlers(rig.journal, "r")));
        ads.back()->load();
    }
    rig.stepUntil(40);
    std::string pattern;
    for (const auto& line : rig.journal.lines())
        pattern += line == "r.loaded" ? 'y' : 'n';
    return pattern;
}

// With 40 draws at one half, a pattern of a single letter is all but impossible for a working
// generator, and the fixed seeds make the outcome the same on each run.
TEST(HouseAdUnits, FillIsDrawnFromTheNetworksSeededGenerator) {
    const std::string first = fills(11);
    EXPECT_EQ(first.size(), 40u);
    EXPECT_NE(first.find('y'), std::string::npos);
    EXPECT_NE(first.find('n'), std::string::npos) << "a half-filled unit fills every request";
    EXPECT_EQ(fills(11), first) << "the same seed gives other answers";
    EXPECT_NE(fills(12), first) << "the seed has no effect";
}

TEST(HouseAdDelivery, NotificationsComeOnTheWorkerNeverOnTheCallingThread) {
    // Declared before the network so that it is destroyed after it; the worker may still be
    // writing lines until then.
    Journal journal;
    HouseAdNetwork network(HouseAdOptions{.config = mixedUnits()});  // real time
    auto a = network.createInterstitial("never configured", interstitialHandlers(journal, "a"));
    auto b = network.createRewarded("empty", rewardedHandlers(journal, "b"));
    std::string status;
    network.initialize([&journal](const std::string&) { journal.add("sdk.initialized"); });
    a->load();
    b->load();
    b->show();  // not loaded yet: fails to show
    // The four lines are the initialization, a's load, b's failed show and b's failed load. They
    // fall due at different moments of real time, so the checks below count lines and don't rely
    // on their order.
    ASSERT_TRUE(journal.waitFor(4));
    for (const auto id : journal.threads())
        EXPECT_NE(id, std::this_thread::get_id());
    const Lines lines = journal.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "b.failedToShow"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "b.failedToLoad:Nothing to show today"), 1);
}

TEST(HouseAdDelivery, TheFrameClockRaisesOnTheWorkerToo) {
    FrameClockRig rig(mixedUnits());
    auto ad = rig.network->createBanner("quick", platform::AdSize::Banner, 1,
                                        bannerHandlers(rig.journal, "b"));
    ad->load();
    rig.stepUntil(1);
    // An assertion that stops the test, because the next line reads element 0.
    ASSERT_EQ(rig.journal.threads().size(), 1u);
    EXPECT_NE(rig.journal.threads()[0], std::this_thread::get_id());
}

TEST(HouseAdLifetime, NothingIsRaisedForAnObjectReleasedBeforeItsAnswer) {
    FrameClockRig rig(mixedUnits());
    auto ad = rig.network->createRewarded("quick", rewardedHandlers(rig.journal, "r"));
    ad->load();
    // Two frames are fewer than the six that 100 ms takes, so the request is still pending when
    // the ad is released. The 30 frames after it run well past the moment the answer was due.
    rig.steps(2);
    ad.reset();
    rig.steps(30);
    EXPECT_TRUE(rig.journal.lines().empty());
}

// The connector's way: a handler drops its own ad, or asks for a new one from inside.
TEST(HouseAdLifetime, AHandlerMayReleaseItsAdOrCallBackIntoTheNetwork) {
    FrameClockRig rig(mixedUnits());
    std::shared_ptr<platform::InterstitialAd> held;
    std::shared_ptr<platform::InterstitialAd> next;
    platform::InterstitialHandlers h = interstitialHandlers(rig.journal, "first");
    // This replaces the journal's own loaded handler, so it has to add the line itself. It goes on
    // using its captures after held.reset(), which works only if the network keeps the running
    // handler alive when the ad's last reference goes.
    h.loaded = [&] {
        rig.journal.add("first.loaded");
        held.reset();  // the last reference, from inside its own notification
        next = rig.network->createInterstitial("quick", interstitialHandlers(rig.journal, "next"));
        next->load();
    };
    held = rig.network->createInterstitial("never configured", std::move(h));
    held->load();
    rig.stepUntil(2);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(rig.journal.lines(), (Lines{"first.loaded", "next.loaded"}));
}

TEST(HouseAdFlows, AnInterstitialIsUsedOnceAndClosesByItselfHeadless) {
    FrameClockRig rig(mixedUnits());
    auto ad = rig.network->createInterstitial("quick", interstitialHandlers(rig.journal, "i"));
    // Unlike a rewarded ad, which raises failedToShow here, an interstitial that isn't loaded adds
    // no line, so the next stepUntil(1) still waits for the load.
    ad->show();  // not loaded: nothing
    ad->load();
    rig.stepUntil(1);
    ad->show();
    // The loaded state is used up by show() itself, before any frame has been stepped.
    EXPECT_FALSE(ad->isLoaded()) << "an interstitial shows once";
    ad->show();  // a second show does nothing
    rig.stepUntil(2);
    EXPECT_NE(rig.engine.find("HouseAdInterstitial"), nullptr);
    EXPECT_TRUE(rig.engine.input().captured());
    // Counted from the opening, because stepUntil returns only the frames of this call: 5 s at 60
    // frames a second is 300, give or take 3.
    const int frames = rig.stepUntil(3);
    EXPECT_NEAR(frames, 5 * 60, 3) << "closes after its show time of 5 s";
    rig.steps(1);
    EXPECT_EQ(rig.engine.find("HouseAdInterstitial"), nullptr);
    EXPECT_FALSE(rig.engine.input().captured());
    // One more second of frames would bring out a late second opening from the repeated show.
    rig.steps(60);
    EXPECT_EQ(rig.journal.lines(), (Lines{"i.loaded", "i.opening", "i.closed"}));
}

TEST(HouseAdFlows, ARewardedAdPaysAtTheEndOfItsCountdownHeadless) {
    HouseAdConfig c = mixedUnits();
    // "anything" is not among the configured units, so changing the defaults sets the reward and
    // the 2 s countdown for this ad.
    c.defaults.rewardType = "gems";
    c.defaults.rewardAmount = 3;
    c.defaults.showSeconds = 2;
    FrameClockRig rig(c);
    auto ad = rig.network->createRewarded("anything", rewardedHandlers(rig.journal, "r"));
    ad->load();
    rig.stepUntil(1);
    ad->show();
    // Four lines are due: loaded, opening, the reward and closed. The 30 frames after them would
    // reveal a reward paid twice.
    rig.stepUntil(4);
    rig.steps(30);
    EXPECT_EQ(rig.journal.lines(),
              (Lines{"r.loaded", "r.opening", "r.earnedReward:gems:3", "r.closed"}));
    EXPECT_FALSE(ad->isLoaded());
    // The ad is spent, so this show is answered by failedToShow as the fifth line.
    ad->show();
    rig.stepUntil(5);
    EXPECT_EQ(rig.journal.lines().back(), "r.failedToShow");
}

TEST(HouseAdFlows, AnAdReleasedWhileOnScreenClosesSilently) {
    // With closeBySelf off and no input sent, releasing the ad is the only thing here that can
    // take its screen down.
    FrameClockRig rig(mixedUnits(), false);
    auto ad =
        rig.network->createInterstitial("never configured", interstitialHandlers(rig.journal, "i"));
    ad->load();
    rig.stepUntil(1);
    ad->show();
    rig.stepUntil(2);
    ASSERT_NE(rig.engine.find("HouseAdInterstitial"), nullptr);
    ad.reset();
    rig.steps(2);
    EXPECT_EQ(rig.engine.find("HouseAdInterstitial"), nullptr);
    EXPECT_FALSE(rig.engine.input().captured()) << "a released ad left the game deaf";
    EXPECT_EQ(rig.journal.lines(), (Lines{"i.loaded", "i.opening"}));
}

TEST(HouseAdFlows, AnInterstitialLoadedAgainWhileOnScreenWaitsForThatScreenToClose) {
    HouseAdConfig c = mixedUnits();
    c.minSecondsBetween = 0.0;  // the same ad twice in a row: no frequency cap here
    FrameClockRig rig(std::move(c), false);
    auto ad =
        rig.network->createInterstitial("never configured", interstitialHandlers(rig.journal, "i"));
    ad->load();
    rig.stepUntil(1);
    ad->show();
    rig.stepUntil(2);
    // A load is accepted while the ad's first screen is up, and its answer is the third line.
    ad->load();
    rig.stepUntil(3);
    ad->show();  // its first screen is still up
    rig.steps(2);
    // The early show neither opened a second screen nor used up the new load, so the ad can still
    // be shown later.
    EXPECT_TRUE(ad->isLoaded());
    // Three seconds of frames, on top of those already stepped since the opening, take the screen
    // past its 3 s close gate, so that Escape is accepted.
    rig.steps(3 * 60);
    engine::FrameInput escape;
    escape.keysDown = {engine::Key::Escape};
    rig.engine.input().inject(escape);
    // The fourth line is "i.closed"; only after it does show() open the ad again and give the
    // fifth.
    rig.stepUntil(4);
    ad->show();
    rig.stepUntil(5);
    EXPECT_EQ(rig.journal.lines(),
              (Lines{"i.loaded", "i.opening", "i.loaded", "i.closed", "i.opening"}));
}

// The same requests and shows give the same notifications in the same frames, run after run.
std::vector<std::string> scriptedRun() {
    // Unit names such as "r37" have no entry of their own, so each request uses these defaults.
    // Requests start every 37 frames and shows are tried every 53, so loads, openings and closings
    // overlap in changing ways.
    HouseAdConfig c;
    c.defaults = unit(0.6, 70, 1.5);
    FrameClockRig rig(c, true, 99);
    std::vector<std::shared_ptr<platform::RewardedAd>> ads;
    std::vector<std::string> timeline;
    for (int frame = 0; frame < 400; ++frame) {
        if (frame % 37 == 0) {
            ads.push_back(rig.network->createRewarded(
                "r" + std::to_string(frame), rewardedHandlers(rig.journal, std::to_string(frame))));
            ads.back()->load();
        }
        if (frame % 53 == 0)
            for (auto& ad : ads)
                if (ad->isLoaded())
                    ad->show();
        rig.engine.step();
        // Each line gets the number of the frame in which it was read, so a notification that
        // moves by one frame makes two timelines differ. Clearing the journal afterwards keeps a
        // line from being recorded again in the next frame.
        for (const auto& line : rig.journal.lines())
            timeline.push_back(std::to_string(frame) + " " + line);
        rig.journal.clear();
    }
    return timeline;
}

TEST(HouseAdDelivery, TheFrameClockRepeatsARunForASeed) {
    const auto first = scriptedRun();
    // Guards against two empty timelines comparing equal. Requests go out at frames 0, 37 and so
    // on up to 370, which makes 11, and each is answered within the 400 frames, so the answers
    // alone exceed 10.
    EXPECT_GT(first.size(), 10u);
    EXPECT_EQ(scriptedRun(), first);
}

}  // namespace
