/*
 * Builds the level buttons from the shared catalogue and carries a click through to a scene load
 * or a coin purchase. onStart fixes the order of work: the self reference comes first, because
 * later callbacks reach the menu through it, and the daily reward comes last. A change to the
 * wallet or the catalogue is stored first, and the wallet text or the buttons are then redrawn
 * from the stored state. Scene references, sound players and the ads manager may be absent, so
 * they are checked before use and the rest of the action goes on without them.
 */
#include "game/menus/nuovo_level_manager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui.h"
#include "game/ads/ads_manager.h"
#include "game/audio/audio_manager.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/gameplay/gm_maneger.h"
#include "game/menus/rewards_configuration.h"
#include "game/services/event_tracking.h"
#include "game/services/gp_manager.h"
#include "game/services/network_status.h"
#include "game/store/vantel_product.h"
#include "game/util/dispatcher.h"
#include "game/util/saturating.h"

namespace melorix {

namespace {

namespace ui = engine::ui;

constexpr const char* kPanelSprite = "panel";

// A level without a stats row is neither purchased nor blocked, since both checks answer false for
// null. BuildInterface then draws it like a locked level, while a click on it does nothing.
bool purchased(const LevelStats* stats) {
    return stats != nullptr && stats->Status == LevelStats::State::Purchased;
}

bool blocked(const LevelStats* stats) {
    return stats != nullptr && stats->Status == LevelStats::State::Blocked;
}

// The image of an object's first child, or none.
ui::Image* firstChildImage(engine::Object& holder) {
    if (holder.children().empty())
        return nullptr;
    return holder.children().front()->get<ui::Image>();
}

}  // namespace

// --- helpers --------------------------------------------------------------------------------

engine::Object* NuovoLevelManager::need(const engine::Ref<engine::Object>& ref,
                                        std::string_view name) {
    if (engine::Object* target = ref.get())
        return target;
    missing(name);
    return nullptr;
}

void NuovoLevelManager::missing(std::string_view name) {
    // The line break closes the name, so a name that merely begins a longer one already reported
    // still counts as new and gets its own error line.
    const std::string line = std::string(name) + "\n";
    if (reported_.find(line) == std::string::npos) {
        reported_ += line;
        KelvoLogger::ErrorLog("kelvo-script: NuovoLevelManager " + std::string(name) +
                              " is not set");
    }
}

void NuovoLevelManager::showPanel(const engine::Ref<engine::Object>& panel, std::string_view name,
                                  bool shown) {
    if (engine::Object* target = need(panel, name))
        target->setActive(shown);
}

void NuovoLevelManager::resetDialogImage(const engine::Ref<engine::Object>& panel,
                                         std::string_view name) {
    engine::Object* holder = need(panel, name);
    if (holder == nullptr)
        return;
    // A panel without children, or whose first child has no image, is left as it is without an
    // error line; only an unset reference is reported.
    if (ui::Image* image = firstChildImage(*holder)) {
        image->sprite.clear();
        image->sprite = kPanelSprite;
    }
}

void NuovoLevelManager::playSound(std::string_view sound) {
    // Without an audio manager the sound is dropped and the calling action goes on.
    if (AudioManeger* player = AudioManeger::instance())
        player->play(sound);
}

void NuovoLevelManager::showDailyPanelWithSound() {
    showPanel(DailyRewardPanel, "DailyRewardPanel", true);
    playSound("show_daily");
}

// --- start and end --------------------------------------------------------------------------

void NuovoLevelManager::onStart() {
    // Must be set before anything below runs: the button clicks, the network check and the reward
    // subscriptions all take a copy of this reference, and their callbacks do nothing when it
    // resolves to null.
    self_ = *this;
    // Read before the music decision below, which starts the song only when the flag is false.
    // Without the object or its component the flag keeps its default, false.
    if (engine::Object* holder = gm_manager.get()) {
        if (const auto* gm = holder->get<Gm_Maneger>())
            fromIntroSong = gm->fromIntroSong;
    }
    if (engine::Object* music = engine().find("back_ground_music"))
        bgsong = music->get<BackgroundMusic>();
    if (BackgroundMusic* song = bgsong.get(); song != nullptr && !fromIntroSong)
        song->play("game_song");
    setWalletText(Savings::Wallet());
    BuildInterface();
    CheckNetworkConnection();
    // A player for whom neither condition holds is not signed in from here.
    if (Savings::FirstLogin() || Savings::StoreLoginCompleted())
        GPManager::AuthenticateUser(false);
    // Has to follow BuildInterface, which ends by hiding the daily-reward panel and would close
    // the one opened here.
    BuildRewards();
}

void NuovoLevelManager::onDestroy() {
    // The ads manager is held by reference and may already be gone, in which case there is nothing
    // left to unsubscribe from.
    if (ADSManager* ads = adsSubscribed_.get())
        ads->RewardVideoAvailable().unsubscribe(this);
    adsSubscribed_ = nullptr;
    // The event is static and outlives this menu, so the handler must be taken off; the flag
    // limits this to a subscription that was really accepted.
    if (rewardsSubscribed_)
        RewardsConfiguration::RewardSelected().unsubscribe(this);
    rewardsSubscribed_ = false;
}

// --- wallet and buttons ---------------------------------------------------------------------

void NuovoLevelManager::setWalletText(std::int64_t wallet) {
    engine::Object* holder = need(wallet_txt, "wallet_txt");
    if (holder == nullptr)
        return;
    if (auto* text = holder->get<ui::Text>())
        text->text = std::to_string(wallet);
}

void NuovoLevelManager::BuildInterface() {
    engine::Object* parent = need(ParentPanel, "ParentPanel");
    if (parent != nullptr) {
        // The list is rebuilt after a purchase or an unlock as well, so the old buttons go first;
        // otherwise each rebuild would add a second set.
        for (const auto& child : parent->children())
            child->destroy();
    }
    const std::shared_ptr<SceneManager> catalogue = GlobalConfig::SceneConfig();
    // These point into the catalogue's own Scenes, which the shared pointer above keeps alive; the
    // list must not change until the buttons are built.
    std::vector<const SceneConfiguration*> levels;
    for (const SceneConfiguration& scene : catalogue->Scenes) {
        if (scene.Scene_Type == SceneConfiguration::SceneType::Level)
            levels.push_back(&scene);
    }
    // Stable, so levels with the same Order keep their catalogue sequence and do not change places
    // between rebuilds.
    std::stable_sort(levels.begin(), levels.end(),
                     [](const auto* a, const auto* b) { return a->Order < b->Order; });
    // Clearing the parent skips the button loop but not the end of the method, so the two panels
    // are still hidden when there is no template.
    if (parent != nullptr && !buttonTemplate) {
        missing("buttonTemplate");
        parent = nullptr;
    }
    for (const SceneConfiguration* level : levels) {
        if (parent == nullptr)
            break;
        engine::Object& button = engine().instantiate(buttonTemplate, {}, parent);
        button.name("btn" + level->Title);
        button.setActive(true);
        // The click carries the level's ID and no pointer, so LevelClicked looks the level up in
        // the catalogue that is current at that moment.
        if (auto* clickable = button.get<ui::Button>())
            ui::bindClick(*clickable, self_, &NuovoLevelManager::LevelClicked, level->ID);
        const LevelStats* stats = catalogue->GetStatsByLevelID(level->ID);
        const bool open = purchased(stats);
        // The keyboard focus starts on the first open level.
        if (auto* clickable = button.get<ui::Button>())
            clickable->focusFirst = open;
        if (auto* image = button.get<ui::Image>()) {
            image->sprite = open ? level->ButtonImage : level->ButtonImageLocked;
            image->enabled(true);
        }
        if (engine::Object* price = button.findChild("Price")) {
            // The price shows only while the level is not purchased. Its text is filled in either
            // way, so only visibility depends on the state.
            price->setActive(!open);
            if (auto* text = price->getInChildren<ui::Text>(true))
                text->text = std::to_string(level->Price);
        }
        button.localPosition({});
    }
    showPanel(AreYouSureYouWantBuyPanel, "AreYouSureYouWantBuyPanel", false);
    showPanel(DailyRewardPanel, "DailyRewardPanel", false);
}

void NuovoLevelManager::LevelClicked(std::int32_t level_id) {
    const std::shared_ptr<SceneManager> catalogue = GlobalConfig::SceneConfig();
    const SceneConfiguration* level = catalogue->GetLevelByID(level_id);
    KelvoLogger::DebugLog("kelvo-script: NuovoLevelManager.LevelClicked " +
                          std::to_string(level_id) + " " +
                          (level != nullptr ? level->Title : std::string(" not found ")));
    if (level == nullptr)
        return;
    const LevelStats* stats = catalogue->GetStatsByLevelID(level->ID);
    // The state is read at the click, not taken from the button's look. Purchased starts the
    // level, blocked opens the confirmation, and anything else ends without effect.
    if (purchased(stats)) {
        if (BackgroundMusic* shared = BackgroundMusic::instance())
            shared->stop("game_song");
        if (BackgroundMusic* song = bgsong.get())
            song->enabled(false);
        playSound("level_selected");
        // Recorded before the load is requested, so the new scene finds its own ID in place when
        // it starts.
        GlobalConfig::CurrentSceneID(level->ID);
        engine().loadScene(level->SceneIndex);
        return;
    }
    if (!blocked(stats))
        return;
    // A copy, so the confirmation keeps its level and price even if the catalogue is replaced
    // while the dialog is open. YesPurchase works from this copy.
    selectedLevel = *level;
    if (engine::Object* panel = need(AreYouSureYouWantBuyPanel, "AreYouSureYouWantBuyPanel")) {
        const std::string message = "Buy level for " + std::to_string(level->Price) + " coins";
        if (!panel->children().empty()) {
            engine::Object& dialog = *panel->children().front();
            // The message sits in the dialog's second child, so at least two children are needed
            // before index 1 is read. With fewer, the panel still opens, with its text unchanged.
            if (dialog.children().size() >= 2) {
                if (auto* text = dialog.children()[1]->get<ui::Text>())
                    text->text = message;
            }
        }
        resetDialogImage(AreYouSureYouWantBuyPanel, "AreYouSureYouWantBuyPanel");
        panel->setActive(true);
    }
}

// --- buying ---------------------------------------------------------------------------------

void NuovoLevelManager::YesPurchase() {
    // Nothing is selected before a locked level was clicked, or once a purchase was handled, so a
    // repeated confirmation cannot charge twice.
    if (!selectedLevel)
        return;
    const std::shared_ptr<SceneManager> catalogue = GlobalConfig::SceneConfig();
    LevelStats* stats = catalogue->GetStatsByLevelID(selectedLevel->ID);
    // Checked again because the level may have been unlocked since the dialog opened, for example
    // by a daily reward; then no coins are taken.
    if (blocked(stats)) {
        KelvoLogger::DebugLog("kelvo-script: NuovoLevelManager.YesPurchase " +
                              selectedLevel->Title);
        const std::int64_t wallet = Savings::Wallet();
        // A wallet equal to the price is enough: 100 coins buy a level for 100 and leave 0, while
        // 99 coins lead to the notice.
        if (wallet < selectedLevel->Price) {
            resetDialogImage(NoMoneyPanel, "NoMoneyPanel");
            playSound("no_money");
            showPanel(NoMoneyPanel, "NoMoneyPanel", true);
        } else {
            // The coins are taken and the new state is saved before BuildInterface runs, since
            // that reads the stats to choose each button's image and price.
            Savings::Wallet(wallet - selectedLevel->Price);
            stats->Status = LevelStats::State::Purchased;
            catalogue->Save();
            playSound("level_unlocked");
            BuildInterface();
            setWalletText(Savings::Wallet());
            EventTracking::LevelPurchased(selectedLevel->Title, selectedLevel->Price);
        }
    }
    // Reached in every outcome, so the confirmation also closes when the not-enough-coins notice
    // has opened. The selection is cleared last because the tracking call above still reads its
    // title and price.
    showPanel(AreYouSureYouWantBuyPanel, "AreYouSureYouWantBuyPanel", false);
    selectedLevel.reset();
}

void NuovoLevelManager::NoPurchased() {
    // The selection stays set; the next click on a locked level overwrites it.
    showPanel(AreYouSureYouWantBuyPanel, "AreYouSureYouWantBuyPanel", false);
}

void NuovoLevelManager::HideNoMoneyDialog() {
    showPanel(NoMoneyPanel, "NoMoneyPanel", false);
}

void NuovoLevelManager::btnPurchase_Click() {
    playSound("shopping");
    // The shop can be entered from the not-enough-coins notice, so that is closed first and the
    // two do not overlap.
    showPanel(NoMoneyPanel, "NoMoneyPanel", false);
    showPanel(PurchasePanel, "PurchasePanel", true);
}

void NuovoLevelManager::btnPurchaseExit_Clicked() {
    showPanel(PurchasePanel, "PurchasePanel", false);
}

void NuovoLevelManager::btnCoins_Click() {
    playSound("hide_daily");
    const auto products = GlobalConfig::ProductsConfiguration();
    // The product list may be unset or may hold no video product. Only the video request is
    // skipped then; the offer panel opens regardless.
    const VantelProduct* product =
        products ? products->FirstWithAction(ProductAction::RewardVideo) : nullptr;
    if (product != nullptr) {
        KelvoLogger::DebugLog("btnCoins_Click loading reward");
        DailyReward reward;
        reward.Reward_Type = DailyReward::RewardType::ClaimCoins;
        reward.Value = truncatedCoins(product->Value);
        if (ADSManager* ads = ADSManager::Instance())
            ads->LoadRewardVideo(reward, Savings::ClaimMoney_RewardPlacement());
    }
    showPanel(SpecialOfferPanel, "SpecialOfferPanel", true);
}

void NuovoLevelManager::btnSpecialOffersExit_Clicked() {
    showPanel(SpecialOfferPanel, "SpecialOfferPanel", false);
}

// --- maintenance ----------------------------------------------------------------------------

void NuovoLevelManager::LevelLock() {
    Savings::Wallet(1000);
    Savings::Bestscore(0);
    const std::shared_ptr<SceneManager> catalogue = GlobalConfig::SceneConfig();
    catalogue->BuildLevels();
    catalogue->Save();
    // The copied row belongs to the catalogue as it was before the rebuild, so it is dropped.
    selectedLevel.reset();
    // The rewards are configured by the start-up scene once the remote answer is in, so they can
    // be absent here. ResetRewards changes memory only, hence the separate Save.
    if (const auto rewards = GlobalConfig::RewardConfig()) {
        rewards->ResetRewards();
        rewards->Save();
    }
    setWalletText(Savings::Wallet());
    engine().loadScene(engine().activeSceneIndex());
}

void NuovoLevelManager::ResetWallet() {
    Savings::Wallet(0);
    // Reloading the scene runs onStart again, which reads the wallet afresh; no text update is
    // needed here.
    engine().loadScene(engine().activeSceneIndex());
}

void NuovoLevelManager::addTenCoins() {
    // saturatingAdd replaces a plain sum because signed overflow is undefined in C++. A wallet of
    // 25 becomes 35.
    Savings::Wallet(saturatingAdd(Savings::Wallet(), std::int64_t{10}));
    setWalletText(Savings::Wallet());
}

// --- connectivity ---------------------------------------------------------------------------

void NuovoLevelManager::CheckNetworkConnection() {
    // The check matters only when the game is to stop without a network and ads are on; if either
    // setting is off, the panel is not touched.
    if (!Savings::FreezeAppOnNetworkError() || !Savings::ADSEnabled())
        return;
    // The answer may come after the menu is gone, so the callback goes through the reference. One
    // call serves both answers: it shows the panel when offline and hides it when connected.
    startRoutine(NetworkStatus::CheckInternetConnection([owner = self_](bool connected) {
        if (NuovoLevelManager* menu = owner.get())
            menu->showPanel(menu->NoNetworkPanel, "NoNetworkPanel", !connected);
    }));
}

// --- daily rewards --------------------------------------------------------------------------

void NuovoLevelManager::BuildRewards() {
    // Subscribed ahead of the early returns below, so a claim is heard whichever way the panel
    // comes to open.
    rewardsSubscribed_ = RewardsConfiguration::RewardSelected().subscribe(
        this, [owner = self_](const std::optional<DailyReward>& reward) {
            if (NuovoLevelManager* menu = owner.get())
                menu->RewardsConfiguration_RewardSelected(reward);
        });
    const std::shared_ptr<RewardsConfiguration> rewards = GlobalConfig::RewardConfig();
    if (!rewards)
        return;
    if (!rewards->ShowReward()) {
        // Records today as the last access. Without it, a player last recorded on the 8th who
        // visits on the 9th would on the 10th appear to have missed a day, and the calendar would
        // restart.
        rewards->Save();
        return;
    }
    const DailyReward* current = rewards->GetCurrentDailyReward();
    // No current reward is possible here, because ShowAlways can ask for the panel on a day that
    // has none due.
    if (current == nullptr || current->Reward_Type != DailyReward::RewardType::Coins) {
        showDailyPanelWithSound();
        return;
    }
    // A coin reward can be doubled by a video. With ads off no video and no availability
    // report ever comes, so the panel opens now with its claim button alone.
    ADSManager* ads = Savings::ADSEnabled() ? ADSManager::Instance() : nullptr;
    const std::string placement = Savings::DoubledDailyReward_RewardPlacement();
    if (ads == nullptr) {
        showDailyPanelWithSound();
        return;
    }
    if (ads->IsRewardVideoAvailable(placement)) {
        showPanel(DailyRewardPanel, "DailyRewardPanel", true);
        return;
    }
    // Subscribed before the request below, so a report raised during that very call is not lost.
    // The reference is kept for onDestroy.
    adsSubscribed_ = *ads;
    ads->RewardVideoAvailable().subscribe(self_, [owner = self_](bool available) {
        Dispatcher::RunOnMainThread(owner, [owner, available] {
            if (NuovoLevelManager* menu = owner.get())
                menu->Ads_manager_RewardVideoAvailable(available);
        });
    });
    // No availability report comes for a request that failed, that names no placement (the
    // ads manager then calls no connector) or that has no connector to go to.
    const bool requested = ads->LoadRewardVideo(*current, placement);
    if (!requested || placement.empty() || ADSManager::ConnectorInstance() == nullptr)
        showDailyPanelWithSound();
}

void NuovoLevelManager::Ads_manager_RewardVideoAvailable(bool available) {
    (void)available;
    // Returning here when the panel is unset or gone avoids both an error line and a sound without
    // a panel.
    if (DailyRewardPanel.get() == nullptr)
        return;
    // Capped or not, the day's reward is offered: a video that is not ready only leaves the
    // panel without its double button (the panel's content follows the video's state).
    showDailyPanelWithSound();
}

void NuovoLevelManager::RewardsConfiguration_RewardSelected(
    const std::optional<DailyReward>& reward) {
    // An empty reward, or one of another type, changes neither wallet nor levels and only closes
    // the panel.
    if (reward && reward->Reward_Type == DailyReward::RewardType::UnlockNextLevel) {
        const std::shared_ptr<SceneManager> catalogue = GlobalConfig::SceneConfig();
        // With every level already unlocked there is no next one, and the catalogue is saved and
        // redrawn unchanged.
        if (LevelStats* next = catalogue->GetNextLockedLevel())
            next->Status = LevelStats::State::Purchased;
        catalogue->Save();
        BuildInterface();
    } else if (reward && reward->Reward_Type == DailyReward::RewardType::Coins) {
        // The 32-bit value is widened to the wallet's 64 bits before the addition.
        Savings::Wallet(saturatingAdd(Savings::Wallet(), std::int64_t{reward->Value}));
        setWalletText(Savings::Wallet());
    }
    showPanel(DailyRewardPanel, "DailyRewardPanel", false);
}

}  // namespace melorix
