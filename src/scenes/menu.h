#pragma once
// Scene 1, the level-select menu.
//
// What it holds (names are the scene's object names):
// - Canvas "Backdrop" behind everything: "Img 1", the menu's picture (the level controller sets
//   it to "backgrounds/sfondo").
// - "gm_maneger" (Gm_Maneger, tag "gm_maneger": the back key, the settings toggles, the payment
//   of rewarded videos), "sound_manager" (AudioManeger with the standard sound table), and a
//   "back_ground_music" player when none is kept from the start-up scene.
// - Canvas "Canvas": the wallet (coin icon and "wallet_txt"), the leaderboard and achievements
//   buttons, the level grid "ParentPanel" (NuovoLevelManager fills it with one "btn"+Title per
//   level), the shop and free-coins buttons, the three settings toggles and, with the developer's
//   menu only, the maintenance buttons; "level_manager" carries NuovoLevelManager.
// - The panels, each a dimmed full-screen backdrop whose first child "Dialog" is the panel
//   itself (an image with a gradient; its first child the title, its second the message). A
//   panel is shown by activating it: the backdrop fades in and the dialog scales up, on unscaled
//   time. In drawing order: "DailyRewardPanel", "SpecialOfferPanel", "PurchasePanel",
//   "AreYouSureYouWantBuyPanel", "NoMoneyPanel", "NoNetworkPanel", "SurePanelQuit".
//
// The daily-reward panel's content (cards and double button) is filled in by
// fillDailyRewardPanel (menu_daily_panel.h) on its "Dialog".

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace melorix::scenes {

inline constexpr int kMenuScene = 1;

// Button and panel names, stable for tests, the autoplay bot and --click-button NAME@FRAME.
namespace menu_buttons {
// A level's button is "btn" followed by its catalogue Title ("btnRock").
inline constexpr std::string_view kLevelPrefix = "btn";
inline constexpr std::string_view kShop = "btnShop";
inline constexpr std::string_view kCoins = "btnCoins";
inline constexpr std::string_view kLeaderboard = "btnLeaderboard";
inline constexpr std::string_view kAchievements = "btnAchievements";
inline constexpr std::string_view kMusic = "music btn";
inline constexpr std::string_view kSound = "sound btn";
inline constexpr std::string_view kVibrate = "vibrator btn";
inline constexpr std::string_view kYesPurchase = "btnYesPurchase";
inline constexpr std::string_view kNoPurchase = "btnNoPurchase";
inline constexpr std::string_view kNoMoneyShop = "btnNoMoneyShop";
inline constexpr std::string_view kNoMoneyClose = "btnNoMoneyClose";
inline constexpr std::string_view kPurchaseExit = "btnPurchaseExit";
inline constexpr std::string_view kSpecialOfferExit = "btnSpecialOfferExit";
inline constexpr std::string_view kDailyClose = "btnDailyClose";
inline constexpr std::string_view kNetworkRetry = "btnNetworkRetry";
inline constexpr std::string_view kQuitYes = "btnQuitYes";
inline constexpr std::string_view kQuitNo = "btnQuitNo";
// The developer's menu only (--dev-menu).
inline constexpr std::string_view kLevelLock = "btnLevelLock";
inline constexpr std::string_view kResetWallet = "btnResetWallet";
inline constexpr std::string_view kAddTenCoins = "btnAddTenCoins";
}  // namespace menu_buttons

struct MenuOptions {
    // Shows the maintenance buttons (lock the levels, empty the wallet, ten coins more).
    bool devMenu = false;
};

// Registers scene 1.
void registerMenu(engine::Engine& engine, MenuOptions options = {});
// Builds the menu into the engine (the scene builder of scene 1).
void buildMenu(engine::Engine& engine, const MenuOptions& options);

// What a menu run reports when it ends (the headless summary): "wallet", "levelButtons",
// "lockedLevels" (buttons showing a locked level), "selectedLevel" (the catalogue id the buy
// confirmation is about, 0 for none), "devMenu" (1 when the maintenance buttons are there), and
// one 0/1 field per panel: "buyPanel", "noMoneyPanel", "shopPanel", "specialOfferPanel",
// "dailyPanel", "noNetworkPanel", "quitPanel". Empty when the scene has no menu.
std::vector<std::pair<std::string, std::int64_t>> menuSummary(const engine::Engine& engine);

}  // namespace melorix::scenes
