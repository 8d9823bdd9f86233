#pragma once
// What the house-ad network draws on the overlay layer: banner strips and the full-window
// interstitial and rewarded screens. The art is the game's own generated level art: each ad
// advertises one of the eight levels. Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "engine/ui.h"
#include "platform/ad_sdk.h"
#include "platform/local/overlay.h"

namespace platform::local {

// Banner sizes are in points of a phone screen; the reference canvas is a 360 × 640-point
// phone drawn at 3 canvas pixels per point (1080 × 1920).
inline constexpr float kCanvasPixelsPerPoint = 3.0f;

// The banner's rectangle on the canvas for a size and a position code (0 top, 1 bottom,
// 2 top-left, 3 top-right, 4 bottom-left, 5 bottom-right, 6 centre; any other code: top).
// Banner 320 × 50 and medium rectangle 300 × 250 points are scaled as they are; a smart banner
// is the full width and 50 points tall; a leaderboard (728 × 90 points) is wider than the
// phone, so it is shrunk, keeping its shape, to the canvas width.
engine::ui::Rect bannerRect(AdSize size, int position);

// The level an ad advertises: 0–7, the eight genres.
inline constexpr int kAdvertisedLevels = 8;
// "rock", "pop", …: the genre's art is "backgrounds/<genre>_sfondo" and "titles/<genre>_level".
std::string advertisedGenre(int level);
// The level a scene plays, by its name ("Rock", "Disco80": the genre it begins with, in any
// case), or -1 for a scene that plays none (the menu).
int advertisedLevelOf(std::string_view sceneName);

// The banner strip of one banner view.
OverlayPanel openBanner(engine::Engine& engine, engine::ui::Rect placement, int level);

// The time between a full-window interstitial opening and its close button (or Escape)
// working, in unscaled seconds.
inline constexpr double kInterstitialCloseDelay = 3.0;

// A full-window ad on screen. Its close button answers after the close delay for an
// interstitial, at once for a rewarded ad (closing before the countdown ends earns nothing);
// Escape does what the close button does. A rewarded ad earns its reward when its countdown of
// showSeconds ends and then closes. With closeBySelf (headless runs) every screen closes by
// itself after showSeconds. `finished` runs once, with whether the reward was earned.
struct AdScreenSettings {
    enum class Kind { Interstitial, Rewarded };
    Kind kind = Kind::Interstitial;
    double showSeconds = 5.0;
    bool closeBySelf = false;
    int level = 0;
    std::function<void(bool earned)> finished;
};
OverlayPanel openAdScreen(engine::Engine& engine, AdScreenSettings settings);

// Names of the screens' pieces, for tests and scripted clicks.
inline constexpr const char* kAdCloseButton = "HouseAdClose";
inline constexpr const char* kAdCountdown = "HouseAdCountdown";

}  // namespace platform::local
