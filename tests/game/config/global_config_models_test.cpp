// The shared daily rewards and product catalogue of GlobalConfig: loaded on the first read,
// kept until replaced, forgotten by Reset().

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "game/config/global_config.h"
#include "savings_fixture.h"

namespace {

using configtest::SavingsTest;
using melorix::GlobalConfig;
using melorix::ProductsConfiguration;
using melorix::RewardsConfiguration;
using melorix::Savings;

TEST_F(SavingsTest, TheSharedRewardsLoadOnceAndAreForgottenByReset) {
    const auto first = GlobalConfig::RewardConfig();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->DailyRewards.size(), 7u);
    EXPECT_FALSE(Savings::RewardsConfiguration().empty()) << "the first load starts a calendar";
    EXPECT_EQ(GlobalConfig::RewardConfig(), first);

    auto replacement = std::make_shared<RewardsConfiguration>();
    replacement->ShowAlways = true;
    GlobalConfig::RewardConfig(replacement);
    EXPECT_EQ(GlobalConfig::RewardConfig(), replacement);

    GlobalConfig::Reset();
    const auto fresh = GlobalConfig::RewardConfig();
    EXPECT_NE(fresh, replacement);
    EXPECT_FALSE(fresh->ShowAlways);
}

TEST_F(SavingsTest, TheSharedCatalogueLoadsOnceAndIsForgottenByReset) {
    const auto first = GlobalConfig::ProductsConfiguration();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Products.size(), 8u);
    EXPECT_EQ(GlobalConfig::ProductsConfiguration(), first);

    // Loaded again after a reset, with what applies then.
    Savings::ADSEnabled(false);
    EXPECT_EQ(GlobalConfig::ProductsConfiguration()->Products.size(), 8u);
    GlobalConfig::Reset();
    EXPECT_EQ(GlobalConfig::ProductsConfiguration()->Products.size(), 7u);

    auto empty = std::make_shared<ProductsConfiguration>();
    GlobalConfig::ProductsConfiguration(empty);
    EXPECT_EQ(GlobalConfig::ProductsConfiguration(), empty);
}

// A menu that was listening is gone after a reset: the next one can subscribe.
TEST_F(SavingsTest, ResetForgetsTheRewardSelectedSubscriber) {
    const int oldMenu = 0, newMenu = 0;
    int heard = 0;
    ASSERT_TRUE(RewardsConfiguration::RewardSelected().subscribe(&oldMenu, [](const auto&) {}));
    GlobalConfig::Reset();
    EXPECT_TRUE(RewardsConfiguration::RewardSelected().subscribe(
        &newMenu, [&heard](const auto&) { ++heard; }));
    GlobalConfig::RewardConfig()->Complete(std::nullopt);
    EXPECT_EQ(heard, 1);
    RewardsConfiguration::RewardSelected().unsubscribe(&newMenu);
}

}  // namespace
