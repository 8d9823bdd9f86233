// The ads manager and connector under load from two sides: the ad SDK's thread delivers
// notifications while the main thread loads, shows and queries placements and subscribers come
// and go on a third thread. Runs under ThreadSanitizer (make tsan-test).

#include <atomic>
#include <chrono>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "game/ads/ads_fixture.h"
#include "support/patience.h"

namespace adstest {
namespace {

// How many of each event a subscriber saw, or the SDK thread caused.
struct Tally {
    // Atomic because a tally is written on one thread and read on another: caused grows on the SDK
    // thread and is compared on the main thread.
    std::atomic<int> available{0};
    std::atomic<int> unavailable{0};
    std::atomic<int> completed{0};
    std::atomic<int> closed{0};
    std::atomic<int> rewardImpressions{0};
    std::atomic<int> bannerLoaded{0};
    std::atomic<int> bannerImpressions{0};
    std::atomic<int> interstitialImpressions{0};
    std::atomic<int> interstitialClosed{0};

    // Eight subscriptions fill nine counters, since the availability event carries a bool that
    // picks one of two. The handlers capture this, so the tally must stay alive for as long as one
    // of them can run.
    void subscribe(melorix::ADSManager& m, const void* key) {
        m.RewardVideoAvailable().subscribe(key,
                                           [this](bool ok) { ++(ok ? available : unavailable); });
        m.RewardVideoCompleted().subscribe(key, [this](const RewardPayload&) { ++completed; });
        m.RewardVideoClosed().subscribe(key, [this](const RewardPayload&) { ++closed; });
        m.AdRewardImpression().subscribe(key, [this] { ++rewardImpressions; });
        m.BannerLoaded().subscribe(key, [this] { ++bannerLoaded; });
        m.AdBannerImpression().subscribe(key, [this] { ++bannerImpressions; });
        m.AdInterstitialImpression().subscribe(key, [this] { ++interstitialImpressions; });
        m.InterstitialClosedEvent().subscribe(key, [this] { ++interstitialClosed; });
    }
    // Needs no tally, because the key alone identifies the subscriptions. The list has to mirror
    // subscribe: an event left out here would keep a handler after its subscriber has gone.
    static void unsubscribe(melorix::ADSManager& m, const void* key) {
        m.RewardVideoAvailable().unsubscribe(key);
        m.RewardVideoCompleted().unsubscribe(key);
        m.RewardVideoClosed().unsubscribe(key);
        m.AdRewardImpression().unsubscribe(key);
        m.BannerLoaded().unsubscribe(key);
        m.AdBannerImpression().unsubscribe(key);
        m.AdInterstitialImpression().unsubscribe(key);
        m.InterstitialClosedEvent().unsubscribe(key);
    }
};

// Exact equality catches a lost event as well as one delivered twice.
void expectSame(const Tally& seen, const Tally& caused) {
    EXPECT_EQ(seen.available, caused.available);
    EXPECT_EQ(seen.unavailable, caused.unavailable);
    EXPECT_EQ(seen.completed, caused.completed);
    EXPECT_EQ(seen.closed, caused.closed);
    EXPECT_EQ(seen.rewardImpressions, caused.rewardImpressions);
    EXPECT_EQ(seen.bannerLoaded, caused.bannerLoaded);
    EXPECT_EQ(seen.bannerImpressions, caused.bannerImpressions);
    EXPECT_EQ(seen.interstitialImpressions, caused.interstitialImpressions);
    EXPECT_EQ(seen.interstitialClosed, caused.interstitialClosed);
}

// On the SDK thread: one round of notifications over the ads made so far, counted as the
// events they must cause when the game's handler runs.
void notify(testsupport::FakeAdSdk& sdk, int round, Tally& caused) {
    // The list is taken once, so ads the main thread creates during this round are first notified
    // in a later one.
    const auto ads = sdk.ads();
    for (std::size_t n = 0; n < ads.size(); ++n) {
        auto& ad = *ads[n];
        // Shifts neighbouring ads out of phase and moves an ad one step on per round: in round 7
        // the ad at index 4 gets (7 + 4) % 5 = 1. A counter rises only if the fire call returned
        // true.
        const int step = (round + static_cast<int>(n)) % 5;
        switch (ad.kind) {
            case Kind::Rewarded:
                if (step == 0 && ad.fireLoaded())
                    ++caused.available;
                else if (step == 1 && ad.fireFailedToLoad("no fill"))
                    ++caused.unavailable;
                else if (step == 2 && ad.fireOpening())
                    ++caused.rewardImpressions;
                // Starts a new chain because step 3 raises two events, the reward and then the
                // close. Step 4 closes without a reward, so closed may exceed completed.
                if (step == 3 && ad.fireEarnedReward())
                    ++caused.completed;
                if (step >= 3 && ad.fireClosed())
                    ++caused.closed;
                break;
            // Loading and failing are fired but not counted, as Tally has no counter for them.
            // Step 4 leaves the ad alone.
            case Kind::Interstitial:
                if (step == 0)
                    ad.fireLoaded();
                else if (step == 1 && ad.fireOpening())
                    ++caused.interstitialImpressions;
                else if (step == 2 && ad.fireClosed())
                    ++caused.interstitialClosed;
                else if (step == 3)
                    ad.fireFailedToLoad("no fill");
                break;
            case Kind::Banner:
                if (step == 0 && ad.fireLoaded())
                    ++caused.bannerLoaded;
                else if (step == 1 && ad.fireOpening())
                    ++caused.bannerImpressions;
                else if (step == 2)
                    ad.fireClosed();
                else if (step == 3)
                    ad.fireFailedToLoad("no fill");
                break;
        }
    }
}

class AdsThreads : public AdsTest {};

TEST_F(AdsThreads, NotificationsFromTheSdkThreadMeetMainThreadCallsAndSubscriberChurn) {
    constexpr int kRounds = 150;
    auto& ads = manager();
    melorix::ADSManager::Init();
    engine_->step();

    Tally seen;
    Tally caused;  // written on the SDK thread only
    const int key = 0;
    seen.subscribe(ads, &key);

    Tally churned;  // subscribers that come and go see some of the events
    std::atomic<int> comings{0};
    std::jthread churn([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            const void* churnKey = &churned;
            churned.subscribe(ads, churnKey);
            std::this_thread::yield();
            Tally::unsubscribe(ads, churnKey);
            ++comings;
        }
    });
    // The rounds start once the churn runs, so the two overlap however the threads are
    // scheduled.
    const auto giveUp = std::chrono::steady_clock::now() + testsupport::kPatience;
    while (comings.load() == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    ASSERT_GT(comings.load(), 0) << "the churn thread never ran";

    for (int round = 0; round < kRounds; ++round) {
        const std::string rewarded = "r" + std::to_string(round % 4);
        const std::string interstitial = "i" + std::to_string(round % 3);
        ads.LoadRewardVideo(reward(round, 10), rewarded);
        ads.LoadBanner(kRockScene);
        ads.LoadInterstitial(interstitial);
        sdk_.onSdkThread([this, round, &caused] { notify(sdk_, round, caused); });

        ads.IsRewardVideoAvailable();
        ads.IsRewardVideoCapped(rewarded);
        ads.ShowRewardedVideo(reward(round, 10), rewarded);
        ads.ShowInterstitial(interstitial);
        ads.ShowBanner();
        ads.HideBanner();
        const int local = round;
        ads.InterstitialClosedEvent().subscribe(&local, [] {});
        ads.InterstitialClosedEvent().unsubscribe(&local);
        // The round's notifications meet the calls above; the next round waits for them, so
        // the ads they are meant for are still there however fast this thread runs.
        sdk_.drainSdkThread();
        engine_->step();
    }
    sdk_.drainSdkThread();
    churn.request_stop();
    churn.join();

    expectSame(seen, caused);
    EXPECT_GT(caused.completed, 0);
    EXPECT_GT(caused.available, 0);
    EXPECT_GT(caused.interstitialClosed, 0);
    EXPECT_GT(caused.bannerLoaded, 0);
}

}  // namespace
}  // namespace adstest
