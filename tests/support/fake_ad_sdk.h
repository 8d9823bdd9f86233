#pragma once
// A recording ad SDK: every ad object it makes is kept as a record (ad unit, size, position,
// calls), and the test raises the notifications by hand, on the calling thread or on the
// fake's own SDK thread. As a real SDK does, an ad whose last reference the game has released
// raises nothing more, and nothing is raised from inside a call the game made.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ad_sdk.h"

namespace testsupport {

class FakeAdSdk : public platform::AdSdk {
  public:
    enum class Kind { Banner, Interstitial, Rewarded };

    // One ad object as the game asked for it. Counters and flags may be read on any thread.
    struct Ad {
        Kind kind = Kind::Banner;
        std::string adUnit;
        platform::AdSize size = platform::AdSize::Banner;  // banners
        int position = -1;                                 // banners
        std::atomic<int> loads{0};
        std::atomic<int> shows{0};
        std::atomic<int> hides{0};
        std::atomic<bool> loaded{false};
        std::atomic<bool> released{false};  // the game dropped its last reference

        // Notifications; each does nothing once the ad is released, and answers whether the
        // game's handler was called. fireLoaded also marks the ad loaded; showing a loaded
        // interstitial or rewarded ad uses it up.
        bool fireLoaded();
        bool fireFailedToLoad(const std::string& message);
        bool fireOpening();
        bool fireFailedToShow(const std::string& message);
        bool fireEarnedReward(const platform::AdReward& reward = {"coins", 1.0});
        bool fireClosed();
        bool fireLeavingApplication();

        platform::BannerHandlers banner;
        platform::InterstitialHandlers interstitial;
        platform::RewardedHandlers rewarded;
    };

    FakeAdSdk();
    ~FakeAdSdk() override;

    void initialize(std::function<void(const std::string& status)> completed) override;
    std::shared_ptr<platform::BannerView> createBanner(const std::string& adUnit,
                                                       platform::AdSize size, int position,
                                                       platform::BannerHandlers handlers) override;
    std::shared_ptr<platform::InterstitialAd> createInterstitial(
        const std::string& adUnit, platform::InterstitialHandlers handlers) override;
    std::shared_ptr<platform::RewardedAd> createRewarded(
        const std::string& adUnit, platform::RewardedHandlers handlers) override;

    // Every ad made so far, in order; those of one kind and ad unit.
    std::vector<std::shared_ptr<Ad>> ads() const;
    std::vector<std::shared_ptr<Ad>> ads(Kind kind, const std::string& adUnit) const;
    // The latest ad of a kind and ad unit; nullptr when none was made.
    std::shared_ptr<Ad> latest(Kind kind, const std::string& adUnit) const;
    int initializeCalls() const { return initializeCalls_.load(); }
    // Completes initialisation on the calling thread.
    void completeInitialize(const std::string& status);

    // While set, create* throws std::runtime_error with this text.
    void failCreates(std::string message);

    // Runs work on the fake's SDK thread, in order.
    void onSdkThread(std::function<void()> work);
    // Waits until every piece of work posted so far has run.
    void drainSdkThread();

  private:
    // Makes a finished record visible (or throws while creates fail).
    void publish(const std::shared_ptr<Ad>& ad);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Ad>> ads_;
    std::string createFailure_;
    std::function<void(const std::string&)> initialized_;
    std::atomic<int> initializeCalls_{0};

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<std::function<void()>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: started after, and joined before, what it uses
};

}  // namespace testsupport
