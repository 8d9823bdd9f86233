#include "game/menus/intro.h"

#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "game/ads/ads_manager.h"
#include "game/audio/vibration.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/menus/daily_reward.h"
#include "game/store/purchase.h"
#include "game/store/vantel_product.h"

namespace melorix {

void Intro::onCreate() {
    offer("goToLevel", &Intro::goToLevel);
    GlobalConfig::SceneConfig(std::make_shared<SceneManager>(SceneManager::Load()));
    GlobalConfig::ProductsConfiguration(
        std::make_shared<melorix::ProductsConfiguration>(melorix::ProductsConfiguration::Load()));
    KelvoLogger::DebugLog("Start scene " + std::to_string(engine().activeSceneIndex()));
    // Subscribed before the level controller of this scene starts, since its fetch may answer
    // at once (no service, or a configuration already in use).
    const engine::Ref<Intro> self(*this);
    Savings::RemoteConfigLoadedCompleted().subscribe(
        this, [self](platform::ConfigRequestStatus status) {
            if (Intro* intro = self.get())
                intro->Savings_RemoteConfigLoadedCompleted(status);
        });
    // An answer raised before this scene existed is not raised again until someone asks; a
    // configuration in use means it has come.
    if (Savings::HasRemoteConfig())
        Savings_RemoteConfigLoadedCompleted(platform::ConfigRequestStatus::Success);
}

void Intro::onDestroy() {
    Savings::RemoteConfigLoadedCompleted().unsubscribe(this);
}

void Intro::Savings_RemoteConfigLoadedCompleted(platform::ConfigRequestStatus status) {
    KelvoLogger::DebugLog("Intro Savings_RemoteConfigLoadedCompleted " +
                          std::to_string(engine().activeSceneIndex()));
    (void)status;
    Savings::RemoteConfigLoadedCompleted().unsubscribe(this);
    if (loadingCompleted)
        return;
    loadingCompleted = true;

    auto rewards = std::make_shared<RewardsConfiguration>(RewardsConfiguration::Load());
    GlobalConfig::RewardConfig(rewards);
    ADSManager* ads = ADSManager::Instance();
    if (rewards->ShowReward() && ads != nullptr) {
        RewardPayload today;
        if (const DailyReward* current = rewards->GetCurrentDailyReward())
            today = *current;
        ads->LoadRewardVideo(today, Savings::DoubledDailyReward_RewardPlacement());
    }

    // The purchase service's object: its component starts the in-app store.
    engine().create("Purchase").add<Purchase>();

    // Loaded again now that the remote list can apply: at the scene's start a first run has no
    // configuration in use yet, so the catalogue was the built-in table.
    const auto products =
        std::make_shared<melorix::ProductsConfiguration>(melorix::ProductsConfiguration::Load());
    GlobalConfig::ProductsConfiguration(products);
    if (const VantelProduct* claim = products->FirstWithAction(ProductAction::RewardVideo);
        claim != nullptr && ads != nullptr) {
        DailyReward coins;
        coins.Reward_Type = DailyReward::RewardType::ClaimCoins;
        coins.Value = truncatedCoins(claim->Value);
        ads->LoadRewardVideo(coins, Savings::ClaimMoney_RewardPlacement());
    }

    Vibration::Init();
    ChangeScene();
}

void Intro::goToLevel() {
    animCompleted = true;
    ChangeScene();
}

void Intro::ChangeScene() {
    if (!loadingCompleted || !animCompleted || menuRequested_)
        return;
    const auto catalogue = GlobalConfig::SceneConfig();
    for (const SceneConfiguration& scene : catalogue->Scenes) {
        if (scene.Scene_Type != SceneConfiguration::SceneType::Menu)
            continue;
        menuRequested_ = true;
        GlobalConfig::CurrentSceneID(scene.ID);
        engine().loadScene(scene.SceneIndex);
        return;
    }
    KelvoLogger::ErrorLog("Intro ChangeScene: the level catalogue has no menu scene");
}

}  // namespace melorix
