// The AdMob connector over the recording ad SDK: what it requests, what it answers, the events
// and log lines of each notification, and the entries it keeps per placement.

#include <functional>
#include <string>
#include <vector>

#include "engine/console.h"
#include "game/ads/ads_fixture.h"

namespace adstest {
namespace {

using melorix::AdMob_ADS;
using platform::AdSize;

// Drives the connector from both ends: a test calls it through admob_, fetches the fake ad that
// call created with sdk_.latest, fires a notification on that ad and then checks the raised
// events, the log or the connector's entries.
class AdMobTest : public AdsTest {
  protected:
    // The base set-up has to run before connector() is asked for. The log is cleared last, so
    // lines written while setting up do not count in a test's comparison.
    void SetUp() override {
        AdsTest::SetUp();
        admob_ = &connector();
        clearLog();
    }

    // The events the connector raised, in order, with their payloads.
    void record() {
        // Only the reward's ID is written, so reward(1, 50) shows up as "completed 1" and its
        // amount is not checked. An empty payload becomes "none".
        auto text = [](const RewardPayload& r) {
            return r ? std::to_string(r->ID) : std::string("none");
        };
        // Nothing is recorded until a test calls record(), so it has to come before the first
        // notification whose event matters.
        auto& c = *admob_;
        c.RewardVideoCompleted().subscribe(
            this, [this, text](const RewardPayload& r) { add("completed " + text(r)); });
        c.RewardVideoClosed().subscribe(
            this, [this, text](const RewardPayload& r) { add("closed " + text(r)); });
        c.RewardVideoAvailable().subscribe(
            this, [this](bool a) { add(a ? "available" : "unavailable"); });
        c.BannerLoaded().subscribe(this, [this] { add("banner loaded"); });
        c.InterstitialClosedEvent().subscribe(this, [this] { add("interstitial closed"); });
        c.AdBannerImpression().subscribe(this, [this] { add("banner impression"); });
        c.AdInterstitialImpression().subscribe(this, [this] { add("interstitial impression"); });
        c.AdRewardImpression().subscribe(this, [this] { add("reward impression"); });
    }
    // Takes the same lock as events(), so a notification may arrive on another thread than the one
    // reading.
    void add(std::string event) {
        std::lock_guard lock(eventsMutex_);
        events_.push_back(std::move(event));
    }
    // Returns a copy made under the lock, so the caller can compare it while further events are
    // added.
    std::vector<std::string> events() {
        std::lock_guard lock(eventsMutex_);
        return events_;
    }

    // Not owned; set in SetUp, so it is null in a constructor of a derived fixture.
    AdMob_ADS* admob_ = nullptr;
    std::mutex eventsMutex_;
    std::vector<std::string> events_;
};

// --- banners ------------------------------------------------------------------------------------

struct BannerCase {
    // The size text exactly as the caller passes it; expected is what it must turn into.
    const char* size;
    // Handed to the SDK unchanged, whatever the size text was.
    int position;
    AdSize expected;
};

class BannerSizes : public AdMobTest, public ::testing::WithParamInterface<BannerCase> {};

// The size text is compared whole and with its case; a text that matches no known size still
// loads, as a plain banner.
TEST_P(BannerSizes, AreMatchedExactlyAndThePositionIsPassedThrough) {
    EXPECT_TRUE(admob_->LoadBanner("b", GetParam().size, GetParam().position));

    const auto banner = sdk_.latest(Kind::Banner, "b");
    // An assertion that stops the test, since the pointer is dereferenced next.
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->size, GetParam().expected);
    EXPECT_EQ(banner->position, GetParam().position);
}

// "Smart", "large" and the "RECTANGLE " with a trailing space prove the exact match: a looser
// comparison would give them their own sizes instead of Banner. The "banner" row gives Banner
// either way. The positions vary from row to row, so a fixed value would be noticed.
INSTANTIATE_TEST_SUITE_P(Names, BannerSizes,
                         ::testing::Values(BannerCase{"BANNER", 0, AdSize::Banner},
                                           BannerCase{"RECTANGLE", 1, AdSize::MediumRectangle},
                                           BannerCase{"SMART", 2, AdSize::SmartBanner},
                                           BannerCase{"LARGE", 3, AdSize::Leaderboard},
                                           BannerCase{"banner", 4, AdSize::Banner},
                                           BannerCase{"Smart", 5, AdSize::Banner},
                                           BannerCase{"large", 6, AdSize::Banner},
                                           BannerCase{"", 1, AdSize::Banner},
                                           BannerCase{"RECTANGLE ", 1, AdSize::Banner}));

TEST_F(AdMobTest, LoadBannerTwiceRequestsOnceAndAFailureLetsTheNextLoadStartAfresh) {
    EXPECT_TRUE(admob_->LoadBanner("b", "BANNER", 1));
    // The placement already has a request out, so this answers true but creates nothing, and its
    // different size is dropped.
    EXPECT_TRUE(admob_->LoadBanner("b", "LARGE", 0));
    ASSERT_EQ(sdk_.ads(Kind::Banner, "b").size(), 1u);
    const auto first = sdk_.latest(Kind::Banner, "b");
    EXPECT_EQ(first->loads, 1);

    // A failed load removes the entry and releases the ad. Only then can the placement take a new
    // size, which is why the LARGE load below ends up as a Leaderboard.
    first->fireFailedToLoad("timeout");
    EXPECT_FALSE(admob_->HasBanner("b"));
    EXPECT_TRUE(first->released);

    EXPECT_TRUE(admob_->LoadBanner("b", "LARGE", 0));
    ASSERT_EQ(sdk_.ads(Kind::Banner, "b").size(), 2u);
    EXPECT_EQ(sdk_.latest(Kind::Banner, "b")->size, AdSize::Leaderboard);
}

// A load is ignored only while a request is out. Once the ad has arrived, another load asks the
// same view again instead of creating a second one.
TEST_F(AdMobTest, ABannerLoadedAgainAfterItsAdCameFetchesAFreshAdInTheSameView) {
    record();
    EXPECT_TRUE(admob_->LoadBanner("b", "BANNER", 1));
    const auto banner = sdk_.latest(Kind::Banner, "b");
    banner->fireLoaded();
    // A pause hid it; the resume loads it again: the view asks for a new ad, whose arrival is
    // the caller's cue to show it again.
    EXPECT_TRUE(admob_->LoadBanner("b", "BANNER", 1));
    EXPECT_TRUE(admob_->LoadBanner("b", "BANNER", 1));  // that request is still out
    ASSERT_EQ(sdk_.ads(Kind::Banner, "b").size(), 1u);
    // The first load and the one after the arrival make 2; the third call fell into the open
    // request and added none.
    EXPECT_EQ(banner->loads, 2);
    banner->fireLoaded();
    EXPECT_EQ(events(), (std::vector<std::string>{"banner loaded", "banner loaded"}));
    // The second arrival has closed that request, so this call counts again and brings the loads
    // to 3.
    EXPECT_TRUE(admob_->LoadBanner("b", "BANNER", 1));
    EXPECT_EQ(banner->loads, 3);
}

TEST_F(AdMobTest, ABannerIsShownAndHiddenOnlyWhenItExistsAndIsForgottenWhenClosed) {
    // Showing an unknown placement does nothing and must not create an entry; the load below still
    // starts from scratch.
    admob_->ShowBanner("b");  // nothing yet
    admob_->LoadBanner("b", "BANNER", 1);
    const auto banner = sdk_.latest(Kind::Banner, "b");
    admob_->ShowBanner("b");
    admob_->HideBanner("b");
    EXPECT_EQ(banner->shows, 1);
    EXPECT_EQ(banner->hides, 1);

    // Closing drops the entry, so the next show finds no banner and the count stays at 1.
    banner->fireClosed();
    admob_->ShowBanner("b");
    EXPECT_EQ(banner->shows, 1);
    EXPECT_FALSE(admob_->HasBanner("b"));
}

// --- interstitials ----------------------------------------------------------------------------

TEST_F(AdMobTest, AnInterstitialIsUsedOnce) {
    record();
    admob_->LoadInterstitial("i");
    // Ignored while the first request is out, so there is still a single ad.
    admob_->LoadInterstitial("i");
    const auto first = sdk_.latest(Kind::Interstitial, "i");
    ASSERT_EQ(sdk_.ads(Kind::Interstitial, "i").size(), 1u);
    EXPECT_FALSE(admob_->ShowInterstitial("i"));  // not loaded yet

    first->fireLoaded();
    EXPECT_TRUE(admob_->ShowInterstitial("i"));
    EXPECT_EQ(first->shows, 1);
    // Opening is what counts as the impression; the successful show before it raises no event of
    // its own.
    first->fireOpening();
    first->fireClosed();
    first->fireClosed();  // released: nothing more comes

    EXPECT_EQ(events(),
              (std::vector<std::string>{"interstitial impression", "interstitial closed"}));
    // The close removed the entry, so there is nothing to show until a new load, which creates a
    // second ad.
    EXPECT_FALSE(admob_->ShowInterstitial("i"));
    admob_->LoadInterstitial("i");
    EXPECT_EQ(sdk_.ads(Kind::Interstitial, "i").size(), 2u);
}

// --- rewarded videos --------------------------------------------------------------------------

TEST_F(AdMobTest, CappedWhileRequestedOrShownAndAvailableWhileLoaded) {
    // A placement that was never loaded is neither capped nor available. From there the pair goes
    // to capped when requested, to available when loaded, and back to capped when shown.
    EXPECT_FALSE(admob_->IsRewardVideoCapped("r"));
    EXPECT_FALSE(admob_->IsRewardVideoAvailable("r"));

    EXPECT_TRUE(admob_->LoadRewardedVideo(std::nullopt, "r"));
    EXPECT_TRUE(admob_->IsRewardVideoCapped("r"));
    EXPECT_FALSE(admob_->IsRewardVideoAvailable("r"));

    const auto ad = sdk_.latest(Kind::Rewarded, "r");
    ad->fireLoaded();
    EXPECT_FALSE(admob_->IsRewardVideoCapped("r"));
    EXPECT_TRUE(admob_->IsRewardVideoAvailable("r"));

    EXPECT_TRUE(admob_->ShowRewardedVideo(std::nullopt, "r"));
    EXPECT_EQ(ad->shows, 1);
    // Capped again from the show itself, before the ad reports that it has opened.
    EXPECT_TRUE(admob_->IsRewardVideoCapped("r"));
}

// The caller goes on at once on false; true means a video is on and its reward will follow.
TEST_F(AdMobTest, ShowRewardedVideoAnswersWhetherALoadedAdWasShown) {
    // Refused for want of an entry; the second refusal below has an entry whose ad has not loaded
    // yet.
    EXPECT_FALSE(admob_->ShowRewardedVideo(reward(1, 1), "r"));
    admob_->LoadRewardedVideo(reward(1, 1), "r");
    EXPECT_FALSE(admob_->ShowRewardedVideo(reward(1, 1), "r"));
    EXPECT_EQ(sdk_.latest(Kind::Rewarded, "r")->shows, 0);
    // A refused show is not kept for later. Had it been, the arrival would show the ad by itself
    // and the count at the end would be 2 instead of 1.
    sdk_.latest(Kind::Rewarded, "r")->fireLoaded();
    EXPECT_TRUE(admob_->ShowRewardedVideo(reward(1, 1), "r"));
    EXPECT_EQ(sdk_.latest(Kind::Rewarded, "r")->shows, 1);
}

// The reward given with the first load belongs to the placement: the later load with ID 2 and the
// show with ID 3 do not replace it, so both events carry ID 1.
TEST_F(AdMobTest, TheFirstRewardIsKeptAndTheEarnedRewardIsRequestedAgainAtOnce) {
    record();
    EXPECT_TRUE(admob_->LoadRewardedVideo(reward(1, 50), "r"));
    EXPECT_TRUE(admob_->LoadRewardedVideo(reward(2, 99), "r"));
    ASSERT_EQ(sdk_.ads(Kind::Rewarded, "r").size(), 1u);
    const auto paid = sdk_.latest(Kind::Rewarded, "r");
    paid->fireLoaded();
    admob_->ShowRewardedVideo(reward(3, 7), "r");

    paid->fireOpening();
    paid->fireEarnedReward();

    // Earning the reward requests the next video straight away, before the paid one is closed. For
    // a while two ads exist for one placement, and each must be released on its own.
    ASSERT_EQ(sdk_.ads(Kind::Rewarded, "r").size(), 2u);
    const auto next = sdk_.latest(Kind::Rewarded, "r");
    EXPECT_EQ(next->loads, 1);
    // The entry now stands for the new request, which has not loaded.
    EXPECT_TRUE(admob_->IsRewardVideoCapped("r"));
    // The paid ad is still held, so its close arrives.
    EXPECT_FALSE(paid->released);
    // This close belongs to the paid ad. It must release that ad only and leave the one just
    // requested in place.
    paid->fireClosed();
    EXPECT_TRUE(paid->released);
    EXPECT_FALSE(next->released);

    EXPECT_EQ(events(), (std::vector<std::string>{"available", "reward impression", "completed 1",
                                                  "closed 1"}));
    // The stored reward is carried over to the follow-up request, so the second video pays ID 1 as
    // well without a new load from the caller.
    next->fireLoaded();
    next->fireEarnedReward();
    EXPECT_EQ(events().back(), "completed 1");
}

TEST_F(AdMobTest, AVideoClosedWithoutItsRewardStaysAndKeepsItsReward) {
    record();
    admob_->LoadRewardedVideo(reward(4, 10), "r");
    const auto ad = sdk_.latest(Kind::Rewarded, "r");
    ad->fireLoaded();
    // Shown without a reward, so the one stored at the load, ID 4, is used.
    admob_->ShowRewardedVideo(std::nullopt, "r");
    ad->fireClosed();

    // The entry outlives a close that came without a reward. This load therefore finds it, answers
    // true, creates no second ad and does not store ID 5.
    EXPECT_TRUE(admob_->LoadRewardedVideo(reward(5, 10), "r"));
    EXPECT_EQ(sdk_.ads(Kind::Rewarded, "r").size(), 1u);
    // Still in the state the show left it in, since no new request was made.
    EXPECT_TRUE(admob_->IsRewardVideoCapped("r"));
    EXPECT_EQ(events(), (std::vector<std::string>{"available", "closed 4"}));
}

// Both failures remove the entry, so the placement can be loaded again. Subscribers hear
// "unavailable" for the failed load only; the failed show passes without an event.
TEST_F(AdMobTest, FailuresToLoadOrShowForgetTheVideoAndOnlyALoadFailureIsAnEvent) {
    record();
    admob_->LoadRewardedVideo(reward(1, 1), "r");
    sdk_.latest(Kind::Rewarded, "r")->fireFailedToLoad("no fill");
    EXPECT_FALSE(admob_->HasRewardedAd("r"));

    admob_->LoadRewardedVideo(reward(2, 1), "r");
    // Fired on an ad that never loaded, so no "available" precedes it in the events.
    sdk_.latest(Kind::Rewarded, "r")->fireFailedToShow("expired");
    EXPECT_FALSE(admob_->HasRewardedAd("r"));
    EXPECT_FALSE(admob_->IsRewardVideoCapped("r"));

    EXPECT_EQ(events(), std::vector<std::string>{"unavailable"});
}

TEST_F(AdMobTest, ARewardWhoseNextRequestFailsIsStillPaidAndTheFailureStaysInTheConnector) {
    record();
    admob_->LoadRewardedVideo(reward(6, 40), "r");
    const auto ad = sdk_.latest(Kind::Rewarded, "r");
    ad->fireLoaded();
    // Set after the first ad exists, so the creation that fails is the follow-up request made
    // while the reward is being handled.
    sdk_.failCreates("sdk shutting down");
    engine::ConsoleCapture console;

    // The exception from that request must not travel back into the SDK's callback. It is caught,
    // written to the error console under the handler's name, and the player's reward is still
    // reported.
    EXPECT_NO_THROW(ad->fireEarnedReward());
    ad->fireClosed();

    // The close still finds ID 6 although the follow-up request failed in between.
    EXPECT_EQ(events(), (std::vector<std::string>{"available", "completed 6", "closed 6"}));
    EXPECT_EQ(consoleLines(console, engine::Channel::Error),
              std::vector<std::string>{
                  "kelvo-script: AdMob_ADS.HandleUserEarnedReward sdk shutting down"});
    // With the paid ad closed and no successor created, nothing is left for the placement.
    EXPECT_FALSE(admob_->HasRewardedAd("r"));
    sdk_.failCreates("");
    admob_->LoadRewardedVideo(reward(7, 40), "r");
    // The first ad and this one; the failed creation added none. The failure leaves nothing behind
    // that would block a later load.
    EXPECT_EQ(sdk_.ads(Kind::Rewarded, "r").size(), 2u);
}

// A notification already on its way when a failure removed the entry.
TEST_F(AdMobTest, RewardAndCloseForARemovedEntryWarnAndCarryNoReward) {
    record();
    admob_->LoadRewardedVideo(reward(1, 1), "r");
    const auto ad = sdk_.latest(Kind::Rewarded, "r");
    admob_->RemoveRewardAd("r");
    // Drops the lines of the load and the removal, so that only the two late notifications are
    // compared.
    clearLog();

    // Calls the stored callback directly, because the fire functions deliver nothing once an ad is
    // released. The SDK's own reward of 1 coin does not stand in for the missing one: the event's
    // payload is empty.
    ad->rewarded.earnedReward({"coins", 1});
    ad->rewarded.closed();

    // Both events are raised even without an entry, so a subscriber has to cope with an empty
    // reward.
    EXPECT_EQ(events(), (std::vector<std::string>{"completed none", "closed none"}));
    // Each handler writes its usual line first and the warning after it.
    EXPECT_EQ(logged(),
              (std::vector<Line>{
                  adsDebug("HandleUserEarnedReward event received for placement r"),
                  adsWarning("HandleUserEarnedReward for placement r found no stored reward"),
                  adsDebug("HandleRewardedAdClosed event received for placement r"),
                  adsWarning("HandleRewardedAdClosed for placement r found no stored reward")}));
    EXPECT_EQ(sdk_.ads(Kind::Rewarded, "r").size(), 1u);  // nothing requested again
}

// An entry is found by its placement, but a notification may belong to an earlier ad of that
// placement. The connector has to tell the two ads apart, or a late failure or close would erase
// the entry of the new one.
TEST_F(AdMobTest, ALateNotificationOfAReplacedAdLeavesItsSuccessorAlone) {
    admob_->LoadRewardedVideo(reward(1, 1), "r");
    admob_->LoadBanner("b", "BANNER", 0);
    admob_->LoadInterstitial("i");
    const auto oldRewarded = sdk_.latest(Kind::Rewarded, "r");
    const auto oldBanner = sdk_.latest(Kind::Banner, "b");
    const auto oldInterstitial = sdk_.latest(Kind::Interstitial, "i");
    // The failures free the three placements, so the loads that follow create successors under the
    // same names.
    oldRewarded->fireFailedToLoad("x");
    oldBanner->fireFailedToLoad("x");
    oldInterstitial->fireFailedToLoad("x");
    admob_->LoadRewardedVideo(reward(2, 2), "r");
    admob_->LoadBanner("b", "BANNER", 0);
    admob_->LoadInterstitial("i");

    // The callbacks are called directly, since the old ads are released and their fire functions
    // would stay silent.
    oldRewarded->rewarded.failedToLoad("late");
    oldBanner->banner.closed();
    oldInterstitial->interstitial.closed();

    EXPECT_TRUE(admob_->HasRewardedAd("r"));
    EXPECT_TRUE(admob_->HasBanner("b"));
    EXPECT_TRUE(admob_->HasInterstitial("i"));
}

// Subscribers run while the connector is handling a notification. Its state must be up to date by
// then, and it must neither hold a lock these calls need nor rely on its entries staying
// unchanged, as the loads below add new ones.
TEST_F(AdMobTest, ASubscriberMayCallBackIntoTheConnector) {
    bool availableInside = false;
    // Only its address matters: it identifies the subscriber.
    const int key = 0;
    admob_->RewardVideoAvailable().subscribe(&key, [&](bool) {
        availableInside = admob_->IsRewardVideoAvailable("r");
        admob_->LoadRewardedVideo(std::nullopt, "other");
        admob_->LoadBanner("b", "BANNER", 0);
    });
    admob_->LoadRewardedVideo(std::nullopt, "r");

    // The loads in the subscriber run inside this call, so their entries can be checked right
    // after it.
    sdk_.latest(Kind::Rewarded, "r")->fireLoaded();

    // The video already counts as loaded when the event is raised, not only after the subscribers
    // return.
    EXPECT_TRUE(availableInside);
    EXPECT_TRUE(admob_->HasRewardedAd("other"));
    EXPECT_TRUE(admob_->HasBanner("b"));
}

// --- log lines of every notification ------------------------------------------------------------

struct Notification {
    // Becomes the test's name, so it must be unique among the rows and hold only characters
    // GoogleTest accepts in a name.
    const char* name;
    Kind kind;
    // Raises one notification on the ad prepared for the row.
    std::function<void(testsupport::FakeAdSdk::Ad&)> fire;
    // The complete log expected afterwards, in order; an extra line fails the test too.
    std::vector<Line> lines;
};

class Notifications : public AdMobTest, public ::testing::WithParamInterface<Notification> {};

TEST_P(Notifications, WriteTheirLineAtTheirLevel) {
    // Requests one ad of the row's kind. The placement "p" is the name that appears in the
    // expected lines that mention a placement.
    switch (GetParam().kind) {
        case Kind::Banner:
            admob_->LoadBanner("p", "BANNER", 0);
            break;
        case Kind::Interstitial:
            admob_->LoadInterstitial("p");
            break;
        case Kind::Rewarded:
            admob_->LoadRewardedVideo(reward(1, 1), "p");
            break;
    }
    const auto ad = sdk_.latest(GetParam().kind, "p");
    // Marks the ad loaded without firing the notification, so the connector does not see an
    // arrival that the row did not ask for.
    ad->loaded = true;
    // Removes what the request wrote, leaving only the lines of the notification under test.
    clearLog();

    GetParam().fire(*ad);

    auto lines = logged();
    // A paid reward requests the next video at once; that request writes nothing of its own.
    EXPECT_EQ(lines, GetParam().lines);
}

using Ad = testsupport::FakeAdSdk::Ad;
// Levels as plain integers, the form in which a Line holds them, under short names to keep the
// rows readable.
const int D = static_cast<int>(LogLevel::ADSDebug);
const int W = static_cast<int>(LogLevel::ADSWarning);

// One row per notification of each kind of ad. Failures to load are warnings, while a rewarded
// ad's failure to show is written at debug level like the ordinary notifications. The messages m1
// to m4 differ, so a line must carry the text of its own failure. The last argument names each
// test after its row.
INSTANTIATE_TEST_SUITE_P(
    Connector, Notifications,
    ::testing::Values(
        Notification{"BannerLoaded",
                     Kind::Banner,
                     [](Ad& a) { a.fireLoaded(); },
                     {{D, "HandleAdLoaded event received"}}},
        Notification{"BannerFailed",
                     Kind::Banner,
                     [](Ad& a) { a.fireFailedToLoad("m1"); },
                     {{W, "HandleFailedToReceiveAd event received with message: m1"}}},
        Notification{"BannerOpened",
                     Kind::Banner,
                     [](Ad& a) { a.fireOpening(); },
                     {{D, "HandleAdOpened event received"}}},
        Notification{"BannerClosed",
                     Kind::Banner,
                     [](Ad& a) { a.fireClosed(); },
                     {{D, "HandleAdClosed event received"}}},
        Notification{"BannerLeaving",
                     Kind::Banner,
                     [](Ad& a) { a.fireLeavingApplication(); },
                     {{D, "HandleAdLeavingApplication event received"}}},
        Notification{"InterstitialLoaded",
                     Kind::Interstitial,
                     [](Ad& a) { a.fireLoaded(); },
                     {{D, "HandleInterstitialAdLoaded event received"}}},
        Notification{"InterstitialFailed",
                     Kind::Interstitial,
                     [](Ad& a) { a.fireFailedToLoad("m2"); },
                     {{W, "HandleFailedToReceiveInterstitialAd event received with message: m2"}}},
        Notification{"InterstitialOpened",
                     Kind::Interstitial,
                     [](Ad& a) { a.fireOpening(); },
                     {{D, "HandleInterstitialAdOpened event received"}}},
        Notification{"InterstitialClosed",
                     Kind::Interstitial,
                     [](Ad& a) { a.fireClosed(); },
                     {{D, "HandleInterstitialAdClosed event received"}}},
        Notification{"InterstitialLeaving",
                     Kind::Interstitial,
                     [](Ad& a) { a.fireLeavingApplication(); },
                     {{D, "HandleInterstitialAdLeavingApplication event received"}}},
        Notification{"RewardedLoaded",
                     Kind::Rewarded,
                     [](Ad& a) { a.fireLoaded(); },
                     {{D, "HandleRewardedAdLoaded event received"}}},
        Notification{"RewardedFailed",
                     Kind::Rewarded,
                     [](Ad& a) { a.fireFailedToLoad("m3"); },
                     {{W, "HandleRewardedAdFailedToLoad event received with message: m3"}}},
        Notification{"RewardedOpening",
                     Kind::Rewarded,
                     [](Ad& a) { a.fireOpening(); },
                     {{D, "HandleRewardedAdOpening event received"}}},
        Notification{"RewardedFailedToShow",
                     Kind::Rewarded,
                     [](Ad& a) { a.fireFailedToShow("m4"); },
                     {{D, "HandleRewardedAdFailedToShow event received with message: m4"}}},
        Notification{"RewardEarned",
                     Kind::Rewarded,
                     [](Ad& a) { a.fireEarnedReward(); },
                     {{D, "HandleUserEarnedReward event received for placement p"}}},
        Notification{"RewardedClosed",
                     Kind::Rewarded,
                     [](Ad& a) { a.fireClosed(); },
                     {{D, "HandleRewardedAdClosed event received for placement p"}}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace adstest
