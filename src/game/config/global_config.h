#pragma once
// What the whole application shares while it runs: the loaded level catalogue and the scene
// navigation state. Main thread only; nothing here is stored.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/config/scene_manager.h"
#include "game/menus/rewards_configuration.h"
#include "game/store/products_configuration.h"

namespace melorix {

class GlobalConfig {
  public:
    // The shared catalogue, loaded by SceneManager::Load() on the first read.
    static std::shared_ptr<SceneManager> SceneConfig();
    static void SceneConfig(std::shared_ptr<SceneManager> value);

    // The shared daily rewards, loaded by RewardsConfiguration::Load() on the first read (the
    // start-up scene loads them again once the remote configuration has answered).
    static std::shared_ptr<RewardsConfiguration> RewardConfig();
    static void RewardConfig(std::shared_ptr<RewardsConfiguration> value);
    // The shared product catalogue, loaded by ProductsConfiguration::Load() on the first read.
    static std::shared_ptr<melorix::ProductsConfiguration> ProductsConfiguration();
    static void ProductsConfiguration(std::shared_ptr<melorix::ProductsConfiguration> value);

    static std::int32_t CurrentSceneID();
    // Appends the old id to ViewedScenesID, stores the new one and sets NextSceneID to -1.
    static void CurrentSceneID(std::int32_t value);
    // The last viewed scene id, or 0 when none has been left yet.
    static std::int32_t PreviousSceneID();
    static std::int32_t NextSceneID();
    static void NextSceneID(std::int32_t value);
    // Ids of the scenes left so far, oldest first.
    static std::vector<std::int32_t>& ViewedScenesID();

    // Back to the state of a fresh process (tests, maintenance commands).
    static void Reset();

  private:
    static std::shared_ptr<SceneManager> _sceneConfig;
    static std::shared_ptr<RewardsConfiguration> _rewardConfig;
    static std::shared_ptr<melorix::ProductsConfiguration> _productsConfiguration;
    static std::vector<std::int32_t> _viewedScenesID;
    static std::int32_t _nextSceneID;
    static std::int32_t _currentSceneID;
};

}  // namespace melorix
