#pragma once
// The one door to advertising: banners per scene, interstitials and rewarded videos, through the
// connector the remote configuration names ("ADS_Integration"). Every operation is gated by
// Savings::ADSEnabled, catches every failure of the connector (logged as one error line, turned
// into the operation's failure result) and writes its own log line. The connector's events are
// re-raised as the manager's own; impressions and clicks are reported to analytics first.
//
// Gated results when ads are off: LoadBanner, LoadRewardVideo, ShowRewardedVideo,
// IsRewardVideoAvailable and ShowInterstitial answer false, IsRewardVideoCapped answers true,
// and nothing is logged or called.
//
// Threads. The operations, Instance, ConnectorInstance and Init run on the main thread (Instance
// and Init create scene objects). The events may be raised on the ad SDK's thread; they are
// re-raised there, so subscribers that change the scene post their work through the dispatcher.
// The re-raising handlers reach only the subscribed manager's events and SelectedReward (through
// a shared block), never Instance, so a late notification cannot make a manager off the main
// thread. Subscribing and unsubscribing are safe from any thread.

#include <mutex>
#include <optional>
#include <string>

#include "engine/object.h"
#include "game/ads/iads.h"

namespace melorix {

class ADSManager : public engine::Component, public ADSEventSource {
  public:
    ADSManager();

    // The manager, created on first use on a kept "ADSManager" object of the bound engine;
    // nullptr only when no engine is bound.
    static ADSManager* Instance();
    // The connector, chosen by Init when none is set yet; may be nullptr.
    static IADS* ConnectorInstance();
    // Chooses the connector ("AdMob" makes the kept "AdMob_ADS" object; any other value makes
    // none) and subscribes the manager to its events. A connector once set is kept.
    static void Init();

    // The banner placement, size and position keyed by scene_id (levels pass their catalogue
    // id); a scene without a placement loads nothing and answers false.
    bool LoadBanner(int scene_id);
    // The banner placement keyed by the active scene's build index. A level's catalogue id and
    // build index differ (Rock: 3 and 2), so a configuration names the level's banner under
    // both keys; the bundled one does.
    void ShowBanner();
    void HideBanner();
    bool LoadRewardVideo(const RewardPayload& reward, const std::string& placement_id);
    bool ShowRewardedVideo(const RewardPayload& reward, const std::string& placement_id);
    // For the "Placement_Name_RewardVideo" placement.
    bool IsRewardVideoAvailable();
    // For the placement that will be shown (the daily double asks about its own).
    bool IsRewardVideoAvailable(const std::string& placement_id);
    bool IsRewardVideoCapped(const std::string& placement_id);
    void LoadInterstitial(const std::string& placement);
    void LoadInterstitial();  // "Placement_Name_Interstitial"
    bool ShowInterstitial(const std::string& placement);
    bool ShowInterstitial();  // "Placement_Name_Interstitial"

    // The reward last passed to LoadRewardVideo or ShowRewardedVideo; cleared after every
    // RewardVideoCompleted. Safe on any thread.
    RewardPayload SelectedReward() const;
    void SelectedReward(const RewardPayload& reward);

    struct Shared;  // what the connector's handlers reach from the SDK's thread

  protected:
    void onDestroy() override;

  private:
    void subscribeTo(IADS& connector);

    std::shared_ptr<Shared> shared_;

    static engine::Ref<engine::Object> _connector_instance_go;
    static IADS* _connector_instance;  // valid while _connector_instance_go lives
    static engine::Ref<ADSManager> _instance;
};

}  // namespace melorix
