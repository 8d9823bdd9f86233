/*
 * Runs a banner and an interstitial directly on the bound ad network. onStart creates both and
 * starts loading them, Space and the button share showInterstitial, and onDestroy lets both go.
 */
#include "scenes/testbed_ads.h"

#include "platform/services.h"
#include "scenes/kit/elements.h"

namespace melorix::scenes {
namespace ui = engine::ui;

void TestbedAds::onStart() {
    const auto bound = platform::services();
    // Without a network both pointers stay null, and showInterstitial then does nothing.
    if (bound->ads == nullptr)
        return;
    banner_ = bound->ads->createBanner(kTestbedBannerUnit, platform::AdSize::Banner,
                                       static_cast<int>(platform::AdPosition::Bottom), {});
    banner_->show();  // appears once it has loaded
    banner_->load();
    interstitial_ = bound->ads->createInterstitial(kTestbedInterstitialUnit, {});
    interstitial_->load();
}

void TestbedAds::onFrame() {
    if (engine().input().keyDown(engine::Key::Space))
        showInterstitial();
}

void TestbedAds::showInterstitial() {
    if (!interstitial_)
        return;
    // One call either shows or loads, never both: after an ad has been used, one press requests
    // the next and a later press shows it.
    if (interstitial_->isLoaded())
        interstitial_->show();
    else
        interstitial_->load();  // the last one was used: ask for the next
}

void TestbedAds::onDestroy() {
    banner_.reset();
    interstitial_.reset();
}

void addTestbedAds(engine::Object& canvas) {
    kit::text(
        canvas, "AdsHelp", "Space shows a house ad",
        kit::fromCorner({440.0f, 1520.0f}, {760.0f, 60.0f}),
        {.size = 34.0f, .align = engine::ui::TextAlign::Left, .color = {0.75f, 0.8f, 0.9f, 1.0f}});
    // Added before the button because bindClick needs the component as its target.
    auto& ads = canvas.add<TestbedAds>();
    ui::Button& show = kit::button(canvas, kShowAdButton, "Show ad",
                                   kit::fromCorner({930.0f, 1500.0f}, {260.0f, 80.0f}),
                                   {.color = {0.55f, 0.35f, 0.9f, 1.0f}, .label = {.size = 36.0f}});
    ui::bindClick(show, ads, &TestbedAds::showInterstitial);
}

}  // namespace melorix::scenes
