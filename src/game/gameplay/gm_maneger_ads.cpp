// The level controller's ads and minigames: banner, interstitials around restarts and
// minigames, the continue video, the ads manager's events (which may arrive on the ad SDK's
// thread), the choice of a minigame and the connectivity check.

#include <algorithm>
#include <limits>
#include <string>

#include "game/ads/ads_manager.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/gameplay/gm_maneger.h"
#include "game/menus/rewards_configuration.h"
#include "game/services/event_tracking.h"
#include "game/services/network_status.h"
#include "game/util/dispatcher.h"
#include "game/util/saturating.h"

namespace melorix {

namespace {

// Carries the level controller from one ad or minigame to the next. Static handlers take the ads
// events, log where they are called and post the real work to the main thread through an owner
// handle. ActiveMinigame is the state that joins the steps: the restart button draws a root into
// it, and the close of an interstitial reads it to choose between a minigame round and a plain
// restart. The end of a minigame clears it, so the next close restarts the level. Where no ad can
// be shown, the same follow-up runs directly, so play does not wait for an ad.
const char* truth(bool value) {
    return value ? "True" : "False";
}

// The name sent to analytics. The second one is singular, unlike its enumerator, so it cannot be
// derived from the enumerator's spelling.
std::string_view minigameName(MinigameType type) {
    return type == MinigameType::HitNotes ? "HitNotes" : "ReleaseNote";
}

}  // namespace

// --- subscriptions --------------------------------------------------------------------------

void Gm_Maneger::subscribeAds() {
    ADSManager* manager = ads();
    if (manager == nullptr)
        return;
    adsManager_ = *manager;
    // The handlers hold the owner handle only: they may run on the SDK's thread.
    manager->RewardVideoCompleted().subscribe(
        self_, [owner = self_](const RewardPayload& r) { rewardVideoCompleted(owner, r); });
    // A continue video that loads (or fails) while the lose dialog is up lights (or dims) the
    // continue button.
    manager->RewardVideoAvailable().subscribe(self_, [owner = self_](bool) {
        Dispatcher::RunOnMainThread(owner, [owner] {
            if (Gm_Maneger* gm = owner.get(); gm != nullptr && gm->btn_continue) {
                if (ADSManager* ads = gm->ads())
                    gm->refreshContinueButton(ads->IsRewardVideoAvailable(),
                                              ads->IsRewardVideoCapped(Savings::RewardPlacement()));
            }
        });
    });
    manager->InterstitialClosedEvent().subscribe(self_,
                                                 [owner = self_] { interstitialClosed(owner); });
    manager->BannerLoaded().subscribe(self_, [owner = self_] { bannerLoaded(owner); });
}

// Does nothing when subscribeAds found no manager or the manager is gone. Clearing the reference
// at the end makes a second call harmless.
void Gm_Maneger::unsubscribeAds() {
    ADSManager* manager = adsManager_.get();
    if (manager == nullptr)
        return;
    // The component's own address is the key here, matching the self_ handle given at
    // subscription.
    const void* key = this;
    manager->RewardVideoCompleted().unsubscribe(key);
    manager->InterstitialClosedEvent().unsubscribe(key);
    manager->BannerLoaded().unsubscribe(key);
    manager->RewardVideoAvailable().unsubscribe(key);
    adsManager_ = nullptr;
}

// A type without a minigame in the list is skipped. The handlers check the owner handle on each
// call, because a minigame's event could outlast this component, and they call the completion
// method directly instead of posting it.
void Gm_Maneger::subscribeMinigames() {
    if (Minigame* hit = GetMinigame(MinigameType::HitNotes)) {
        hit->Completed.subscribe(self_, [owner = self_] {
            if (Gm_Maneger* gm = owner.get())
                gm->Gm_Maneger_HitNotes_Completed();
        });
    }
    if (Minigame* release = GetMinigame(MinigameType::ReleaseNotes)) {
        release->Completed.subscribe(self_, [owner = self_] {
            if (Gm_Maneger* gm = owner.get())
                gm->Gm_Maneger_ReleaseNotes_Completed();
        });
    }
}

// The games are looked up again by type, so Minigames must still lead to the same games as when
// they were subscribed.
void Gm_Maneger::unsubscribeMinigames() {
    if (Minigame* hit = GetMinigame(MinigameType::HitNotes))
        hit->Completed.unsubscribe(this);
    if (Minigame* release = GetMinigame(MinigameType::ReleaseNotes))
        release->Completed.unsubscribe(this);
}

// --- ads events -----------------------------------------------------------------------------

void Gm_Maneger::ADSManagerInstance_RewardVideoCompleted(const RewardPayload& reward) {
    rewardVideoCompleted(self_, reward);
}

void Gm_Maneger::ADSManagerInstance_RewardVideoAvailable(bool) {}

void Gm_Maneger::ADSManagerInstance_InterstitialClosedEvent() {
    interstitialClosed(self_);
}

void Gm_Maneger::ADSManagerInstance_BannerLoaded() {
    bannerLoaded(self_);
}

void Gm_Maneger::rewardVideoCompleted(const engine::Ref<Gm_Maneger>& owner,
                                      const RewardPayload& reward) {
    KelvoLogger::DebugLog("ADSManager.Instance_RewardVideoCompleted " +
                          (reward ? std::string(rewardTypeName(reward->Reward_Type)) : ""));
    // The wallet, the rewards and analytics are the main thread's, as is the scene.
    Dispatcher::RunOnMainThread(owner, [owner, reward] {
        if (Gm_Maneger* gm = owner.get())
            gm->payReward(reward);
    });
}

void Gm_Maneger::interstitialClosed(const engine::Ref<Gm_Maneger>& owner) {
    KelvoLogger::DebugLog("ADSManagerInstance_InterstitialClosedEvent");
    Dispatcher::RunOnMainThread(owner, [owner] {
        if (Gm_Maneger* gm = owner.get())
            gm->restart_after_interstitial();
    });
}

void Gm_Maneger::bannerLoaded(const engine::Ref<Gm_Maneger>& owner) {
    Dispatcher::RunOnMainThread(owner, [owner] {
        if (Gm_Maneger* gm = owner.get())
            gm->showbanner();
    });
}

void Gm_Maneger::payReward(const RewardPayload& reward) {
    if (!reward) {
        // Without a reward it is the continue video, but only when one was shown: a video
        // whose reward went missing also ends here, and it pays nothing.
        if (!continueVideoShown_) {
            KelvoLogger::DebugLog(
                "kelvo-script: rewarded video without a reward and no continue video shown: "
                "nothing paid");
            return;
        }
        continueVideoShown_ = false;
        resume();
        return;
    }
    if (reward->Reward_Type == DailyReward::RewardType::ClaimCoins) {
        Savings::Wallet(saturatingAdd(Savings::Wallet(), std::int64_t{reward->Value}));
        EventTracking::RewardClaimed(*reward);
    } else {
        payDoubledReward(*reward);
    }
    updateWalletText();
}

void Gm_Maneger::payDoubledReward(const DailyReward& reward) {
    // The double button claimed the reward, and the menu paid it once, before the video was
    // shown; the video adds the second half. A reward whose claim did not happen is claimed
    // here first, so that it is paid once as a card pays it, and never twice.
    const std::shared_ptr<RewardsConfiguration> config = GlobalConfig::RewardConfig();
    const DailyRewardStats* stats = config->GetStatsByRewardID(reward.ID);
    if (stats == nullptr || !stats->Rewarded()) {
        KelvoLogger::DebugLog("kelvo-script: doubled reward " + std::to_string(reward.ID) +
                              " was not claimed yet: claimed now");
        // Without the menu nobody credits the claim: the first half is paid here.
        const bool menuPays = RewardsConfiguration::RewardSelected().hasSubscriber();
        config->Complete(reward);
        if (!menuPays && reward.Reward_Type == DailyReward::RewardType::Coins)
            Savings::Wallet(saturatingAdd(Savings::Wallet(), std::int64_t{reward.Value}));
        stats = config->GetStatsByRewardID(reward.ID);
    }
    const std::pair<std::int32_t, std::int64_t> claim{
        reward.ID, stats != nullptr ? stats->LastRewardCompletedUTC : 0};
    if (doubledClaim_ == claim) {
        KelvoLogger::DebugLog("kelvo-script: doubled reward " + std::to_string(reward.ID) +
                              " already paid: nothing more");
        return;
    }
    doubledClaim_ = claim;
    // A reward comes from the remote configuration: the wallet stops at its end.
    Savings::Wallet(saturatingAdd(Savings::Wallet(), std::int64_t{reward.Value}));
    EventTracking::DoubleDailyRewardAchieved(reward);
}

void Gm_Maneger::showbanner() {
    KelvoLogger::DebugLog("gm_manager.ADSManager.Instance_BannerLoaded");
    const SceneConfiguration* active = activeScene();
    const bool level =
        active != nullptr && active->Scene_Type == SceneConfiguration::SceneType::Level;
    bannerWaiting_ = level && !gm_runing && !isDialogViewed;
    if (!level || gm_runing) {
        if (ADSManager* manager = ads())
            manager->ShowBanner();
    }
}

// --- restarts and minigames -----------------------------------------------------------------

void Gm_Maneger::restart_after_interstitial() {
    if (ADSManager* manager = ads())
        manager->LoadInterstitial(Savings::InterstitialMinigamePlacement());
    // After the restart button's ad a drawn root is still set here and its round starts. After a
    // minigame's own ad the reference has been cleared, so the level restarts.
    if (engine::Object* root = ActiveMinigame.get())
        startMinigameRound(root);
    else
        restart(true);
}

void Gm_Maneger::startMinigameRound(engine::Object* root) {
    const std::optional<MinigameType> type = GetMinigameType(root);
    if (!type)
        return;
    if (Minigame* game = GetMinigame(*type))
        game->spawnObjects();
}

void Gm_Maneger::restart_Btn_Clicked() {
    // A second press while the chosen minigame waits for its round or plays it would start
    // another minigame over it.
    if (ActiveMinigame) {
        KelvoLogger::DebugLog("kelvo-script: restart ignored: a minigame is under way");
        return;
    }
    EventTracking::RestartClick();
    CheckNetworkConnection();
    ActiveMinigame = nullptr;
    if (Minigames && !Minigames->empty()) {
        const int number = engine().random().range(1, 100);
        KelvoLogger::DebugLog("random number is " + std::to_string(number) + " game is " +
                              (number > 49 ? "1" : "0"));
        const std::size_t entry = number >= 50 ? 1 : 0;
        if (entry < Minigames->size())
            ActiveMinigame = (*Minigames)[entry];
        if (engine::Object* root = need(ActiveMinigame, "Minigames entry")) {
            root->setActive(true);
            // While it plays, the minigame has the whole input: the ring's keys and the
            // level's buttons do nothing.
            engine().input().capture(*root);
        }
    }
    ADSManager* manager = ads();
    if (manager != nullptr && manager->ShowInterstitial())
        return;  // the rest follows when it closes
    if (engine::Object* root = ActiveMinigame.get())
        startMinigameRound(root);
    else
        restart(true);
}

void Gm_Maneger::continue_Btn_Clicked() {
    ADSManager* manager = ads();
    // With ads off there is no video to wait for: the run continues at once (below).
    if (manager != nullptr && Savings::ADSEnabled() && !manager->IsRewardVideoAvailable()) {
        // No continue video is loaded: the dimmed button says no, and the run stays lost.
        KelvoLogger::DebugLog("kelvo-script: continue: no continue video loaded");
        play("no_money");
        return;
    }
    EventTracking::RestartClick();
    if (manager != nullptr &&
        manager->ShowRewardedVideo(std::nullopt, Savings::RewardPlacement())) {
        continueVideoShown_ = true;
        return;  // the run continues when the video's reward arrives
    }
    resume(true);
}

void Gm_Maneger::prepareContinueButton() {
    btn_continue = engine().findPath("/Canvas/dialog_blur/LoseButtons/continue btn");
    engine::Object* button = btn_continue.get();
    if (button == nullptr)
        return;
    ADSManager* manager = ads();
    if (manager == nullptr)
        return;
    const std::string placement = Savings::RewardPlacement();
    const bool available = manager->IsRewardVideoAvailable();
    const bool capped = manager->IsRewardVideoCapped(placement);
    KelvoLogger::DebugLog(std::string("kelvo-script: loose dialog: reward available = ") +
                          truth(available) + " reward " + placement + " capped = " + truth(capped));
    refreshContinueButton(available, capped);
}

void Gm_Maneger::refreshContinueButton(bool available, bool capped) {
    engine::Object* button = btn_continue.get();
    if (button == nullptr)
        return;
    if (auto* click = button->get<engine::ui::Button>())
        click->interactable = !capped;
    if (auto* image = button->get<engine::ui::Image>()) {
        const float a = capped || !available ? 0.5f : 1.0f;
        image->color = engine::Color{a, a, a, a};
    }
}

void Gm_Maneger::minigameCompleted(MinigameType type) {
    EventTracking::MinigameCompleted(minigameName(type));
    if (engine::Object* root = GetMinigameRoot(type)) {
        root->setActive(false);
        engine().input().release(*root);
    }
    ADSManager* manager = ads();
    if (manager == nullptr ||
        !manager->ShowInterstitial(Savings::InterstitialMinigamePlacement())) {
        KelvoLogger::DebugLog("Interstitial non caricato!");
        restart(true);
    }
    ActiveMinigame = nullptr;
}

void Gm_Maneger::Gm_Maneger_HitNotes_Completed() {
    minigameCompleted(MinigameType::HitNotes);
}

void Gm_Maneger::Gm_Maneger_ReleaseNotes_Completed() {
    minigameCompleted(MinigameType::ReleaseNotes);
}

// --- minigame look-ups ----------------------------------------------------------------------

Minigame* Gm_Maneger::GetMinigame(MinigameType type) const {
    if (!Minigames)
        return nullptr;
    for (const auto& root : *Minigames) {
        const engine::Object* holder = root.get();
        if (holder == nullptr)
            continue;
        for (Minigame* game : holder->getAllInChildren<Minigame>(true)) {
            if (game->minigameType() == type)
                return game;
        }
    }
    return nullptr;
}

engine::Object* Gm_Maneger::GetMinigameRoot(MinigameType type) const {
    if (!Minigames)
        return nullptr;
    for (const auto& root : *Minigames) {
        engine::Object* holder = root.get();
        if (holder == nullptr)
            continue;
        for (Minigame* game : holder->getAllInChildren<Minigame>(true)) {
            if (game->minigameType() == type)
                return holder;
        }
    }
    return nullptr;
}

// A ReleaseNotes game under the root wins at once, even if a HitNotes game came earlier, so the
// loop only notes a hit and goes on. A root with neither gives none, and startMinigameRound then
// spawns nothing.
std::optional<MinigameType> Gm_Maneger::GetMinigameType(const engine::Object* root) const {
    if (root == nullptr)
        return std::nullopt;
    bool hit = false;
    for (const Minigame* game : root->getAllInChildren<Minigame>(true)) {
        if (game->minigameType() == MinigameType::ReleaseNotes)
            return MinigameType::ReleaseNotes;
        hit = hit || game->minigameType() == MinigameType::HitNotes;
    }
    return hit ? std::optional(MinigameType::HitNotes) : std::nullopt;
}

// --- connectivity ---------------------------------------------------------------------------

void Gm_Maneger::CheckNetworkConnection() {
    // The check runs only when the configuration asks for the freeze and ads are enabled.
    // restart_Btn_Clicked goes on without using its result.
    if (!Savings::FreezeAppOnNetworkError() || !Savings::ADSEnabled())
        return;
    startRoutine(NetworkStatus::CheckInternetConnection([owner = self_](bool connected) {
        Gm_Maneger* gm = owner.get();
        if (connected || gm == nullptr)
            return;
        // Fetched on first need and kept in catalogue_, which holds the scene list alive while it
        // is searched.
        if (!gm->catalogue_)
            gm->catalogue_ = GlobalConfig::SceneConfig();
        const auto& scenes = gm->catalogue_->Scenes;
        const auto menu = std::find_if(scenes.begin(), scenes.end(), [](const auto& s) {
            return s.Scene_Type == SceneConfiguration::SceneType::Menu;
        });
        // Offline, the player is taken to the first scene of type Menu in the catalogue; without
        // such an entry the current scene stays.
        if (menu != scenes.end())
            gm->engine().loadScene(menu->SceneIndex);
    }));
}

}  // namespace melorix
