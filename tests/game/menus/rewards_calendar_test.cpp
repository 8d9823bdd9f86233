// The daily-reward calendar walked day by day on the bound clock: which reward is offered,
// when the calendar starts again, and what is stored.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/menus/rewards_configuration.h"
#include "rewards_fixture.h"

namespace {

using melorix::DailyReward;
using melorix::RewardsConfiguration;
using rewardstest::kDay0;
using rewardstest::RewardsTest;

// The ID of today's reward, or 0 when none is offered.
int currentID(const RewardsConfiguration& config) {
    const DailyReward* reward = config.GetCurrentDailyReward();
    return reward != nullptr ? reward->ID : 0;
}

TEST_F(RewardsTest, FirstRunOffersNothingAndStoresTodayAsFirstAndLastAccess) {
    RewardsConfiguration config = load();
    EXPECT_FALSE(config.ShowReward());
    EXPECT_EQ(config.GetCurrentDailyReward(), nullptr);
    EXPECT_EQ(stored()["FirstAccessUTC"], midnightTicks(0));
    EXPECT_EQ(stored()["LastAccessUTC"], midnightTicks(0));
    EXPECT_EQ(config.CompareDate().Ticks, midnightTicks(0));
}

TEST_F(RewardsTest, EachDayOffersTheNextRewardOnceItIsClaimed) {
    load();
    for (int day = 1; day <= 7; ++day) {
        onDay(day);
        RewardsConfiguration config = load();
        ASSERT_TRUE(config.ShowReward()) << "day " << day;
        ASSERT_EQ(currentID(config), day) << "day " << day;
        config.Complete(*config.GetCurrentDailyReward());
        EXPECT_TRUE(config.GetStatsByRewardID(day)->Rewarded());
        EXPECT_EQ(config.GetStatsByRewardID(day)->LastRewardCompleted(), kDay0.AddDays(day));
        // Claimed: the panel is not offered again that day.
        EXPECT_FALSE(config.ShowReward()) << "day " << day;
        if (day < 7) {
            EXPECT_FALSE(load().ShowReward()) << "day " << day;
        }
    }
    // All seven claimed: the next run, that same day, starts a new calendar whose first reward
    // is tomorrow's.
    RewardsConfiguration config = load();
    EXPECT_EQ(config.FirstAccessUTC, midnightTicks(7));
    EXPECT_FALSE(config.ShowReward());
    EXPECT_FALSE(config.GetStatsByRewardID(7)->Rewarded());
    onDay(8);
    EXPECT_EQ(currentID(load()), 1);
}

}  // namespace
