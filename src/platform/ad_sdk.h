#pragma once
// The ad network's SDK as the game's connector needs it: banners, interstitials and rewarded
// videos addressed by ad unit, each an object that loads, shows and raises notifications.
//
// Threads. Notifications run on the SDK's own thread, as a phone SDK's do: never inside a call
// the game made, and never while the SDK holds a lock that the game's calls need, so a handler
// may call back into the SDK or drop its ad object. Once the last reference to an ad object is
// released (from any thread, from inside one of its own handlers too), the SDK raises nothing
// more for it.

#include <functional>
#include <memory>
#include <string>

namespace platform {

// Banner sizes, in points of a phone screen.
enum class AdSize {
    Banner,           // 320 × 50
    MediumRectangle,  // 300 × 250
    SmartBanner,      // the full width of the screen; the height is the SDK's choice
    Leaderboard,      // 728 × 90
};

// Banner position codes.
enum class AdPosition : int {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

// What a rewarded ad pays, as the ad network names it.
struct AdReward {
    std::string type;
    double amount = 0.0;
};

struct BannerHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
};

struct InterstitialHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
};

struct RewardedHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string& message)> failedToShow;
    std::function<void(const AdReward& reward)> earnedReward;
    std::function<void()> closed;
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    // Requests an ad with an empty request (no keywords, extras or test devices).
    virtual void load() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    // Shows the loaded ad; nothing when none is loaded.
    virtual void show() = 0;
};

class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    // Shows the loaded ad; failedToShow when none is loaded.
    virtual void show() = 0;
};

class AdSdk {
  public:
    virtual ~AdSdk() = default;
    // Starts the SDK; the completion gets a status text. Ads may be requested before it runs.
    virtual void initialize(std::function<void(const std::string& status)> completed) = 0;
    // A banner view at a position code (0–6, see AdPosition); it is hidden until shown.
    virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnit, AdSize size,
                                                     int position, BannerHandlers handlers) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnit,
                                                               InterstitialHandlers handlers) = 0;
    virtual std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnit,
                                                       RewardedHandlers handlers) = 0;
};

}  // namespace platform
