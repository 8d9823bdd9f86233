/*
 * Fills the daily-reward panel with cards, turns a press into a claim on the rewards model and
 * keeps the double button in step with the ads. Starting subscribes to video availability and
 * builds the cards. The build settles doubleForCoins_, which refreshDoubleButton then reads at the
 * end of the build, on each later enable and when the ads event fires. A card press and the double
 * button both end in claim, which completes the reward in the configuration held by GlobalConfig
 * and then reports it to tracking.
 */
#include "game/menus/rewards_manager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "game/ads/ads_manager.h"
#include "game/audio/audio_manager.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/menus/rewards_configuration.h"
#include "game/services/event_tracking.h"
#include "game/util/dispatcher.h"

namespace melorix {

namespace {

namespace ui = engine::ui;

// An index past the card's children gives null before child() is called, so callers test the
// result and a template with fewer parts still yields a card.
template <class T>
T* partOf(const engine::Object& card, std::size_t child) {
    return child < card.childCount() ? card.child(child).get<T>() : nullptr;
}

// The reward a card of this day shows: the first of the whole list given for exactly that date,
// else the calendar's own.
const DailyReward& shownOn(const std::vector<DailyReward>& rewards, const DateTime& day,
                           const DailyReward& own) {
    // The result refers into the list or to own, so it must not outlive the configuration's vector
    // or a change to it.
    for (const DailyReward& r : rewards) {
        if (const std::optional<DateTime> date = SpecificDate(r); date && *date == day)
            return r;
    }
    return own;
}

void playSound(std::string_view name) {
    if (AudioManeger* audio = AudioManeger::instance())
        audio->play(name);
}

}  // namespace

void RewardsManager::onStart() {
    // Set before anything subscribes or binds, because the ads handler and the card clicks both
    // carry this reference.
    self_ = *this;
    started_ = true;
    // A doubling video that finishes loading while the panel is open lights the double button.
    if (Savings::ADSEnabled()) {
        if (ADSManager* ads = ADSManager::Instance()) {
            adsManager_ = *ads;
            // The handler only queues work for the main thread, and the queued step looks the
            // manager up again because it may be gone by then. The event's bool is ignored: the
            // refresh asks afresh about the doubling placement.
            ads->RewardVideoAvailable().subscribe(self_, [owner = self_](bool) {
                Dispatcher::RunOnMainThread(owner, [owner] {
                    if (RewardsManager* manager = owner.get())
                        manager->refreshDoubleButton();
                });
            });
        }
    }
    BuildInterface();
}

void RewardsManager::onEnable() {
    // The panel is shown again: the video may have loaded or been used up meanwhile.
    if (started_)
        refreshDoubleButton();
}

void RewardsManager::onDestroy() {
    // Goes through the remembered manager, not Instance(), so the subscription is removed where it
    // was made. The reference is empty when ads were off at start.
    if (ADSManager* ads = adsManager_.get())
        ads->RewardVideoAvailable().unsubscribe(this);
}

void RewardsManager::BuildInterface() {
    engine::Object* parent = ParentPanel.get();
    // Returning here leaves the old cards, doubleForCoins_ and the double button as they were.
    if (parent == nullptr || !btnTemplate) {
        KelvoLogger::ErrorLog(
            "kelvo-script: RewardsManager.BuildInterface: no card panel or card "
            "template; the panel stays empty");
        return;
    }
    for (const auto& child : parent->children())
        child->destroy();

    // Held for the whole build, because days keeps raw pointers into this configuration's list.
    const std::shared_ptr<RewardsConfiguration> config = GlobalConfig::RewardConfig();
    std::vector<const DailyReward*> days;
    for (const DailyReward& r : config->DailyRewards) {
        // A reward with a specific date gets no card of its own; it can only take the place of a
        // calendar day through shownOn.
        if (!SpecificDate(r))
            days.push_back(&r);
    }
    // Stable, so days with equal Order keep their list order: Orders 3, 1, 3 become 1, then the
    // two 3s as listed.
    std::stable_sort(days.begin(), days.end(), [](const DailyReward* a, const DailyReward* b) {
        return a->Order < b->Order;
    });

    // Reset for each build, so a rebuild does not inherit an earlier answer. With no active card
    // it stays true.
    doubleForCoins_ = true;
    for (const DailyReward* day : days) {
        // If GetRewardDate gives 4 March for the day of Order 3 and a reward carries that specific
        // date, the card shows that reward, with its own ID, title and Order.
        const DailyReward& shown = shownOn(config->DailyRewards, config->GetRewardDate(*day), *day);
        engine::Object& card = engine().instantiate(btnTemplate, parent->worldPosition(), parent,
                                                    parent->worldRotation());
        card.setActive(true);
        card.name("btnRewardDay_" + std::to_string(shown.Order));
        ui::Button* button = card.get<ui::Button>();
        // Binds the ID, not a pointer, so the click looks the reward up in whatever configuration
        // is current by then.
        if (button != nullptr)
            ui::bindClick(*button, self_, &RewardsManager::RewardClicked, shown.ID);

        ui::Text* title = partOf<ui::Text>(card, 0);
        ui::Text* value = partOf<ui::Text>(card, 1);
        ui::Image* picture = partOf<ui::Image>(card, 2);
        if (title != nullptr)
            title->text = shown.Title.empty() ? "Day " + std::to_string(shown.Order) : shown.Title;
        switch (shown.Reward_Type) {
            case DailyReward::RewardType::Coins:
                if (value != nullptr)
                    value->text = std::to_string(shown.Value);
                if (picture != nullptr)
                    picture->sprite = shown.RewardImage;
                break;
            // Pictures the level that is next to unlock at the moment of the build. With none left
            // the title set above is replaced and the picture stays as the template has it.
            case DailyReward::RewardType::UnlockNextLevel: {
                const std::shared_ptr<SceneManager> catalogue = GlobalConfig::SceneConfig();
                const LevelStats* next = catalogue->GetNextLockedLevel();
                const SceneConfiguration* level =
                    next != nullptr ? catalogue->GetLevelByID(next->LevelID) : nullptr;
                if (level != nullptr) {
                    if (picture != nullptr)
                        picture->sprite = level->ButtonImageUnlocked;
                } else if (title != nullptr) {
                    title->text = "No level to unlock";
                }
                break;
            }
            case DailyReward::RewardType::ExternalReward:
                if (picture != nullptr)
                    picture->sprite = shown.RewardImage;
                break;
            // Value text and picture keep what the template holds.
            case DailyReward::RewardType::ClaimCoins:
                break;
        }
        // A card with no picture to show (nothing to unlock, a coin video) shows none rather
        // than a blank rectangle.
        if (picture != nullptr)
            picture->enabled(!picture->sprite.empty());
        // Each card starts unclickable; only an active one is switched back on below.
        if (button != nullptr)
            button->enabled(false);

        if (config->IsRewardActive(shown)) {
            if (button != nullptr)
                button->enabled(true);
            if (auto* face = card.get<ui::Image>())
                face->color.a = 0.5f;
            // One active card of another type is enough to rule out doubling, and ClaimCoins
            // counts as another type here.
            if (shown.Reward_Type != DailyReward::RewardType::Coins)
                doubleForCoins_ = false;
        }
        card.setParent(parent, true);
    }
    refreshDoubleButton();
}

void RewardsManager::RewardClicked(std::int32_t id) {
    const std::shared_ptr<RewardsConfiguration> config = GlobalConfig::RewardConfig();
    const DailyReward* reward = config->GetRewardByID(id);
    KelvoLogger::DebugLog("kelvo-script: RewardsManager.RewardClicked " + std::to_string(id) +
                          (reward != nullptr
                               ? " " + std::string(rewardTypeName(reward->Reward_Type))
                               : std::string(" not found ")));
    if (reward == nullptr)
        return;
    const DailyRewardStats* stats = config->GetStatsByRewardID(id);
    // A reward without a claim record passes as unclaimed; a record already marked stops a second
    // press from paying again.
    if (stats != nullptr && stats->Rewarded())
        return;
    // Only today's reward can be claimed; another day's card takes no clicks, and a call for it
    // claims nothing.
    if (!config->IsRewardActive(*reward))
        return;
    claim(*reward);
}

void RewardsManager::claim(const DailyReward& reward) {
    // A copy: the completion's subscribers may change the model.
    const DailyReward claimed = reward;
    playSound("hide_daily");
    // RewardSelected is raised inside this call, so its subscribers have run before tracking hears
    // of the claim.
    GlobalConfig::RewardConfig()->Complete(claimed);
    EventTracking::DailyRewardAchieved(claimed);
}

void RewardsManager::btnDoubleReward_Clicked() {
    const std::shared_ptr<RewardsConfiguration> config = GlobalConfig::RewardConfig();
    const DailyReward* current = config->GetCurrentDailyReward();
    const DailyRewardStats* stats =
        current != nullptr ? config->GetStatsByRewardID(current->ID) : nullptr;
    if (current == nullptr || (stats != nullptr && stats->Rewarded())) {
        // Nothing to double: the visit is recorded and the menu closes the panel.
        config->Complete(std::nullopt);
        return;
    }
    // Copied before the claim, because current points into the model's list and the reward is
    // needed again for the video once the subscribers have run.
    const DailyReward reward = *current;
    const std::string placement = Savings::DoubledDailyReward_RewardPlacement();
    KelvoLogger::DebugLog("kelvo-script: RewardsManager.btnDoubleReward_Clicked " + placement);
    // The day's reward is paid once whatever the video does; a video watched to its end adds
    // the second half when the level controller hears of it.
    claim(reward);
    // Without an ads manager no video is offered and the claim above stands.
    if (ADSManager* ads = ADSManager::Instance())
        ads->ShowRewardedVideo(reward, placement);
}

void RewardsManager::refreshDoubleButton() {
    if (!btnDoubleReward)
        return;
    // Ads are checked again at each refresh, and the ads manager is asked about a video only when
    // the first two conditions hold.
    bool shown = doubleForCoins_ && Savings::ADSEnabled();
    if (shown) {
        ADSManager* ads = ADSManager::Instance();
        shown = ads != nullptr &&
                ads->IsRewardVideoAvailable(Savings::DoubledDailyReward_RewardPlacement());
    }
    showDoubleButton(shown);
}

void RewardsManager::showDoubleButton(bool shown) {
    engine::Object* button = btnDoubleReward.get();
    if (button == nullptr)
        return;
    // Switches components instead of deactivating the object, which stays active itself. Only
    // direct children are searched for labels, so text nested deeper would stay visible.
    if (auto* image = button->get<ui::Image>())
        image->enabled(shown);
    if (auto* click = button->get<ui::Button>())
        click->enabled(shown);
    for (const auto& child : button->children()) {
        if (auto* label = child->get<ui::Text>())
            label->enabled(shown);
    }
}

}  // namespace melorix
