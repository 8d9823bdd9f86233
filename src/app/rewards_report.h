#pragma once
// The daily-reward calendar as `melorix rewards` prints it: today, the two access dates, and
// each reward's day and claim, in words or as JSON.

#include <nlohmann/json.hpp>
#include <string>

#include "game/menus/rewards_configuration.h"

namespace app {

// "claimed", "due" (today's, not claimed), "missed" (its day has passed) or "upcoming".
std::string rewardStatus(const melorix::RewardsConfiguration& config,
                         const melorix::DailyReward& reward);

// Lines for people, each ending in a newline.
std::string rewardsReportText(melorix::RewardsConfiguration& config);
// The same facts for programs; dates as "YYYY-MM-DD hh:mm:ss" texts, none as null.
nlohmann::ordered_json rewardsReportJson(melorix::RewardsConfiguration& config);

}  // namespace app
