/*
 * Lists the pictures to be generated as a table built at compile time, with one row for each file.
 * A row joins the output path to a pixel size, a kind that selects the drawing routine, and a
 * level or coin amount where that routine needs one. The generator reaches the table through a
 * read-only span, draws and saves the rows in parallel by index, then walks them again in order to
 * write the manifest. Rows therefore must not depend on one another, and no two may share a path,
 * or two workers could write the same file at once.
 */
#include "catalogue.h"

#include <array>

namespace assetgen {

namespace {

using K = AssetKind;
using L = Level;

// Sizes here are whole pixels and become the canvas size directly. The width of 1080 is also the
// one for which a motif scale of 1 is meant, so changing it alters how dense the decoration looks
// on backgrounds.
constexpr int kScreenW = 1080, kScreenH = 1920;
// Shared by playable buttons, locked buttons and the shop's products, so a change here resizes all
// three groups.
constexpr int kButtonW = 800, kButtonH = 200;
// Shared by the unlocked-level cards and the daily reward pictures, which keeps both groups the
// same size.
constexpr int kCardW = 250, kCardH = 300;

// The element type and count are deduced from the rows, which is why each one spells out
// AssetEntry: a bare brace list would not deduce. Paths carry no extension, since the writer
// appends .png, and their letter case goes into the file name unchanged. The path also seeds the
// random generator, so renaming a row can change its scattered decoration as well as its file. A
// row that omits the last fields gets Level::None and 0 coins. The amount is not read from the
// path: purchase/coins_500 passes 500 because the row says so, and both must be edited together.
constexpr std::array kCatalogue{
    AssetEntry{"buttons/rock_button", kButtonW, kButtonH, K::LevelButton, L::Rock},
    AssetEntry{"buttons/pop_button", kButtonW, kButtonH, K::LevelButton, L::Pop},
    AssetEntry{"buttons/reggae_button", kButtonW, kButtonH, K::LevelButton, L::Reggae},
    AssetEntry{"buttons/classical_button", kButtonW, kButtonH, K::LevelButton, L::Classica},
    AssetEntry{"buttons/disco_button", kButtonW, kButtonH, K::LevelButton, L::Disco80},
    AssetEntry{"buttons/trap_button", kButtonW, kButtonH, K::LevelButton, L::Trap},
    AssetEntry{"buttons/electro_button", kButtonW, kButtonH, K::LevelButton, L::Electro},
    AssetEntry{"buttons/metal_button", kButtonW, kButtonH, K::LevelButton, L::Metal},

    AssetEntry{"buttons/Blocked/rock_ButtonLocked", kButtonW, kButtonH, K::LockedButton, L::Rock},
    AssetEntry{"buttons/Blocked/Pop_ButtonLocked", kButtonW, kButtonH, K::LockedButton, L::Pop},
    AssetEntry{"buttons/Blocked/Reggae_ButtonLocked", kButtonW, kButtonH, K::LockedButton,
               L::Reggae},
    AssetEntry{"buttons/Blocked/classical_ButtonLocked", kButtonW, kButtonH, K::LockedButton,
               L::Classica},
    AssetEntry{"buttons/Blocked/Disco_ButtonLocked", kButtonW, kButtonH, K::LockedButton,
               L::Disco80},
    AssetEntry{"buttons/Blocked/Trap_ButtonLocked", kButtonW, kButtonH, K::LockedButton, L::Trap},
    AssetEntry{"buttons/Blocked/Electro_ButtonLocked", kButtonW, kButtonH, K::LockedButton,
               L::Electro},
    AssetEntry{"buttons/Blocked/Metal_ButtonLocked", kButtonW, kButtonH, K::LockedButton, L::Metal},

    // Rock has no picture of this kind: its catalogue row names the Pop one.
    AssetEntry{"buttons/unlocked/Pop_ButtonUnlocked", kCardW, kCardH, K::UnlockedCard, L::Pop},
    AssetEntry{"buttons/unlocked/Reggae_ButtonUnlocked", kCardW, kCardH, K::UnlockedCard,
               L::Reggae},
    AssetEntry{"buttons/unlocked/Classical_ButtonUnlocked", kCardW, kCardH, K::UnlockedCard,
               L::Classica},
    AssetEntry{"buttons/unlocked/Disco_ButtonUnlocked", kCardW, kCardH, K::UnlockedCard,
               L::Disco80},
    AssetEntry{"buttons/unlocked/Trap_ButtonUnlocked", kCardW, kCardH, K::UnlockedCard, L::Trap},
    AssetEntry{"buttons/unlocked/Electro_ButtonUnlocked", kCardW, kCardH, K::UnlockedCard,
               L::Electro},
    AssetEntry{"buttons/unlocked/Metal_ButtonUnlocked", kCardW, kCardH, K::UnlockedCard, L::Metal},

    AssetEntry{"titles/rock_level", 900, 300, K::LevelTitle, L::Rock},
    AssetEntry{"titles/pop_level", 900, 300, K::LevelTitle, L::Pop},
    AssetEntry{"titles/reggae_level", 900, 300, K::LevelTitle, L::Reggae},
    AssetEntry{"titles/classical_level", 900, 300, K::LevelTitle, L::Classica},
    AssetEntry{"titles/disco_level", 900, 300, K::LevelTitle, L::Disco80},
    AssetEntry{"titles/trap_level", 900, 300, K::LevelTitle, L::Trap},
    AssetEntry{"titles/electro_level", 900, 300, K::LevelTitle, L::Electro},
    AssetEntry{"titles/metal_level", 900, 300, K::LevelTitle, L::Metal},

    AssetEntry{"backgrounds/rock_sfondo", kScreenW, kScreenH, K::LevelBackground, L::Rock},
    AssetEntry{"backgrounds/pop_sfondo", kScreenW, kScreenH, K::LevelBackground, L::Pop},
    AssetEntry{"backgrounds/reggae_sfondo", kScreenW, kScreenH, K::LevelBackground, L::Reggae},
    AssetEntry{"backgrounds/classical_sfondo", kScreenW, kScreenH, K::LevelBackground, L::Classica},
    AssetEntry{"backgrounds/disco_sfondo", kScreenW, kScreenH, K::LevelBackground, L::Disco80},
    AssetEntry{"backgrounds/trap_sfondo", kScreenW, kScreenH, K::LevelBackground, L::Trap},
    AssetEntry{"backgrounds/electro_sfondo", kScreenW, kScreenH, K::LevelBackground, L::Electro},
    AssetEntry{"backgrounds/metal_sfondo", kScreenW, kScreenH, K::LevelBackground, L::Metal},
    AssetEntry{"backgrounds/sfondo", kScreenW, kScreenH, K::MenuBackground},
    AssetEntry{"backgrounds/sfondo_gm_transp", kScreenW, kScreenH, K::GameOverlay},

    AssetEntry{"panel", 900, 1200, K::Panel},

    AssetEntry{"rewards/moneta", kCardW, kCardH, K::CoinReward},
    AssetEntry{"rewards/mucchiomonete", kCardW, kCardH, K::CoinHeapReward},
    AssetEntry{"rewards/tesoro", kCardW, kCardH, K::ChestReward},

    AssetEntry{"purchase/noads", kButtonW, kButtonH, K::NoAdsProduct},
    AssetEntry{"purchase/coins_100", kButtonW, kButtonH, K::CoinProduct, L::None, 100},
    AssetEntry{"purchase/coins_500", kButtonW, kButtonH, K::CoinProduct, L::None, 500},
    AssetEntry{"purchase/coins_1000", kButtonW, kButtonH, K::CoinProduct, L::None, 1000},
    AssetEntry{"purchase/coins_5000", kButtonW, kButtonH, K::CoinProduct, L::None, 5000},
    AssetEntry{"purchase/coins_10000", kButtonW, kButtonH, K::CoinProduct, L::None, 10000},
    AssetEntry{"purchase/specialoffer", kButtonW, kButtonH, K::SpecialOffer, L::None, 400},
    AssetEntry{"purchase/50claim", kButtonW, kButtonH, K::ClaimProduct, L::None, 50},

    AssetEntry{"minigame/note", 256, 256, K::MinigameNote},
    AssetEntry{"minigame/platform", 512, 64, K::MinigamePlatform},

    AssetEntry{"symbols/circle", 128, 128, K::ColourSymbol},
    AssetEntry{"symbols/triangle", 128, 128, K::ColourSymbol},
    AssetEntry{"symbols/square", 128, 128, K::ColourSymbol},
    AssetEntry{"symbols/diamond", 128, 128, K::ColourSymbol},
    AssetEntry{"symbols/star", 128, 128, K::ColourSymbol},
    AssetEntry{"symbols/cross", 128, 128, K::ColourSymbol},
};

}  // namespace

// The span refers to the constant table without copying it. The table and the string literals
// behind its paths live as long as the program, so callers may keep the span or any path from it.
std::span<const AssetEntry> assetCatalogue() {
    return kCatalogue;
}

}  // namespace assetgen
