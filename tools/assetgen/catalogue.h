#pragma once
// The table of every picture the game names: resource path, size, what it shows.

#include <span>
#include <string_view>

#include "palette.h"

namespace assetgen {

// What a picture shows, and so which drawing makes it.
enum class AssetKind {
    LevelButton,       // menu button of a playable level
    LockedButton,      // menu button of a level still to buy
    UnlockedCard,      // daily-reward picture of a level that the reward unlocks
    LevelTitle,        // the level's name as a title banner
    LevelBackground,   // full-screen background of a level
    MenuBackground,    // full-screen background outside the levels
    GameOverlay,       // see-through full-screen background laid over the game
    Panel,             // dialog background
    CoinReward,        // one coin
    CoinHeapReward,    // stacks of coins
    ChestReward,       // a treasure chest
    NoAdsProduct,      // shop button: remove the ads
    CoinProduct,       // shop button: a pack of coins
    SpecialOffer,      // special-offer button with its text in the picture
    ClaimProduct,      // free coins for watching a video, text in the picture
    MinigameNote,      // the round note of the minigames, white to be tinted
    MinigamePlatform,  // the bar the falling notes rest on, white to be tinted
    ColourSymbol,      // a colour's symbol (the path names which), white to be tinted
};

// One picture: written to OUTDIR/<path>.png at width × height.
struct AssetEntry {
    std::string_view path;
    int width;
    int height;
    AssetKind kind;
    Level level = Level::None;
    int amount = 0;  // coins shown, for coin products and offers
};

std::span<const AssetEntry> assetCatalogue();

}  // namespace assetgen
