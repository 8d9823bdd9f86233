#pragma once
// The in-app purchase service as the game reaches it: products registered by identifier, one
// listener told of the initialisation, of every purchase to process and of every failure, and
// purchases started by identifier. A purchase the listener answers with Pending stays with the
// store and is delivered again at the next initialisation, as phone stores do; one answered
// Complete is finished for good.
//
// Threads: the listener is called on the main thread (the desktop store posts its answers
// through the game's main-thread dispatcher).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The store's own description of a product, in the player's currency.
struct ProductMetadata {
    std::string localizedPriceString;
    std::string localizedTitle;
    std::string localizedDescription;
    std::string isoCurrencyCode;
    double localizedPrice = 0.0;
};

enum class StoreProductType : std::int32_t { Consumable = 0, NonConsumable = 1, Subscription = 2 };

struct StoreProduct {
    std::string id;
    StoreProductType type = StoreProductType::Consumable;
    bool availableToPurchase = false;
    std::optional<ProductMetadata> metadata;  // none until the store has answered
    // A non-consumable the player owns (bought and finished earlier).
    bool owned = false;
};

// One purchase handed to the game: the product and the store's transaction id, unique per
// purchase, the same at every delivery of that purchase.
struct PurchaseEvent {
    StoreProduct product;
    std::string transactionId;
};

// What the game answers a purchase with.
enum class ProcessingResult : std::int32_t { Complete = 0, Pending = 1 };

enum class InitializationFailureReason : std::int32_t {
    PurchasingUnavailable = 0,
    NoProductsAvailable = 1,
    AppNotKnown = 2,
};

enum class PurchaseFailureReason : std::int32_t {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};

// "PurchasingUnavailable", ...: the names the game logs.
std::string_view initializationFailureName(InitializationFailureReason reason);
std::string_view purchaseFailureName(PurchaseFailureReason reason);

struct ProductDefinition {
    std::string id;
    StoreProductType type = StoreProductType::Consumable;
};

// Told of what the store does. The store holds it by weak pointer: a listener that is gone is
// never called.
class StoreListener {
  public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual ProcessingResult ProcessPurchase(const PurchaseEvent& purchase) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
};

class PurchasingService {
  public:
    virtual ~PurchasingService() = default;
    // Registers the products and starts the store; the listener hears OnInitialized (then every
    // unfinished purchase through ProcessPurchase) or OnInitializeFailed.
    virtual void initialize(const std::vector<ProductDefinition>& products,
                            std::weak_ptr<StoreListener> listener) = 0;
    virtual bool initialized() const = 0;
    // The registered products as the store knows them.
    virtual std::vector<StoreProduct> products() const = 0;
    virtual std::optional<StoreProduct> product(std::string_view id) const = 0;
    // Starts a purchase; its outcome reaches the listener later.
    virtual void initiatePurchase(std::string_view id) = 0;
    // The game has credited a purchase it answered Pending earlier: the store forgets it.
    virtual void confirmPendingPurchase(std::string_view transactionId) = 0;
};

}  // namespace platform
