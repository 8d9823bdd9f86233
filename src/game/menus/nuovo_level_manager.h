#pragma once
// The level-select menu: the coin wallet, one button per level in catalogue order, and the
// dialogs around them (buy with coins, not enough coins, shop, special offer, daily reward, no
// network). A purchased level starts its scene; a locked one offers to be bought with coins. A
// claimed daily reward lands here: coins into the wallet, or the next locked level unlocked.
//
// The daily-reward panel opens at once when the day's reward needs no video, when ads are off,
// or when no video can come for the doubled placement; it then shows its claim button alone
// (the panel's own content decides on its double button by asking the ads manager about that
// placement). Otherwise it opens when the ads manager reports a video's load.
//
// Threads: main thread only. The ads manager's availability may arrive on the ad SDK's thread;
// its handler posts the work to the main thread, owned by this component.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/object.h"
#include "game/config/scene_manager.h"
#include "game/menus/daily_reward.h"

namespace melorix {

class ADSManager;
class BackgroundMusic;

class NuovoLevelManager : public engine::Component {
  public:
    // --- scene references -------------------------------------------------------------------
    // Buy confirmation: its first child is the dialog (with an image), whose second child holds
    // the message text.
    engine::Ref<engine::Object> AreYouSureYouWantBuyPanel;
    engine::Ref<engine::Object> DailyRewardPanel;
    engine::Ref<engine::Object> PurchasePanel;
    engine::Ref<engine::Object> SpecialOfferPanel;
    // Not-enough-coins notice; its first child has an image.
    engine::Ref<engine::Object> NoMoneyPanel;
    engine::Ref<engine::Object> NoNetworkPanel;
    engine::Ref<engine::Object> wallet_txt;
    engine::Ref<engine::Object> gm_manager;
    // One level button: a button with an image. A child "Price", when the template has one,
    // shows a locked level's price in its text and is hidden on a purchased level.
    engine::Template buttonTemplate;
    engine::Ref<engine::Object> ParentPanel;

    // --- runtime state ----------------------------------------------------------------------
    // The locked level the buy confirmation is about (a copy of its catalogue row).
    std::optional<SceneConfiguration> selectedLevel;
    engine::Ref<BackgroundMusic> bgsong;
    bool fromIntroSong = false;

    // --- operations -------------------------------------------------------------------------
    void setWalletText(std::int64_t wallet);
    void BuildInterface();
    void LevelClicked(std::int32_t level_id);
    void YesPurchase();
    void NoPurchased();
    void HideNoMoneyDialog();
    void btnPurchase_Click();
    void btnPurchaseExit_Clicked();
    void btnCoins_Click();
    void btnSpecialOffersExit_Clicked();
    // Maintenance (bound to buttons only in the developer's menu).
    void LevelLock();
    void ResetWallet();
    void addTenCoins();
    void CheckNetworkConnection();
    void BuildRewards();
    void Ads_manager_RewardVideoAvailable(bool available);
    void RewardsConfiguration_RewardSelected(const std::optional<DailyReward>& reward);

  protected:
    void onStart() override;
    void onDestroy() override;

  private:
    // Shows or hides a referenced panel; none is skipped with one error line per name.
    void showPanel(const engine::Ref<engine::Object>& panel, std::string_view name, bool shown);
    engine::Object* need(const engine::Ref<engine::Object>& ref, std::string_view name);
    // One error line per name and menu.
    void missing(std::string_view name);
    // Sets the image of a panel's first child (its dialog) to nothing and then to "panel".
    void resetDialogImage(const engine::Ref<engine::Object>& panel, std::string_view name);
    void playSound(std::string_view sound);
    void showDailyPanelWithSound();

    engine::Ref<NuovoLevelManager> self_;
    engine::Ref<ADSManager> adsSubscribed_;
    bool rewardsSubscribed_ = false;
    std::string reported_;  // names already reported missing, each followed by '\n'
};

}  // namespace melorix
