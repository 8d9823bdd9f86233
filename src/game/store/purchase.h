#pragma once
// The shop's link to the platform's in-app purchase store: registers the catalogue's products,
// starts purchases by product code and, when the store delivers a purchase, saves what it
// brings (coins, ads off, a level) and tells the component's PurchaseCompleted subscriber.
//
// The store is started once per process, by whichever Purchase component starts first. Its
// listener is not that component (the start-up scene's dies with its scene) but one listener
// object kept for the whole run: it saves each delivery itself and hands the event to the
// live Purchase component started most recently that has a subscriber (the open menu's, whose
// shop is subscribed). A store transaction is recorded as processed in the same commit as its
// goods, so that one delivered again (the game stopped before the store finished it) answers
// Complete and credits nothing. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/events.h"
#include "engine/object.h"
#include "game/store/vantel_product.h"
#include "platform/purchasing.h"

namespace melorix {

class Purchase : public engine::Component {
  public:
    // The catalogue product (none when the catalogue has no product with the purchased code),
    // the store's product and the answer given to the store.
    using PurchaseCompletedEvent =
        engine::SingleEvent<const std::optional<VantelProduct>&, const platform::StoreProduct&,
                            platform::ProcessingResult>;

    ~Purchase() override;

    // True once the store has answered its initialisation with success.
    static bool Initialized();
    // Starts the store with every catalogue product that is not a rewarded video, unless it is
    // started (or starting) already.
    void InitializePurchase();
    void BuyVantelProduct(const VantelProduct& product);
    void BuyProductID(std::string_view productId);
    // The store's localized price of the product with this code; 0 when the store is not
    // started or does not list the code (with one error line).
    double GetProductPrice(const VantelProduct& product) const;
    // The localized price in plain decimal form, a blank and the ISO currency ("2.45 EUR");
    // empty under the same conditions as GetProductPrice.
    std::string GetProductPriceString(const VantelProduct& product) const;
    void RestorePurchases();

    // One subscriber at most: a second one is not added while the first is registered.
    PurchaseCompletedEvent& PurchaseCompleted() { return onPurchaseCompleted_; }

    // The store's listener operations. The kept listener calls them; they are public so that
    // the flow can be driven directly.
    static void OnInitialized();
    static void OnInitializeFailed(platform::InitializationFailureReason reason);
    static platform::ProcessingResult ProcessPurchase(const platform::PurchaseEvent& purchase);
    static void OnPurchaseFailed(const platform::StoreProduct& product,
                                 platform::PurchaseFailureReason reason);

    // A product's Value as whole coins: rounded to the nearest integer, halves to the even one,
    // held at the ends of int32 (a value that is not a number gives 0).
    static std::int32_t CoinsOf(double value);

    // The points of ProcessPurchase at which a stage observer is told (crash tests stop the
    // process there): before anything is saved, and after the goods and the transaction's
    // record are committed, before the answer goes back to the store.
    enum class Stage : std::int32_t { BeforeCredit = 0, AfterCredit = 1 };
    static void SetStageObserver(std::function<void(Stage)> observer);

    // Back to the state of a fresh process: the store is seen as not started, and the kept
    // listener is dropped (the store never calls a listener that is gone).
    static void Reset();

  protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

  private:
    PurchaseCompletedEvent onPurchaseCompleted_;
};

}  // namespace melorix
