#pragma once
// The desktop store's confirmation, drawn on the overlay layer above every game canvas: the
// question ("Buy Bag of coins for 2.45 EUR?") with a Buy and a Cancel button. It is modal
// while open, so the game under it hears nothing. Escape answers Cancel. Main thread only.

#include <functional>
#include <string>

#include "engine/engine.h"
#include "platform/local/overlay.h"

namespace platform::local {

// Names of the screen's pieces, for tests and scripted clicks.
inline constexpr const char* kStoreConfirmation = "StoreConfirmation";
inline constexpr const char* kStoreQuestion = "StoreQuestion";
inline constexpr const char* kStoreBuyButton = "StoreBuy";
inline constexpr const char* kStoreCancelButton = "StoreCancel";

// "Buy Bag of coins for 2.45 EUR?"
std::string purchaseQuestion(const std::string& title, const std::string& price,
                             const std::string& currency);

// Opens the confirmation. `answered` runs once, with true for Buy, when the player answers; it
// does not run when the panel is closed or dropped unanswered.
OverlayPanel openPurchaseConfirmation(engine::Engine& engine, const std::string& question,
                                      std::function<void(bool buy)> answered);

}  // namespace platform::local
