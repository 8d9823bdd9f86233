#pragma once
// Settings of the desktop in-app purchase store, one JSON object:
//
//   { "currency": "EUR", "refuse": ["coins_500"] }
//
// currency: the ISO 4217 code every price is given in (three capital letters); refuse: the
// identifiers of products whose purchases the store declines (PaymentDeclined), so that the
// game's failure paths can be tried. Both may be left out.
//
// A file that cannot be read, is larger than kMaxStoreSettingsBytes, is not JSON, nests deeper
// than a settings file can, or holds a wrong field gets one error line and the built-in
// settings (EUR, nothing refused); nothing of it is used.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace platform::local {

struct StoreSettings {
    std::string currency = "EUR";
    std::set<std::string, std::less<>> refused;
    friend bool operator==(const StoreSettings&, const StoreSettings&) = default;
};

inline constexpr std::size_t kMaxStoreSettingsBytes = 64 * 1024;

// Reads settings text; `where` names its source in the error line.
StoreSettings parseStoreSettings(std::string_view text, const std::string& where);
// Reads a settings file (see above for what a bad one gives).
StoreSettings loadStoreSettings(const std::filesystem::path& file);

// Which settings file a run uses: the command line's, else $MELORIX_STORE_CONFIG, else the
// bundled assets/store.json.
std::filesystem::path storeSettingsFile(const std::optional<std::string>& option);

// How a run answers the store's confirmation by itself: $MELORIX_STORE_AUTOCONFIRM "1", "true",
// "yes" or "on" (any case) buys, "cancel" cancels; anything else, or nothing, waits for the
// player.
enum class StoreAutoAnswer { None, Buy, Cancel };
StoreAutoAnswer storeAutoAnswerSetting();

}  // namespace platform::local
