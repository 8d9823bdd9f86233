#pragma once
// One reward of the daily calendar; the same record carries a rewarded video's reward and the
// analytics events that report it.

#include <cstdint>
#include <string>
#include <string_view>

namespace melorix {

struct DailyReward {
    enum class RewardType : std::int32_t {
        Coins = 0,
        UnlockNextLevel = 1,
        ExternalReward = 2,
        ClaimCoins = 3,
    };

    std::int32_t ID = 0;
    std::int32_t Order = 0;
    RewardType Reward_Type = RewardType::Coins;
    std::int32_t Value = 0;
    std::string ExternalConfig;
    std::string RewardImage;
    std::int64_t RewardSpecificDate = 0;  // ticks of a calendar date; 0 = none
    std::string Title;

    // "ID Order Type Value", for log lines.
    std::string ToString() const;

    friend bool operator==(const DailyReward&, const DailyReward&) = default;
};

// "Coins", "UnlockNextLevel", "ExternalReward", "ClaimCoins".
std::string_view rewardTypeName(DailyReward::RewardType type);

}  // namespace melorix
