#pragma once
// An in-app purchase store that tests drive by hand: it records every call, and the test
// decides when the store answers (initialisation, a purchase delivered, a purchase failed), as a
// platform would, later and on the main thread. Deliveries keep what the game answered, and a
// purchase answered Pending stays unfinished until confirmed or delivered again.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/purchasing.h"

namespace testsupport {

class FakeStore final : public platform::PurchasingService {
  public:
    // Every call, in order: "initialize coins_500,remove_ads", "initiatePurchase coins_500",
    // "confirmPendingPurchase t1".
    std::vector<std::string> calls;
    // What the store answers for the registered products: the price of each (same currency).
    std::string currency = "EUR";
    double price = 0.99;

    void initialize(const std::vector<platform::ProductDefinition>& definitions,
                    std::weak_ptr<platform::StoreListener> listener) override {
        std::string ids;
        for (const auto& d : definitions)
            ids += (ids.empty() ? "" : ",") + d.id;
        calls.push_back("initialize " + ids);
        listener_ = std::move(listener);
        products_.clear();
        for (const auto& d : definitions) {
            platform::StoreProduct p;
            p.id = d.id;
            p.type = d.type;
            products_.push_back(std::move(p));
        }
    }
    bool initialized() const override { return initialized_; }
    std::vector<platform::StoreProduct> products() const override { return products_; }
    std::optional<platform::StoreProduct> product(std::string_view id) const override {
        const auto found = std::find_if(products_.begin(), products_.end(),
                                        [id](const auto& p) { return p.id == id; });
        return found != products_.end() ? std::optional(*found) : std::nullopt;
    }
    void initiatePurchase(std::string_view id) override {
        calls.push_back("initiatePurchase " + std::string(id));
    }
    void confirmPendingPurchase(std::string_view transactionId) override {
        calls.push_back("confirmPendingPurchase " + std::string(transactionId));
        forget(transactionId);
    }

    // Answers the initialisation: every registered product for sale at `price`, then
    // OnInitialized; or OnInitializeFailed with `failure`.
    void succeedInitialization() {
        initialized_ = true;
        for (auto& p : products_) {
            p.availableToPurchase = true;
            p.metadata = platform::ProductMetadata{.localizedPriceString = priceText(),
                                                   .localizedTitle = p.id,
                                                   .localizedDescription = {},
                                                   .isoCurrencyCode = currency,
                                                   .localizedPrice = price};
        }
        if (auto listener = listener_.lock())
            listener->OnInitialized();
    }
    void failInitialization(platform::InitializationFailureReason failure) {
        if (auto listener = listener_.lock())
            listener->OnInitializeFailed(failure);
    }
    // Sets a registered product's state (owned, not for sale...).
    platform::StoreProduct* find(std::string_view id) {
        const auto found = std::find_if(products_.begin(), products_.end(),
                                        [id](const auto& p) { return p.id == id; });
        return found != products_.end() ? &*found : nullptr;
    }

    // Delivers a purchase of `id` (registered or not) under a transaction id; returns what the
    // game answered, or none when the listener is gone. Pending keeps it unfinished.
    std::optional<platform::ProcessingResult> deliver(std::string_view id,
                                                      std::string transactionId) {
        platform::PurchaseEvent event;
        if (const platform::StoreProduct* p = find(id))
            event.product = *p;
        else
            event.product.id = std::string(id);
        event.transactionId = std::move(transactionId);
        auto listener = listener_.lock();
        if (!listener)
            return std::nullopt;
        const auto result = listener->ProcessPurchase(event);
        const bool known = std::any_of(unfinished_.begin(), unfinished_.end(), [&](const auto& u) {
            return u.transactionId == event.transactionId;
        });
        if (result == platform::ProcessingResult::Pending && !known)
            unfinished_.push_back(event);
        if (result == platform::ProcessingResult::Complete)
            forget(event.transactionId);
        return result;
    }
    // Fails a purchase of `id` with `reason`; false when the listener is gone.
    bool fail(std::string_view id, platform::PurchaseFailureReason reason) {
        platform::StoreProduct product;
        if (const platform::StoreProduct* p = find(id))
            product = *p;
        else
            product.id = std::string(id);
        auto listener = listener_.lock();
        if (!listener)
            return false;
        listener->OnPurchaseFailed(product, reason);
        return true;
    }
    // The purchases answered Pending and not confirmed since.
    const std::vector<platform::PurchaseEvent>& unfinished() const { return unfinished_; }

  private:
    void forget(std::string_view transactionId) {
        std::erase_if(unfinished_,
                      [transactionId](const auto& p) { return p.transactionId == transactionId; });
    }
    std::string priceText() const {
        std::string text = std::to_string(price);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    }

    std::weak_ptr<platform::StoreListener> listener_;
    std::vector<platform::StoreProduct> products_;
    std::vector<platform::PurchaseEvent> unfinished_;
    bool initialized_ = false;
};

}  // namespace testsupport
