#pragma once
// The content of the menu's daily-reward panel: one card per calendar day, the card of today's
// reward enabled and half-transparent, a claim when a card is pressed, and the double button.
//
// A claim always pays the day's reward once: the rewards model's completion tells the menu,
// which credits it and hides the panel. The double button claims the reward the same way and
// then offers the doubling video; only a video watched to its end adds the second half (the
// level controller pays it), so a video that fails or is closed early still leaves the reward
// paid once. The double button stays hidden while ads are off or no doubling video is ready.

#include <cstdint>
#include <optional>

#include "engine/engine.h"
#include "game/menus/daily_reward.h"

namespace melorix {

class ADSManager;

class RewardsManager : public engine::Component {
  public:
    // Scene references.
    engine::Ref<engine::Object> ParentPanel;      // layout rectangle holding the cards
    engine::Template btnTemplate;                 // one card (see BuildInterface)
    engine::Ref<engine::Object> gm_manager;       // the level controller's object
    engine::Ref<engine::Object> btnDoubleReward;  // the double button

    // Destroys the cards under ParentPanel and makes one per calendar day from btnTemplate: a
    // button with an image on its root; child 0 the title text, child 1 the value text, child 2
    // the reward image.
    void BuildInterface();
    // A card was pressed: claims that reward when it is still to be claimed.
    void RewardClicked(std::int32_t id);
    // Claims today's reward and offers the video that doubles it; with no reward to claim it
    // only saves (the menu then hides the panel).
    void btnDoubleReward_Clicked();

    // Shows the double button when it can pay: ads on, a doubling video ready and today's
    // reward a coin reward (or no reward at all: the button then only saves and closes).
    void refreshDoubleButton();

  protected:
    void onStart() override;
    void onEnable() override;
    void onDestroy() override;

  private:
    void claim(const DailyReward& reward);
    // The double button's image, label and click, on or off together.
    void showDoubleButton(bool shown);

    engine::Ref<RewardsManager> self_;
    engine::Ref<ADSManager> adsManager_;  // the manager subscribed to
    bool started_ = false;
    bool doubleForCoins_ = true;  // false once an active card is not a coin reward
};

}  // namespace melorix
