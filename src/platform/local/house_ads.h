#pragma once
// The desktop ad network: house ads for the game's own levels, served from a settings file
// (see house_ad_config.h) and shown on the overlay layer. It keeps the promises of ad_sdk.h.
//
// Threads. Notifications are raised on the network's own worker thread, never inside a call the
// game made and never with a lock of the network held, so a handler may call back into the
// network or drop its ad object. Each notification holds the ad object alive only while its
// handler runs; once the game has let go of an object, nothing more is raised for it and its
// overlay closes. Calls of the game may come from any thread (the connector reloads from inside
// a handler).
//
// The screen. Overlays are opened and closed on the main thread by frame(), which a small
// driver on a kept object calls once per frame once attach() has run. show() from any thread
// only asks; the overlay opens at the next frame(), and "opening" follows it.
//
// Two clocks:
//   real time (a window run): a request answers on the worker after its latency in
//     milliseconds of wall time, whatever the main thread does; the main thread never waits.
//   frames (deterministic, headless runs): a latency counts whole frames of unscaled time
//     (ceil(ms × 60 / 1000)) from the last frame() call. At its fixed point in the frame,
//     frame() hands every notification that is due to the worker as one batch, in the order
//     they fell due, and waits for that batch to finish. Handlers that post work to the main
//     thread therefore post it at the same point of the same frame every run. A handler must
//     not wait for the main thread.
// Fill draws come from the network's own generator, seeded from the run's seed, so they never
// shift the game's draws; with the frame clock a seed repeats every answer. The same draws pick
// the level each ad advertises: never the one the active scene plays, and for each ad unit
// another one than its previous request's.
//
// Behaviour per kind:
//   banner: load() answers loaded / failedToLoad; it is hidden until show(); while shown and
//     loaded it is a strip on the overlay (see bannerRect) and each time it appears "opening"
//     (the impression) is raised. A failed banner draws nothing.
//   interstitial: show() of a loaded ad opens it full-window; it is used once (isLoaded() is
//     false from then on until it is loaded again); "opening" when shown, "closed" when closed.
//     An ad loaded again while its screen is still up stays loaded until that screen closes
//     (so every "opening" gets its "closed").
//     Frequency cap: for minSecondsBetween of unscaled game time (as of the last frame())
//     after an interstitial of any unit was shown, a load fails with "frequency capped" and a
//     loaded ad reads as not loaded and does not show.
//   rewarded: show() of an ad that is not loaded raises failedToShow; a loaded one opens with a
//     countdown, raises "opening", then "earnedReward" when the countdown ends and "closed";
//     closed before the countdown ends: "closed" only.
// load() while a request of the same object is in flight asks nothing more.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "platform/ad_sdk.h"
#include "platform/local/house_ad_config.h"

namespace platform::local {

struct HouseAdOptions {
    HouseAdConfig config;
    std::uint64_t seed = 1;
    // The frame clock and batches (see above).
    bool deterministic = false;
    // Full-window ads close by themselves after their show time (headless runs, bots).
    bool closeBySelf = false;
};

class HouseAdNetwork final : public AdSdk {
  public:
    explicit HouseAdNetwork(HouseAdOptions options);
    // Stops the worker; notifications not raised yet are dropped.
    ~HouseAdNetwork() override;
    HouseAdNetwork(const HouseAdNetwork&) = delete;
    HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

    void initialize(std::function<void(const std::string& status)> completed) override;
    std::shared_ptr<BannerView> createBanner(const std::string& adUnit, AdSize size, int position,
                                             BannerHandlers handlers) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnit,
                                                       InterstitialHandlers handlers) override;
    std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnit,
                                               RewardedHandlers handlers) override;

    // Puts the per-frame driver on a kept object of the engine (main thread, once per engine).
    void attach(engine::Engine& engine);
    // The main thread's turn (see above); the driver calls it.
    void frame(engine::Engine& engine);
    // Banner strips and full-window ads on the screen now (main thread).
    std::size_t overlaysOpen() const;

    class Core;

  private:
    std::shared_ptr<Core> core_;
    std::unique_ptr<std::thread> worker_;  // joined before the core's main-thread state goes
};

// Name of the kept object carrying the driver.
inline constexpr const char* kHouseAdDriverName = "HouseAdNetwork";

}  // namespace platform::local
