#pragma once
// Settings of the desktop house-ad network: how each ad unit behaves. One JSON object maps ad
// unit names to entries; the entry named "default" serves every unit without one of its own,
// and fields an entry leaves out come from the default entry. One field of the network as a
// whole stands beside the entries:
//
//   { "minSecondsBetween": 120,
//     "default": { "fill": 1.0, "latencyMs": 800, "failureMessage": "No fill",
//                  "showSeconds": 5, "rewardType": "coins", "rewardAmount": 1 },
//     "Rewarded_Level": { "fill": 0.5, "latencyMs": 1500 } }
//
// minSecondsBetween: the frequency cap, the least time (0–86400 s of unscaled game time) from
// one interstitial shown to the next, whichever units they belong to; an interstitial load
// inside it fails with "frequency capped", and a loaded one cannot be shown until it is over.
// Rewarded ads, which the player asks for, are never capped and do not count.
//
// fill: the chance (0–1) that a request is filled; latencyMs: how long a request takes before
// it answers (0–600000); failureMessage: what an unfilled request reports; showSeconds: how
// long a full-window ad plays (a rewarded ad's countdown; headless, how long any overlay stays
// up) (0–3600); rewardType / rewardAmount: what a rewarded ad pays.
//
// A file that cannot be read, is larger than kMaxHouseAdConfigBytes, is not JSON, nests deeper
// than a settings file can, or holds a wrong field gets one error line and the built-in
// settings; nothing of it is used.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::local {

struct HouseAdUnit {
    double fill = 1.0;
    int latencyMs = 800;
    std::string failureMessage = "No fill";
    double showSeconds = 5.0;
    std::string rewardType = "coins";
    double rewardAmount = 1.0;
    friend bool operator==(const HouseAdUnit&, const HouseAdUnit&) = default;
};

inline constexpr double kDefaultMinSecondsBetween = 120.0;

struct HouseAdConfig {
    double minSecondsBetween = kDefaultMinSecondsBetween;
    HouseAdUnit defaults;
    std::map<std::string, HouseAdUnit, std::less<>> units;

    // The unit's own entry, else the default entry.
    const HouseAdUnit& unit(std::string_view adUnit) const;
};

inline constexpr std::size_t kMaxHouseAdConfigBytes = 256 * 1024;

// Reads settings text; `where` names its source in the error line.
HouseAdConfig parseHouseAdConfig(std::string_view text, const std::string& where);
// Reads a settings file (see above for what a bad one gives).
HouseAdConfig loadHouseAdConfig(const std::filesystem::path& file);

// Which settings file a run uses: the command line's, else $MELORIX_ADS_CONFIG, else the
// bundled assets/ads.json.
std::filesystem::path houseAdConfigFile(const std::optional<std::string>& option);

}  // namespace platform::local
