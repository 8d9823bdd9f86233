// The remote configuration bundled with the game runs ads out of the box: the AdMob connector,
// a placement for every use, and for every level the same banner whether it is looked up by
// the level's catalogue id (when the level loads it) or by its build index (when the level
// shows or hides it).

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/ads/ads_fixture.h"
#include "game/config/scene_manager.h"

namespace adstest {
namespace {

using melorix::Savings;

nlohmann::json bundledConfig() {
    const auto file = std::filesystem::path(MELORIX_BINARY).parent_path().parent_path() / "assets" /
                      "remote-config.json";
    std::ifstream in(file);
    EXPECT_TRUE(in.good()) << file;
    return nlohmann::json::parse(in);
}

class BundledAdsConfig : public AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        configure(bundledConfig());
    }
};

TEST_F(BundledAdsConfig, NamesTheAdMobConnectorAndAPlacementForEveryUse) {
    EXPECT_EQ(Savings::ADS_Integration(), "AdMob");
    EXPECT_FALSE(Savings::FreezeAppOnNetworkError());
    for (const std::string& placement :
         {Savings::InterstitialPlacement(), Savings::InterstitialMinigamePlacement(),
          Savings::RewardPlacement(), Savings::DoubledDailyReward_RewardPlacement(),
          Savings::ClaimMoney_RewardPlacement()})
        EXPECT_TRUE(placement.starts_with("house-")) << placement;
    EXPECT_FALSE(Savings::GetBannerPlacement(kMenuScene).empty());
}

TEST_F(BundledAdsConfig, GivesEveryLevelOneBannerByIdAndByBuildIndex) {
    const auto catalogue = melorix::SceneManager::Load();
    int levels = 0;
    for (const auto& scene : catalogue.Scenes) {
        if (scene.Scene_Type != melorix::SceneConfiguration::SceneType::Level)
            continue;
        ++levels;
        const std::string loaded = Savings::GetBannerPlacement(scene.ID);
        EXPECT_FALSE(loaded.empty()) << scene.Title;
        EXPECT_EQ(Savings::GetBannerPlacement(scene.SceneIndex), loaded) << scene.Title;
        EXPECT_EQ(Savings::GetBannerSize(scene.ID), "BANNER") << scene.Title;
        EXPECT_EQ(Savings::GetBannerPosition(scene.ID), 1) << scene.Title;
    }
    EXPECT_EQ(levels, 8);
}

TEST_F(BundledAdsConfig, LetsALevelShowTheBannerItLoaded) {
    // Rock: catalogue id 3, build index 2.
    engine_->registerScene(2, "rock", [](engine::Engine&) {});
    engine_->loadScene(2);
    engine_->step();

    EXPECT_TRUE(manager().LoadBanner(3));
    manager().ShowBanner();

    const auto banner = sdk_.latest(Kind::Banner, Savings::GetBannerPlacement(3));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->shows, 1);
}

}  // namespace
}  // namespace adstest
