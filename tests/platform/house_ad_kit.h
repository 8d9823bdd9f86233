/*
 * Handlers made by the three builder functions turn each ad notification into a line such as
 * "i.loaded" in a Journal, which the worker thread fills while the test thread reads it.
 * FrameClockRig joins a journal, an engine and a network, and ad time moves only when a test steps
 * the engine. A test creates an ad with handlers bound to the rig's journal, calls load or show,
 * steps until the expected number of lines is there, then compares the lines.
 */
#pragma once
// What the house-ad tests share: a thread-safe journal of notifications and a headless engine
// with the network attached on the frame clock.

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "platform/local/house_ads.h"
#include "support/patience.h"

namespace house_ad_test {

using platform::local::HouseAdConfig;
using platform::local::HouseAdNetwork;
using platform::local::HouseAdOptions;
using platform::local::HouseAdUnit;

// Notifications as "unit.event", in the order raised, with the thread each came on.
class Journal {
  public:
    // Both vectors grow under one lock, so threads_[i] is the thread that raised lines_[i].
    void add(const std::string& line) {
        const std::lock_guard lock(mutex_);
        lines_.push_back(line);
        threads_.push_back(std::this_thread::get_id());
        changed_.notify_all();
    }
    // Returns a copy, so a test can loop over it while the worker goes on adding lines.
    std::vector<std::string> lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }
    std::vector<std::thread::id> threads() const {
        const std::lock_guard lock(mutex_);
        return threads_;
    }
    // Waits (generously) until `count` lines have arrived.
    bool waitFor(std::size_t count) const {
        // The predicate is checked before sleeping, so lines that arrived earlier count and the
        // call returns at once. False means the patience ran out first.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, testsupport::kPatience,
                                 [&] { return lines_.size() >= count; });
    }
    void clear() {
        const std::lock_guard lock(mutex_);
        lines_.clear();
        threads_.clear();
    }

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::vector<std::thread::id> threads_;
};

// The journal is captured by reference and must outlive every handler; the prefix is copied, so a
// temporary string will do.
inline platform::InterstitialHandlers interstitialHandlers(Journal& j, const std::string& who) {
    platform::InterstitialHandlers h;
    h.loaded = [&j, who] { j.add(who + ".loaded"); };
    h.failedToLoad = [&j, who](const std::string& m) { j.add(who + ".failedToLoad:" + m); };
    h.opening = [&j, who] { j.add(who + ".opening"); };
    h.closed = [&j, who] { j.add(who + ".closed"); };
    return h;
}

inline platform::RewardedHandlers rewardedHandlers(Journal& j, const std::string& who) {
    platform::RewardedHandlers h;
    h.loaded = [&j, who] { j.add(who + ".loaded"); };
    h.failedToLoad = [&j, who](const std::string& m) { j.add(who + ".failedToLoad:" + m); };
    h.opening = [&j, who] { j.add(who + ".opening"); };
    // The message is dropped, so tests can compare with exactly "r.failedToShow" whatever the
    // reason.
    h.failedToShow = [&j, who](const std::string&) { j.add(who + ".failedToShow"); };
    h.earnedReward = [&j, who](const platform::AdReward& r) {
        // The cast cuts off any fraction of the amount: 3 gems give "r.earnedReward:gems:3".
        j.add(who + ".earnedReward:" + r.type + ":" + std::to_string(static_cast<int>(r.amount)));
    };
    h.closed = [&j, who] { j.add(who + ".closed"); };
    return h;
}

inline platform::BannerHandlers bannerHandlers(Journal& j, const std::string& who) {
    platform::BannerHandlers h;
    h.loaded = [&j, who] { j.add(who + ".loaded"); };
    h.failedToLoad = [&j, who](const std::string& m) { j.add(who + ".failedToLoad:" + m); };
    h.opening = [&j, who] { j.add(who + ".opening"); };
    h.closed = [&j, who] { j.add(who + ".closed"); };
    return h;
}

// A unit that always fills after `latencyMs`, showing for `showSeconds`.
inline HouseAdUnit unit(double fill, int latencyMs, double showSeconds = 5.0,
                        std::string failure = "No fill") {
    // The tests expect a fill of 1.0 to load every time, 0.0 to answer with the failure message,
    // and 0.5 to give a mix of both.
    HouseAdUnit u;
    u.fill = fill;
    u.latencyMs = latencyMs;
    u.showSeconds = showSeconds;
    u.failureMessage = std::move(failure);
    return u;
}

// A headless engine running an empty scene with the network attached on the frame clock.
struct FrameClockRig {
    // Pass closeBySelf as false when the test itself must end a full-window ad, by input or by
    // releasing it.
    explicit FrameClockRig(HouseAdConfig config, bool closeBySelf = true, std::uint64_t seed = 7,
                           std::string sceneName = "empty")
        : network(std::make_unique<HouseAdNetwork>(HouseAdOptions{.config = std::move(config),
                                                                  .seed = seed,
                                                                  .deterministic = true,
                                                                  .closeBySelf = closeBySelf})) {
        engine.registerScene(0, std::move(sceneName), [](engine::Engine&) {});
        engine.start(0);
        network->attach(engine);
    }
    // Steps frames until the journal holds `count` lines or `limit` frames have passed; the
    // frames stepped.
    int stepUntil(std::size_t count, int limit = 2000) {
        // The count is the journal's total, not the number of new lines: after "i.loaded", waiting
        // for the opening takes stepUntil(2). If the lines are already there, no frame is stepped
        // and 0 comes back.
        int frames = 0;
        while (journal.lines().size() < count && frames < limit) {
            engine.step();
            ++frames;
        }
        return frames;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.step();
    }

    // Members are destroyed in reverse order: the network goes first, while the engine it is
    // attached to and the journal its handlers write to still exist.
    Journal journal;
    engine::Engine engine;
    std::unique_ptr<HouseAdNetwork> network;
};

}  // namespace house_ad_test
