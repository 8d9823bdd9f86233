/*
 * Turns a reward and its type into short text for logs and analytics; ID 3, Order 2, Coins and
 * Value 50 read "3 2 Coins 50".
 */
#include "game/menus/daily_reward.h"

namespace melorix {

std::string_view rewardTypeName(DailyReward::RewardType type) {
    switch (type) {
        case DailyReward::RewardType::Coins:
            return "Coins";
        case DailyReward::RewardType::UnlockNextLevel:
            return "UnlockNextLevel";
        case DailyReward::RewardType::ExternalReward:
            return "ExternalReward";
        case DailyReward::RewardType::ClaimCoins:
            return "ClaimCoins";
    }
    // Reached when a number cast to RewardType matches no enumerator, such as 7.
    return "Unknown";
}

std::string DailyReward::ToString() const {
    return std::to_string(ID) + " " + std::to_string(Order) + " " +
           std::string(rewardTypeName(Reward_Type)) + " " + std::to_string(Value);
}

}  // namespace melorix
