// The ads manager and connector on the desktop house-ad network itself: its worker raises the
// notifications in real time while the main thread loads, shows and queries placements and a
// second thread subscribes and unsubscribes. Full-window ads close by themselves, so every ad
// shown must come back as one impression and one close (a rewarded one also as one reward).
// Runs under ThreadSanitizer (make tsan-test).

#include <atomic>
#include <chrono>
#include <stop_token>
#include <thread>

#include "engine/random.h"
#include "game/ads/ads_fixture.h"
#include "platform/local/house_ads.h"
#include "support/patience.h"

namespace adstest {
namespace {

using platform::local::HouseAdConfig;
using platform::local::HouseAdNetwork;
using platform::local::HouseAdOptions;
using platform::local::HouseAdUnit;

struct Tally {
    std::atomic<int> interstitialImpressions{0};
    std::atomic<int> interstitialClosed{0};
    std::atomic<int> rewardImpressions{0};
    std::atomic<int> completed{0};
    std::atomic<int> closed{0};
    std::atomic<int> bannerLoaded{0};
};

class AdsHouseNetworkThread : public AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        HouseAdConfig config;
        // Quick answers, a few unfilled, and full-window ads that play for three frames.
        config.defaults = HouseAdUnit{.fill = 0.85, .latencyMs = 2, .showSeconds = 0.05};
        network_ = std::make_unique<HouseAdNetwork>(
            HouseAdOptions{.config = config, .seed = 11, .closeBySelf = true});
        network_->attach(*engine_);
        platform::updateServices([this](platform::Services& bound) { bound.ads = network_.get(); });
    }
    void TearDown() override {
        engine_.reset();  // the network's driver and overlays go with the scene objects
        platform::updateServices([](platform::Services& bound) { bound.ads = nullptr; });
        network_.reset();
        AdsTest::TearDown();
    }

    // Runs frames (with a little wall time for the worker) until the condition holds.
    template <class Done>
    bool stepUntil(Done&& done) {
        const auto giveUp = std::chrono::steady_clock::now() + testsupport::kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            engine_->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::unique_ptr<HouseAdNetwork> network_;
};

TEST_F(AdsHouseNetworkThread, EveryAdShownComesBackOnceWhileSubscribersComeAndGo) {
    melorix::ADSManager& ads = manager();
    Tally seen;
    const int key = 0;
    ads.AdInterstitialImpression().subscribe(&key, [&] { ++seen.interstitialImpressions; });
    ads.InterstitialClosedEvent().subscribe(&key, [&] { ++seen.interstitialClosed; });
    ads.AdRewardImpression().subscribe(&key, [&] { ++seen.rewardImpressions; });
    ads.RewardVideoCompleted().subscribe(&key, [&](const RewardPayload& r) {
        EXPECT_TRUE(r.has_value());
        ++seen.completed;
    });
    ads.RewardVideoClosed().subscribe(&key, [&](const RewardPayload&) { ++seen.closed; });
    ads.BannerLoaded().subscribe(&key, [&] { ++seen.bannerLoaded; });

    std::jthread churn([&ads](std::stop_token stop) {
        const int other = 0;
        while (!stop.stop_requested()) {
            ads.InterstitialClosedEvent().subscribe(&other, [] {});
            ads.RewardVideoCompleted().subscribe(&other, [](const RewardPayload&) {});
            ads.InterstitialClosedEvent().unsubscribe(&other);
            ads.RewardVideoCompleted().unsubscribe(&other);
        }
    });

    int interstitialsShown = 0;
    int rewardedShown = 0;
    engine::Random choose(3);
    // The worker answers on the wall clock: the main thread goes on for at least 600 frames and
    // until each kind of ad has been shown (or loaded, for the banner) at least once.
    const auto everyKindSeen = [&] {
        return interstitialsShown > 0 && rewardedShown > 0 && seen.bannerLoaded.load() > 0;
    };
    const auto giveUp = std::chrono::steady_clock::now() + testsupport::kPatience;
    for (int frame = 0; frame < 600 || !everyKindSeen(); ++frame) {
        if (std::chrono::steady_clock::now() > giveUp)
            break;
        switch (choose.range(0, 6)) {
            case 0:
                ads.LoadInterstitial();
                break;
            case 1:
                interstitialsShown += ads.ShowInterstitial() ? 1 : 0;
                break;
            case 2:
                ads.LoadRewardVideo(reward(1, 25), "continue");
                break;
            case 3:
                // The game offers a rewarded video only once one is ready.
                if (ads.IsRewardVideoAvailable() && !ads.IsRewardVideoCapped("continue")) {
                    ads.ShowRewardedVideo(reward(1, 25), "continue");
                    ++rewardedShown;
                }
                break;
            case 4:
                ads.LoadBanner(kMenuScene);
                ads.ShowBanner();
                break;
            default:
                ads.HideBanner();
                break;
        }
        engine_->step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    churn.request_stop();
    churn.join();

    ASSERT_TRUE(stepUntil([&] {
        return network_->overlaysOpen() <= 1 &&  // the banner strip may stay
               seen.interstitialClosed.load() == interstitialsShown &&
               seen.closed.load() == rewardedShown;
    })) << "interstitials shown "
        << interstitialsShown << ", closed " << seen.interstitialClosed << "; rewarded shown "
        << rewardedShown << ", closed " << seen.closed;
    EXPECT_GT(interstitialsShown, 0);
    EXPECT_GT(rewardedShown, 0);
    EXPECT_EQ(seen.interstitialImpressions.load(), interstitialsShown);
    EXPECT_EQ(seen.rewardImpressions.load(), rewardedShown);
    EXPECT_EQ(seen.completed.load(), rewardedShown);
    EXPECT_GT(seen.bannerLoaded.load(), 0);
    EXPECT_FALSE(engine_->input().captured());
}

}  // namespace
}  // namespace adstest
