#pragma once
// The contract of an ad network connector: the events it raises and the operations the ads
// manager calls. Ads are addressed by placement strings from the remote configuration.
//
// Threads. The operations run on the main thread; the events may be raised on the ad SDK's own
// thread. Subscribing and unsubscribing are safe from any thread (engine::Event).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/events.h"
#include "game/menus/daily_reward.h"

namespace melorix {

// A rewarded video's reward as events carry it; none when no reward is known.
using RewardPayload = std::optional<DailyReward>;

// The eleven ad events, shared by a connector and the manager that re-raises them. They live in
// a block of their own so that a notification still running on the SDK's thread can keep them
// alive after their owner has gone.
struct ADSEvents {
    engine::Event<const RewardPayload&> RewardVideoCompleted;
    engine::Event<> BannerLoaded;
    engine::Event<bool> RewardVideoAvailable;
    engine::Event<const RewardPayload&> RewardVideoClosed;
    engine::Event<> InterstitialClosedEvent;
    engine::Event<> AdRewardImpression;
    engine::Event<> AdRewardClick;
    engine::Event<> AdBannerImpression;
    engine::Event<> AdBannerClick;
    engine::Event<> AdInterstitialImpression;
    engine::Event<> AdInterstitialClick;
};

// Gives a class the eleven events by name.
class ADSEventSource {
  public:
    engine::Event<const RewardPayload&>& RewardVideoCompleted() {
        return events_->RewardVideoCompleted;
    }
    engine::Event<>& BannerLoaded() { return events_->BannerLoaded; }
    engine::Event<bool>& RewardVideoAvailable() { return events_->RewardVideoAvailable; }
    engine::Event<const RewardPayload&>& RewardVideoClosed() { return events_->RewardVideoClosed; }
    engine::Event<>& InterstitialClosedEvent() { return events_->InterstitialClosedEvent; }
    engine::Event<>& AdRewardImpression() { return events_->AdRewardImpression; }
    engine::Event<>& AdRewardClick() { return events_->AdRewardClick; }
    engine::Event<>& AdBannerImpression() { return events_->AdBannerImpression; }
    engine::Event<>& AdBannerClick() { return events_->AdBannerClick; }
    engine::Event<>& AdInterstitialImpression() { return events_->AdInterstitialImpression; }
    engine::Event<>& AdInterstitialClick() { return events_->AdInterstitialClick; }

  protected:
    const std::shared_ptr<ADSEvents>& sharedEvents() const { return events_; }

  private:
    std::shared_ptr<ADSEvents> events_ = std::make_shared<ADSEvents>();
};

class IADS : public ADSEventSource {
  public:
    virtual ~IADS() = default;

    // The connector's class name, for log lines ("AdMob_ADS").
    virtual std::string_view TypeName() const = 0;

    // True when a banner exists for the placement or was requested.
    virtual bool LoadBanner(const std::string& placement_cfg, const std::string& size_cfg,
                            int position_cfg) = 0;
    virtual void ShowBanner(const std::string& placement_cfg) = 0;
    virtual void HideBanner(const std::string& placement_cfg) = 0;
    virtual bool LoadRewardedVideo(const RewardPayload& reward,
                                   const std::string& placement_id) = 0;
    virtual bool ShowRewardedVideo(const RewardPayload& reward,
                                   const std::string& placement_id) = 0;
    // A rewarded video is loaded and ready.
    virtual bool IsRewardVideoAvailable(const std::string& placement_id) = 0;
    // A rewarded video was requested for the placement but is not ready.
    virtual bool IsRewardVideoCapped(const std::string& placement_id) = 0;
    virtual void LoadInterstitial(const std::string& placement_id) = 0;
    // True when an interstitial was shown.
    virtual bool ShowInterstitial(const std::string& placement_id) = 0;
};

}  // namespace melorix
