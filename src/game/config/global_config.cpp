/*
 * Holds the application's shared state in static members: three configurations loaded on first
 * read, and the ids of the scenes moved through. The getters for the configurations hand out
 * shared pointers, so a caller's object stays alive after a setter or Reset drops it here.
 * Changing the current scene also updates the history and the next id.
 */
#include "game/config/global_config.h"

#include <utility>

namespace melorix {

std::shared_ptr<SceneManager> GlobalConfig::_sceneConfig;
std::shared_ptr<RewardsConfiguration> GlobalConfig::_rewardConfig;
std::shared_ptr<melorix::ProductsConfiguration> GlobalConfig::_productsConfiguration;
std::vector<std::int32_t> GlobalConfig::_viewedScenesID;
std::int32_t GlobalConfig::_nextSceneID = 0;
std::int32_t GlobalConfig::_currentSceneID = 0;

std::shared_ptr<SceneManager> GlobalConfig::SceneConfig() {
    // The pointer is assigned only after Load returns, so if loading throws, the next read tries
    // again.
    if (!_sceneConfig)
        _sceneConfig = std::make_shared<SceneManager>(SceneManager::Load());
    return _sceneConfig;
}

void GlobalConfig::SceneConfig(std::shared_ptr<SceneManager> value) {
    // Passing null drops the shared object, and the next read loads a new one.
    _sceneConfig = std::move(value);
}

std::shared_ptr<RewardsConfiguration> GlobalConfig::RewardConfig() {
    if (!_rewardConfig)
        _rewardConfig = std::make_shared<RewardsConfiguration>(RewardsConfiguration::Load());
    return _rewardConfig;
}

void GlobalConfig::RewardConfig(std::shared_ptr<RewardsConfiguration> value) {
    _rewardConfig = std::move(value);
}

std::shared_ptr<melorix::ProductsConfiguration> GlobalConfig::ProductsConfiguration() {
    if (!_productsConfiguration)
        _productsConfiguration = std::make_shared<melorix::ProductsConfiguration>(
            melorix::ProductsConfiguration::Load());
    return _productsConfiguration;
}

void GlobalConfig::ProductsConfiguration(std::shared_ptr<melorix::ProductsConfiguration> value) {
    _productsConfiguration = std::move(value);
}

std::int32_t GlobalConfig::CurrentSceneID() {
    return _currentSceneID;
}

void GlobalConfig::CurrentSceneID(std::int32_t value) {
    // The old id must be recorded before it is overwritten. From a fresh start, setting 3 and then
    // 5 leaves the history as 0, 3 and PreviousSceneID() at 3. Setting the same id again records
    // it again.
    _viewedScenesID.push_back(_currentSceneID);
    _currentSceneID = value;
    _nextSceneID = -1;
}

std::int32_t GlobalConfig::PreviousSceneID() {
    return _viewedScenesID.empty() ? 0 : _viewedScenesID.back();
}

std::int32_t GlobalConfig::NextSceneID() {
    return _nextSceneID;
}
void GlobalConfig::NextSceneID(std::int32_t value) {
    _nextSceneID = value;
}

std::vector<std::int32_t>& GlobalConfig::ViewedScenesID() {
    return _viewedScenesID;
}

void GlobalConfig::Reset() {
    _sceneConfig.reset();
    _rewardConfig.reset();
    _productsConfiguration.reset();
    // The menu that listened to the shared rewards is gone with them.
    RewardsConfiguration::RewardSelected().clear();
    _viewedScenesID.clear();
    // The fresh state is 0, whereas a scene change leaves -1.
    _nextSceneID = 0;
    _currentSceneID = 0;
}

}  // namespace melorix
