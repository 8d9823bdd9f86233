#pragma once
// The content of the menu's daily-reward panel: RewardsManager with its seven cards, the card
// template and the double button. The menu builds the panel itself (its frame, title, gradient
// and show/hide clips) and hides and shows it; this fills it.

#include "engine/engine.h"

namespace melorix::scenes {

// Button names, stable for tests, the autoplay bot and --click-button NAME@FRAME.
namespace daily_buttons {
inline constexpr const char* kDouble = "btnDoubleReward";
// A card is "btnRewardDay_" followed by the Order of the reward it shows.
inline constexpr const char* kCardPrefix = "btnRewardDay_";
}  // namespace daily_buttons

// Fills `panel` (an interface element, inactive until the menu shows it) with the cards' grid,
// the card template and the double button, and adds RewardsManager to it. `gmObject` is the
// menu's level-controller object.
void fillDailyRewardPanel(engine::Object& panel, engine::Object& gmObject);

}  // namespace melorix::scenes
