#pragma once
// A shop panel of the menu: one button per product of its kind (the coin shop or the special
// offers), built from a fresh catalogue before the panel's first frame. A store product's button
// starts a purchase through the menu's Purchase component; the claim button shows the rewarded
// video of the claim placement. When a purchase completes the panel plays a sound, refreshes the
// wallet text and reports the purchase to analytics; a purchase left pending plays "no_money".
//
// The claim button asks the ads manager first whether a video is ready for the claim placement:
// with none the pop-up stays open, the button dims and "no_money" plays (a show that cannot
// happen would otherwise close the pop-up and pay nothing). It brightens again once a video is
// shown.
//
// A product's picture (ButtonImage, from the remote table too) goes through the assets' lookup,
// which refuses a path that leaves the assets folder with one error line; such a button keeps a
// plain face.
//
// Threads: main thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "game/store/products_configuration.h"
#include "game/store/vantel_product.h"
#include "platform/purchasing.h"

namespace melorix {

class Purchase;

class ProductsManager : public engine::Component {
  public:
    // --- scene references (set by the scene) -------------------------------------------------
    // The pop-up that holds the panel; hidden when a claim video starts.
    engine::Ref<engine::Object> PopUpPanel;
    // The container of the product buttons.
    engine::Ref<engine::Object> ParentPanel;
    // A shop template has three children: the title text, the value text, the picture. A
    // special-offer template has two: the value text and the title text, and the picture is the
    // button's own image.
    engine::Template btnTemplate;
    // For a product whose action is RewardVideo, laid out like btnTemplate.
    engine::Template btnClaimTemplate;
    // The catalogue the buttons were built from.
    std::optional<ProductsConfiguration> config;
    // Carries the Purchase component.
    engine::Ref<engine::Object> IAP;
    // Carries the wallet text.
    engine::Ref<engine::Object> wallet_txt;
    // The Purchase component found on IAP.
    engine::Ref<Purchase> vanteliap;
    SellType Sell_Type = SellType::Shop;

    // --- operations -------------------------------------------------------------------------
    void BuildInterface();
    void ProductClicked(const VantelProduct* Product);
    void Vanteliap_PurchaseCompleted(const std::optional<VantelProduct>& product,
                                     const platform::StoreProduct& storeProduct,
                                     platform::ProcessingResult result);
    void setWalletText();

    // The button of a product: "btnPurchase_" + its ID.
    static std::string buttonName(const VantelProduct& product);

  protected:
    void onStart() override;
    void onDestroy() override;

  private:
    void clickedAt(std::size_t index);
    void claim(const VantelProduct& product);
    void dimClaimButton(const VantelProduct& product, bool dimmed);
    void playSound(std::string_view sound);
    // The picture's resource path when the assets' lookup accepts it, else empty.
    std::string confinedPicture(const std::string& path);

    bool subscribed_ = false;
    // The claim buttons drawn dimmed, with the colour each had before.
    std::vector<std::pair<std::int32_t, engine::Color>> dimmed_;
};

}  // namespace melorix
