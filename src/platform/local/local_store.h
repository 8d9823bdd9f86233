#pragma once
// The desktop's in-app purchase store, behaving as a phone's store does:
//
// - Products become available when registered, priced by the `price` lookup (the product's
//   cost) in the settings' currency; a product the lookup does not know is registered but not
//   for sale.
// - A purchase opens a confirmation on the overlay layer ("Buy Bag of coins for 2.45 EUR?",
//   Buy and Cancel) that holds the input while it is open. Cancel fails the purchase with
//   UserCancelled; a product the settings refuse fails with PaymentDeclined once Buy is
//   pressed. Buy gives ProcessPurchase with a fresh transaction id.
// - A paid transaction is written to store.sqlite3 in the data folder before the game hears of
//   it, so a crash while the game processes it leaves it unfinished. One the game answers
//   Complete (or confirms later) is finished for good; one answered Pending, or never answered,
//   is delivered again after OnInitialized at the next initialisation.
// - A finished non-consumable stays owned (StoreProduct::owned) and cannot be bought again
//   (DuplicateTransaction).
//
// Every answer reaches the listener through `post`, which must run it on the main thread (the
// dispatcher; in deterministic headless runs, on the next frame). Nothing is delivered inside
// a call. The listener is held by weak pointer: one that is gone is never called. `autoAnswer`
// answers the confirmation by itself one posted step after it opens, for headless runs and
// tests.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/local/overlay.h"
#include "platform/local/store_ledger.h"
#include "platform/local/store_settings.h"
#include "platform/purchasing.h"

namespace platform::local {

struct LocalStoreOptions {
    std::filesystem::path dataDir;
    StoreSettings settings;
    // The price of a product by its identifier, in the settings' currency; none: not for sale.
    std::function<std::optional<double>(std::string_view id)> price;
    // The title the confirmation and the product's metadata show; none or empty: the id.
    std::function<std::string(std::string_view id)> title;
    std::function<void(std::function<void()>)> post;
    StoreAutoAnswer autoAnswer = StoreAutoAnswer::None;
    // Makes a transaction id; none: a random 128-bit one. Ids must never repeat, also across a
    // store file that was moved aside, since the game may remember the ids it credited.
    std::function<std::string()> newTransactionId;
};

class LocalStore final : public PurchasingService {
  public:
    explicit LocalStore(LocalStoreOptions options);
    ~LocalStore() override;

    void initialize(const std::vector<ProductDefinition>& products,
                    std::weak_ptr<StoreListener> listener) override;
    bool initialized() const override { return initialized_; }
    std::vector<StoreProduct> products() const override;
    std::optional<StoreProduct> product(std::string_view id) const override;
    void initiatePurchase(std::string_view id) override;
    void confirmPendingPurchase(std::string_view transactionId) override;

    // Whether the confirmation is on the screen (tests and the window's own checks).
    bool confirmationOpen() const { return confirmation_.isOpen(); }
    // The record of unfinished and owned purchases, opened on first use.
    StoreLedger& ledger();
    const StoreSettings& settings() const { return options_.settings; }

  private:
    struct Entry {
        ProductDefinition definition;
        std::optional<double> price;
    };

    StoreProduct describe(const Entry& entry) const;
    StoreProduct describeId(const std::string& id) const;
    const Entry* find(std::string_view id) const;
    std::string titleOf(std::string_view id) const;
    void answered(std::uint64_t purchase, const std::string& productId, bool buy);
    void deliver(const UnfinishedPurchase& purchase);
    void fail(const std::string& productId, PurchaseFailureReason reason);
    std::string freshTransactionId() const;

    LocalStoreOptions options_;
    std::unique_ptr<StoreLedger> ledger_;
    std::vector<Entry> products_;
    std::weak_ptr<StoreListener> listener_;
    OverlayPanel confirmation_;
    bool initialized_ = false;
    bool purchasing_ = false;          // a confirmation is waiting for its answer
    std::string confirming_;           // the product it asks about
    std::uint64_t purchaseCount_ = 0;  // tells a late answer from the current purchase
    // Tells posted work whether this store still exists.
    std::shared_ptr<LocalStore*> self_ = std::make_shared<LocalStore*>(this);
};

}  // namespace platform::local
