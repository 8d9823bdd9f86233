#pragma once
// The testbed's ads: when the testbed starts it asks the bound ad network for a banner at the
// bottom and an interstitial, straight through platform::services()->ads; Space shows the
// interstitial once it has loaded (and asks for a new one when none is ready), as does the
// "Show ad" button, which scripted runs click. The game's own
// scenes go through the ad manager instead; this is the testbed's direct line for checking
// the network in a window.

#include <memory>

#include "engine/engine.h"
#include "platform/ad_sdk.h"

namespace melorix::scenes {

inline constexpr const char* kTestbedBannerUnit = "Banner_Testbed";
inline constexpr const char* kTestbedInterstitialUnit = "Interstitial_Testbed";
inline constexpr const char* kShowAdButton = "ShowAdButton";

class TestbedAds final : public engine::Component {
  public:
    // Shows the interstitial if it has loaded, else asks for one.
    void showInterstitial();

  protected:
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

  private:
    std::shared_ptr<platform::BannerView> banner_;
    std::shared_ptr<platform::InterstitialAd> interstitial_;
};

// Adds the ads' component and their line of help to the testbed's canvas.
void addTestbedAds(engine::Object& canvas);

}  // namespace melorix::scenes
