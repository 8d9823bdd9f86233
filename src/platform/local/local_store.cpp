/*
 * Runs purchases from registration to crediting, with a ledger that carries paid transactions
 * across sessions. initialize registers the products and posts the step that sets initialized_ and
 * delivers again what was left unfinished. initiatePurchase checks the request and opens the
 * confirmation; its answer comes back through post to answered, which records the payment and
 * calls deliver. Posted steps hold a copy of self_, whose pointer the destructor clears, and
 * return when they find it null. There is no locking, so calls and posted steps belong on one
 * thread.
 */
#include "platform/local/local_store.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <random>
#include <utility>

#include "engine/console.h"
#include "platform/local/store_screen.h"
#include "platform/services.h"

namespace platform::local {

namespace {

// A price in its plain decimal form, as short as it reads back exactly: "2.45", "5".
std::string plainDecimal(double value) {
    std::array<char, 64> text{};
    // Without the fixed format the shortest form of 100000 would be 1e+05. to_chars writes no
    // terminating zero, so the string is cut at end.
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc())
        return "0";
    return std::string(text.data(), end);
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

LocalStore::LocalStore(LocalStoreOptions options) : options_(std::move(options)) {}

LocalStore::~LocalStore() {
    *self_ = nullptr;
    // The shared pointer is cleared before the panel closes, so a callback running from here on
    // finds no store.
    confirmation_.close();
}

// Opens the record on first use. The const describe cannot do that and reads ledger_ directly, so
// a product is not reported as owned before the ledger is open.
StoreLedger& LocalStore::ledger() {
    if (!ledger_)
        ledger_ = std::make_unique<StoreLedger>(options_.dataDir);
    return *ledger_;
}

void LocalStore::initialize(const std::vector<ProductDefinition>& products,
                            std::weak_ptr<StoreListener> told) {
    // Listener and products are replaced at once, while initialized_ keeps its former value until
    // the posted step runs.
    listener_ = std::move(told);
    products_.clear();
    for (const ProductDefinition& definition : products) {
        if (find(definition.id) != nullptr)
            continue;  // registered once
        std::optional<double> price;
        if (options_.price)
            price = options_.price(definition.id);
        // Written as a negated comparison to catch NaN, which would slip through a test for less
        // than 0. A price of 0 is accepted.
        if (price && !(*price >= 0.0)) {
            engine::console::error("store: product " + inQuotes(definition.id) +
                                   " has a price that is not a number of 0 or more; not for sale");
            price.reset();
        }
        products_.push_back({definition, price});
    }
    ledger();  // the file is opened now, before anything can be bought
    options_.post([alive = self_] {
        LocalStore* store = *alive;
        if (store == nullptr)
            return;
        // With nothing for sale the initialisation fails and no unfinished purchase is delivered;
        // those stay in the ledger.
        const bool anyForSale = std::any_of(store->products_.begin(), store->products_.end(),
                                            [](const Entry& e) { return e.price.has_value(); });
        if (!anyForSale) {
            store->initialized_ = false;
            if (auto listener = store->listener_.lock())
                listener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
            return;
        }
        // Set before the listener is told, so that products read from inside OnInitialized already
        // carry their prices and a purchase can be started there.
        store->initialized_ = true;
        if (auto listener = store->listener_.lock())
            listener->OnInitialized();
        // What an earlier session paid and the game did not finish, oldest first.
        for (const UnfinishedPurchase& purchase : store->ledger().unfinished()) {
            // Tested again for each purchase, since a delivery runs game code that may have
            // destroyed the store.
            if (*alive == nullptr)
                return;
            store->deliver(purchase);
        }
    });
}

// The pointer leads into products_, so it must not be kept past the next initialize, which refills
// that vector.
const LocalStore::Entry* LocalStore::find(std::string_view id) const {
    const auto found = std::find_if(products_.begin(), products_.end(),
                                    [id](const Entry& e) { return e.definition.id == id; });
    return found != products_.end() ? &*found : nullptr;
}

std::string LocalStore::titleOf(std::string_view id) const {
    std::string title = options_.title ? options_.title(id) : std::string();
    return title.empty() ? std::string(id) : title;
}

StoreProduct LocalStore::describe(const Entry& entry) const {
    StoreProduct product;
    product.id = entry.definition.id;
    product.type = entry.definition.type;
    if (product.type == StoreProductType::NonConsumable && ledger_)
        product.owned = ledger_->owned().contains(product.id);
    // Before initialisation, or without a price, the caller gets the id, type and ownership but no
    // price or title.
    if (!initialized_ || !entry.price)
        return product;
    product.availableToPurchase = true;
    ProductMetadata metadata;
    metadata.localizedPrice = *entry.price;
    metadata.localizedPriceString = plainDecimal(*entry.price);
    metadata.localizedTitle = titleOf(product.id);
    metadata.isoCurrencyCode = options_.settings.currency;
    product.metadata = std::move(metadata);
    return product;
}

StoreProduct LocalStore::describeId(const std::string& id) const {
    if (const Entry* entry = find(id))
        return describe(*entry);
    StoreProduct product;  // delivered from an earlier session, not registered now
    product.id = id;
    return product;
}

std::vector<StoreProduct> LocalStore::products() const {
    std::vector<StoreProduct> out;
    out.reserve(products_.size());
    for (const Entry& entry : products_)
        out.push_back(describe(entry));
    return out;
}

std::optional<StoreProduct> LocalStore::product(std::string_view id) const {
    const Entry* entry = find(id);
    if (entry == nullptr)
        return std::nullopt;
    return describe(*entry);
}

// Posts the failure, so the listener hears of it after the failing call has returned. The product
// is described when the step runs and shows the state of that moment.
void LocalStore::fail(const std::string& productId, PurchaseFailureReason reason) {
    options_.post([alive = self_, productId, reason] {
        LocalStore* store = *alive;
        if (store == nullptr)
            return;
        const StoreProduct product = store->describeId(productId);
        if (auto listener = store->listener_.lock())
            listener->OnPurchaseFailed(product, reason);
    });
}

void LocalStore::initiatePurchase(std::string_view id) {
    // A string of its own, because the posted steps outlive the view passed in.
    const std::string productId(id);
    if (!initialized_)
        return fail(productId, PurchaseFailureReason::PurchasingUnavailable);
    const Entry* entry = find(id);
    if (entry == nullptr || !entry->price)
        return fail(productId, PurchaseFailureReason::ProductUnavailable);
    if (purchasing_ && options_.autoAnswer == StoreAutoAnswer::None && !confirmation_.isOpen()) {
        // The confirmation went without an answer (a scene destroyed the overlay layer): that
        // purchase was never paid, and must not block the next ones.
        purchasing_ = false;
        // confirming_ still names the abandoned product here; it is overwritten further down. The
        // new request then goes on through the remaining checks.
        fail(confirming_, PurchaseFailureReason::UserCancelled);
    }
    if (purchasing_)
        return fail(productId, PurchaseFailureReason::ExistingPurchasePending);
    // A non-consumable that is paid but unfinished is not in the owned set yet, so both records
    // are checked; otherwise it could be paid for twice. Consumables skip this and can be bought
    // again while an earlier one is unfinished.
    if (entry->definition.type == StoreProductType::NonConsumable) {
        if (ledger().owned().contains(productId))
            return fail(productId, PurchaseFailureReason::DuplicateTransaction);
        const auto unfinished = ledger().unfinished();
        if (std::any_of(unfinished.begin(), unfinished.end(),
                        [&](const UnfinishedPurchase& p) { return p.productId == productId; }))
            return fail(productId, PurchaseFailureReason::ExistingPurchasePending);
    }

    const auto bound = services();
    // With an automatic answer no screen is needed: the purchase goes on without a panel.
    if (bound->engine == nullptr && options_.autoAnswer == StoreAutoAnswer::None) {
        engine::console::error("store: no screen to confirm the purchase of " +
                               inQuotes(productId));
        return fail(productId, PurchaseFailureReason::PurchasingUnavailable);
    }
    purchasing_ = true;
    confirming_ = productId;
    // The callbacks below capture this number, so an answer can be matched to the purchase it was
    // given for.
    const std::uint64_t purchase = ++purchaseCount_;
    if (bound->engine != nullptr) {
        const std::string question =
            purchaseQuestion(titleOf(id), plainDecimal(*entry->price), options_.settings.currency);
        confirmation_ = openPurchaseConfirmation(
            *bound->engine, question, [alive = self_, purchase, productId](bool buy) {
                LocalStore* store = *alive;
                if (store == nullptr)
                    return;
                // Answered after the click's frame, like a platform's dialog.
                store->options_.post([alive, purchase, productId, buy] {
                    // Looked up a second time, because the store may have gone between the click
                    // and this step.
                    if (LocalStore* later = *alive)
                        later->answered(purchase, productId, buy);
                });
            });
    }
    if (options_.autoAnswer != StoreAutoAnswer::None) {
        const bool buy = options_.autoAnswer == StoreAutoAnswer::Buy;
        // Posted even though the answer is known, so the purchase is not settled inside
        // initiatePurchase.
        options_.post([alive = self_, purchase, productId, buy] {
            if (LocalStore* store = *alive)
                store->answered(purchase, productId, buy);
        });
    }
}

void LocalStore::answered(std::uint64_t purchase, const std::string& productId, bool buy) {
    // With a screen and an automatic answer, purchase 4 can be answered twice: the first answer
    // clears purchasing_ and the second stops here. An answer for 4 that arrives when the count is
    // 5 stops on the number.
    if (!purchasing_ || purchase != purchaseCount_)
        return;  // answered already
    // Cleared, and the panel closed, before the listener is called, so the game can start another
    // purchase from its callback without being told that one is pending.
    purchasing_ = false;
    confirmation_.close();
    // Calls the listener directly, unlike fail, because answered already runs as a posted step.
    auto failNow = [&](PurchaseFailureReason reason) {
        const StoreProduct product = describeId(productId);
        if (auto listener = listener_.lock())
            listener->OnPurchaseFailed(product, reason);
    };
    if (!buy)
        return failNow(PurchaseFailureReason::UserCancelled);
    if (options_.settings.refused.contains(productId))
        return failNow(PurchaseFailureReason::PaymentDeclined);
    const Entry* entry = find(productId);
    // The record stores whether the product is non-consumable, so deliver can restore the type in
    // a session that no longer registers it.
    UnfinishedPurchase paid{
        freshTransactionId(), productId,
        entry != nullptr && entry->definition.type == StoreProductType::NonConsumable};
    // Kept before the game hears of it: a crash while the game credits it leaves it unfinished.
    if (!ledger().addUnfinished(paid))
        return failNow(PurchaseFailureReason::Unknown);
    deliver(paid);
}

void LocalStore::deliver(const UnfinishedPurchase& purchase) {
    // The locked pointer is held to the end of the method, so the listener stays alive while it
    // processes the purchase.
    auto listener = listener_.lock();
    if (!listener)
        return;  // stays unfinished, for the next initialisation
    PurchaseEvent event{describeId(purchase.productId), purchase.transactionId};
    if (find(purchase.productId) == nullptr && purchase.nonConsumable)
        event.product.type = StoreProductType::NonConsumable;  // as it was bought
    const ProcessingResult result = listener->ProcessPurchase(event);
    // Another result leaves the transaction in the ledger, to be finished by
    // confirmPendingPurchase or delivered again at the next initialisation.
    if (result == ProcessingResult::Complete)
        ledger().finish(purchase.transactionId);
}

void LocalStore::confirmPendingPurchase(std::string_view transactionId) {
    // When finish reports false, the console gets a warning and the listener is not told.
    if (ledger().finish(std::string(transactionId)))
        return;
    engine::console::warning("store: no unfinished transaction " + inQuotes(transactionId) +
                             " to confirm");
}

std::string LocalStore::freshTransactionId() const {
    if (options_.newTransactionId)
        return options_.newTransactionId();
    // An identifier, not a game draw: it must differ from every id of every earlier session.
    std::random_device device;
    // Each draw is widened to 64 bits before the shift, as shifting a 32-bit value by 32 is
    // undefined. Draws of 1 and 2 would join to 0x0000000100000002.
    std::uint64_t high = (std::uint64_t{device()} << 32) | device();
    std::uint64_t low = (std::uint64_t{device()} << 32) | device();
    char text[40];
    // The prefix takes 6 characters and the two zero-padded halves 16 each; with the terminating
    // zero that is 39 of the 40 bytes.
    std::snprintf(text, sizeof text, "local.%016llx%016llx", static_cast<unsigned long long>(high),
                  static_cast<unsigned long long>(low));
    return text;
}

}  // namespace platform::local
