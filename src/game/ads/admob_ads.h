#pragma once
// The AdMob connector: one ad object of the ad SDK (platform::services()->ads) per placement and
// kind, requested on demand, shown when ready, its notifications turned into IADS events. The
// placement string is the ad unit to load.
//
// An entry exists from its request until the ad fails, closes (banner, interstitial) or pays its
// reward (rewarded video, which is then requested again at once with the same reward). With no
// SDK bound, an operation that has to create an ad throws std::runtime_error; the ads manager
// turns that into its failure result.
//
// A rewarded ad that paid its reward leaves the list at once (the placement is requested anew)
// but is held until its close arrives, since the SDK raises nothing for an ad once released.
// Reward-earned and closed notifications for a placement with no stored entry (a failure
// removed it first) warn and carry no reward. A notification of an ad that has since been
// replaced never removes its successor.
//
// Threads. The operations run on the main thread and the SDK's notifications on its own thread.
// The four lists are guarded by one lock of the connector, never held while an event is raised
// or the SDK is called, so a subscriber may call straight back into the connector. The
// notifications reach the lists through a shared block, so one still running when the component
// goes finds the block alive and the component's ads released.

#include <memory>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "game/ads/iads.h"

namespace melorix {

class AdMob_ADS : public engine::Component, public IADS {
  public:
    AdMob_ADS();
    ~AdMob_ADS() override;

    std::string_view TypeName() const override { return "AdMob_ADS"; }

    // Always true.
    bool LoadBanner(const std::string& placement_cfg, const std::string& size_cfg,
                    int position_cfg) override;
    // Shows or hides the placement's banner view when there is one.
    void ShowBanner(const std::string& placement_cfg) override;
    void HideBanner(const std::string& placement_cfg) override;
    // Always true; a placement that already has a rewarded ad keeps its first reward.
    bool LoadRewardedVideo(const RewardPayload& daily_reward,
                           const std::string& placement_id) override;
    // Shows the placement's rewarded ad when it is loaded, and answers whether it did: with
    // nothing to show the caller goes on at once instead of waiting for a reward that never
    // comes. The reward paid is the one stored when the ad was created, not `reward`.
    bool ShowRewardedVideo(const RewardPayload& reward, const std::string& placement_id) override;
    bool IsRewardVideoAvailable(const std::string& placement_id) override;
    // False when the placement has no rewarded ad at all.
    bool IsRewardVideoCapped(const std::string& placement_id) override;
    void LoadInterstitial(const std::string& placement_id) override;
    bool ShowInterstitial(const std::string& placement_id) override;
    // Forgets the placement's rewarded ad and its reward.
    void RemoveRewardAd(const std::string& placement_id);

    // What the lists hold for a placement (tests, diagnostics).
    bool HasBanner(const std::string& placement) const;
    bool HasInterstitial(const std::string& placement) const;
    bool HasRewardedAd(const std::string& placement) const;

    class Lists;  // the four lists and their lock

  protected:
    // Starts the SDK; nothing waits for it.
    void onStart() override;
    void onDestroy() override;

  private:
    std::shared_ptr<Lists> lists_;
};

}  // namespace melorix
