// Many ad objects made, loaded, shown and released on the main thread while the worker raises
// their notifications in real time, with handlers that drop their own ad or call back into the
// network. Run it under ThreadSanitizer (the tsan preset): a race, a handler raised for a freed
// ad or a lock held into a handler shows there (and as a use-after-free or hang in dev).
//
// The worker answers on the wall clock, so how much it has delivered after a number of rounds
// depends on the machine. The churn therefore goes on, round after round, until the worker has
// answered and shown enough ads while it ran; the patience limit only ends a hang.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/random.h"
#include "house_ad_kit.h"
#include "support/patience.h"

namespace {

using namespace house_ad_test;

// One ad the test holds; a handler may drop it from the worker.
struct Slot {
    std::mutex mutex;
    std::shared_ptr<platform::InterstitialAd> interstitial;
    std::shared_ptr<platform::RewardedAd> rewarded;
    std::shared_ptr<platform::BannerView> banner;

    void drop() {
        std::shared_ptr<platform::InterstitialAd> i;
        std::shared_ptr<platform::RewardedAd> r;
        std::shared_ptr<platform::BannerView> b;
        {
            const std::lock_guard lock(mutex);
            i.swap(interstitial);
            r.swap(rewarded);
            b.swap(banner);
        }  // released outside the lock: the ad's own teardown runs here
    }
};

// The churn runs at least this many rounds of three new ads each, and on until the worker has
// given this many answers and impressions.
constexpr int kMinRounds = 400;
constexpr int kAnswers = 200;
constexpr int kShows = 20;

struct Counters {
    std::atomic<int> answers{0};
    std::atomic<int> shows{0};
    std::atomic<int> closes{0};
};

TEST(HouseAdsThread, ManyAdsComeAndGoWhileTheWorkerDelivers) {
    HouseAdConfig config;
    config.defaults = unit(0.7, 1, 0.0);
    config.units["slow"] = unit(1.0, 3, 0.0);
    config.units["never"] = unit(0.0, 0, 0.0);
    engine::Engine e;
    e.registerScene(0, "empty", [](engine::Engine&) {});
    e.start(0);
    Counters counters;
    {
        HouseAdNetwork network(HouseAdOptions{.config = config, .seed = 5, .closeBySelf = true});
        network.attach(e);
        engine::Random choose(42);
        const char* units[] = {"slow", "never", "other"};
        std::vector<std::shared_ptr<Slot>> slots;
        const auto giveUp = std::chrono::steady_clock::now() + testsupport::kPatience;
        const auto delivered = [&counters] {
            return counters.answers.load() >= kAnswers && counters.shows.load() >= kShows;
        };
        int rounds = 0;
        for (; rounds < kMinRounds || !delivered(); ++rounds) {
            if (std::chrono::steady_clock::now() > giveUp)
                break;
            for (int n = 0; n < 3; ++n) {
                auto slot = std::make_shared<Slot>();
                const std::weak_ptr<Slot> weak = slot;
                const char* adUnit = units[choose.range(0, 3)];
                const bool selfDrop = choose.range(0, 4) == 0;
                const auto answered = [&counters, weak, selfDrop] {
                    ++counters.answers;
                    if (const auto s = weak.lock(); s && selfDrop)
                        s->drop();
                };
                switch (choose.range(0, 3)) {
                    case 0: {
                        platform::InterstitialHandlers h;
                        h.loaded = answered;
                        h.failedToLoad = [answered](const std::string&) { answered(); };
                        h.opening = [&counters] { ++counters.shows; };
                        h.closed = [&counters] { ++counters.closes; };
                        auto ad = network.createInterstitial(adUnit, std::move(h));
                        const std::lock_guard lock(slot->mutex);
                        slot->interstitial = ad;
                        ad->load();
                        break;
                    }
                    case 1: {
                        platform::RewardedHandlers h;
                        // Reloads from inside its handler, as the ad connector does.
                        h.loaded = [answered, weak] {
                            answered();
                            if (const auto s = weak.lock()) {
                                const std::lock_guard lock(s->mutex);
                                if (s->rewarded && !s->rewarded->isLoaded())
                                    s->rewarded->load();
                            }
                        };
                        h.failedToLoad = [answered](const std::string&) { answered(); };
                        h.opening = [&counters] { ++counters.shows; };
                        h.failedToShow = [](const std::string&) {};
                        h.closed = [&counters] { ++counters.closes; };
                        auto ad = network.createRewarded(adUnit, std::move(h));
                        const std::lock_guard lock(slot->mutex);
                        slot->rewarded = ad;
                        ad->load();
                        break;
                    }
                    default: {
                        platform::BannerHandlers h;
                        h.loaded = answered;
                        h.failedToLoad = [answered](const std::string&) { answered(); };
                        h.opening = [&counters] { ++counters.shows; };
                        auto ad = network.createBanner(adUnit, platform::AdSize::Banner,
                                                       choose.range(0, 7), std::move(h));
                        const std::lock_guard lock(slot->mutex);
                        slot->banner = ad;
                        ad->show();
                        ad->load();
                        break;
                    }
                }
                slots.push_back(std::move(slot));
            }
            // Show some of what has loaded, drop some, hide some banners.
            for (auto& slot : slots) {
                const int what = choose.range(0, 10);
                std::unique_lock lock(slot->mutex);
                if (what < 3) {
                    if (slot->interstitial)
                        slot->interstitial->show();
                    if (slot->rewarded)
                        slot->rewarded->show();
                } else if (what == 3 && slot->banner) {
                    slot->banner->hide();
                } else if (what == 4) {
                    lock.unlock();
                    slot->drop();
                }
            }
            std::erase_if(slots, [&choose](const auto&) { return choose.range(0, 5) == 0; });
            e.step();
            // Latencies are a few milliseconds of wall time: without a pause a fast machine
            // would drop nearly every ad before its answer is due.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        EXPECT_TRUE(delivered()) << "after " << rounds << " rounds: " << counters.answers.load()
                                 << " answers, " << counters.shows.load() << " shows";
        // Let go of everything; the overlays all go within a few frames.
        for (auto& slot : slots)
            slot->drop();
        slots.clear();
        while (network.overlaysOpen() > 0 && std::chrono::steady_clock::now() < giveUp) {
            e.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(network.overlaysOpen(), 0u);
        EXPECT_FALSE(e.input().captured());
    }
}

}  // namespace
