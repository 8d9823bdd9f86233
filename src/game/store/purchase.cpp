#include "game/store/purchase.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "engine/device_info.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/util/saturating.h"
#include "platform/services.h"

namespace melorix {
namespace {

using platform::ProcessingResult;

// The one listener the store is given: it lives for the whole run, whichever scenes come and
// go, and forwards to Purchase's class-wide operations.
class KeptListener final : public platform::StoreListener {
  public:
    void OnInitialized() override { Purchase::OnInitialized(); }
    void OnInitializeFailed(platform::InitializationFailureReason reason) override {
        Purchase::OnInitializeFailed(reason);
    }
    ProcessingResult ProcessPurchase(const platform::PurchaseEvent& purchase) override {
        return Purchase::ProcessPurchase(purchase);
    }
    void OnPurchaseFailed(const platform::StoreProduct& product,
                          platform::PurchaseFailureReason reason) override {
        Purchase::OnPurchaseFailed(product, reason);
    }
};

enum class StoreState { Uninitialised, Initialising, Initialised, Failed };

struct ClassState {
    std::shared_ptr<KeptListener> listener;
    // The store the state belongs to; another bound store starts from Uninitialised.
    platform::PurchasingService* store = nullptr;
    StoreState state = StoreState::Uninitialised;
    // Live components in the order they started; the last one with a subscriber is told of
    // the purchases.
    std::vector<Purchase*> components;
    std::function<void(Purchase::Stage)> stageObserver;
};

ClassState& classState() {
    static ClassState instance;
    return instance;
}

platform::PurchasingService* boundStore() {
    const auto bound = platform::services();
    return bound ? bound->purchasing : nullptr;
}

// The class-wide state for the store bound now: a different store than the one the state
// describes means a new binding, and everything about the old one is forgotten.
ClassState& current() {
    ClassState& s = classState();
    platform::PurchasingService* store = boundStore();
    if (store != s.store) {
        s.store = store;
        s.state = StoreState::Uninitialised;
    }
    return s;
}

void observe(Purchase::Stage stage) {
    if (const auto& observer = classState().stageObserver)
        observer(stage);
}

// The shortest fixed-point text that reads back as the same number: 2.45, 100.
std::string plainDecimal(double value) {
    std::array<char, 400> text{};
    if (!std::isfinite(value))
        return "0";
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return error == std::errc() ? std::string(text.data(), end) : std::string("0");
}

std::string_view platformName() {
    return Savings::Device().platformName;
}

bool onApplePlatform() {
    const engine::DeviceInfo& device = Savings::Device();
    return device.platform == engine::PlatformKind::IPhone || device.platformName == "macOS";
}

// What a product of the catalogue brings, saved with the transaction's record. Complete when
// it is in the file; Pending when it could not be saved, so that the store delivers it again.
ProcessingResult deliver(const VantelProduct& product, const std::string& transactionId) {
    Savings::PurchaseCredit credit;
    switch (product.Action) {
        case ProductAction::RemoveADS:
            credit.adsEnabled = false;
            break;
        case ProductAction::AddCoins: {
            std::int32_t coins = Purchase::CoinsOf(product.Value);
            if (coins < 0) {
                KelvoLogger::ErrorIAPLog("ProcessPurchase: product '" + product.Code +
                                         "' has a negative value; no coins are taken");
                coins = 0;
            }
            credit.wallet = saturatingAdd(Savings::Wallet(), std::int64_t{coins});
            break;
        }
        case ProductAction::UnlockLevel: {
            // The next locked level is granted; with none left the product's coins are paid
            // instead, so that a paid unlock always brings something.
            const std::shared_ptr<SceneManager> catalogue = GlobalConfig::SceneConfig();
            LevelStats* next = catalogue ? catalogue->GetNextLockedLevel() : nullptr;
            if (next != nullptr) {
                if (!catalogue->KeepDamagedAside())
                    return ProcessingResult::Pending;
                next->Status = LevelStats::State::Purchased;
                credit.levelsConfiguration = catalogue->ToJson();
            } else {
                const std::int32_t coins = std::max(Purchase::CoinsOf(product.Value), 0);
                credit.wallet = saturatingAdd(Savings::Wallet(), std::int64_t{coins});
            }
            if (!Savings::CommitPurchase(transactionId, credit)) {
                if (next != nullptr)
                    next->Status = LevelStats::State::Blocked;
                KelvoLogger::ErrorIAPLog("ProcessPurchase: product '" + product.Code +
                                         "' could not be saved; the store keeps it for later");
                return ProcessingResult::Pending;
            }
            return ProcessingResult::Complete;
        }
        case ProductAction::RewardVideo:
            return ProcessingResult::Pending;  // a video, never sold by the store
    }
    if (!Savings::CommitPurchase(transactionId, credit)) {
        KelvoLogger::ErrorIAPLog("ProcessPurchase: product '" + product.Code +
                                 "' could not be saved; the store keeps it for later");
        return ProcessingResult::Pending;
    }
    return ProcessingResult::Complete;
}

}  // namespace

Purchase::~Purchase() {
    std::erase(classState().components, this);
}

void Purchase::onCreate() {
    classState().components.push_back(this);
}

void Purchase::onStart() {
    // The most recently started component hears the purchases.
    auto& components = classState().components;
    std::erase(components, this);
    components.push_back(this);
    InitializePurchase();
}

void Purchase::onDestroy() {
    std::erase(classState().components, this);
}

bool Purchase::Initialized() {
    return current().state == StoreState::Initialised;
}

void Purchase::InitializePurchase() {
    ClassState& s = current();
    // Started, or its answer awaited: the store is started once.
    if (s.state == StoreState::Initialised || s.state == StoreState::Initialising)
        return;
    KelvoLogger::DebugIAPLog("InitializePurchase");
    if (s.store == nullptr) {
        KelvoLogger::ErrorIAPLog("InitializePurchase: no purchase store in this build");
        return;
    }
    std::vector<platform::ProductDefinition> products;
    if (const auto catalogue = GlobalConfig::ProductsConfiguration()) {
        for (const VantelProduct& product : catalogue->Products) {
            if (product.Action == ProductAction::RewardVideo)
                continue;
            products.push_back(
                {product.Code, static_cast<platform::StoreProductType>(product.Product_Type)});
        }
    }
    if (!s.listener)
        s.listener = std::make_shared<KeptListener>();
    s.state = StoreState::Initialising;
    s.store->initialize(products, s.listener);
}

void Purchase::OnInitialized() {
    KelvoLogger::DebugIAPLog("OnInitialized: PASS");
    current().state = StoreState::Initialised;
}

void Purchase::OnInitializeFailed(platform::InitializationFailureReason reason) {
    KelvoLogger::ErrorIAPLog("OnInitializeFailed InitializationFailureReason:" +
                             std::string(platform::initializationFailureName(reason)));
    current().state = StoreState::Failed;
}

void Purchase::BuyVantelProduct(const VantelProduct& product) {
    BuyProductID(product.Code);
}

void Purchase::BuyProductID(std::string_view productId) {
    if (!Initialized()) {
        KelvoLogger::DebugIAPLog("BuyProductID FAIL. Not initialized.");
        return;
    }
    platform::PurchasingService* store = current().store;
    const std::optional<platform::StoreProduct> product = store->product(productId);
    if (!product || !product->availableToPurchase) {
        KelvoLogger::DebugIAPLog(
            "BuyProductID: FAIL. Not purchasing product, either is not found or is not "
            "available for purchase");
        return;
    }
    KelvoLogger::DebugIAPLog("Purchasing product asychronously: '" + product->id + "'");
    store->initiatePurchase(product->id);
}

double Purchase::GetProductPrice(const VantelProduct& product) const {
    if (Initialized()) {
        const auto listed = current().store->product(product.Code);
        if (listed && listed->metadata)
            return listed->metadata->localizedPrice;
    }
    KelvoLogger::ErrorIAPLog("GetProductPrice: no price for product '" + product.Code + "'");
    return 0.0;
}

std::string Purchase::GetProductPriceString(const VantelProduct& product) const {
    if (Initialized()) {
        const auto listed = current().store->product(product.Code);
        if (listed && listed->metadata)
            return plainDecimal(listed->metadata->localizedPrice) + " " +
                   listed->metadata->isoCurrencyCode;
    }
    KelvoLogger::ErrorIAPLog("GetProductPriceString: no price for product '" + product.Code + "'");
    return {};
}

void Purchase::RestorePurchases() {
    if (!Initialized()) {
        KelvoLogger::DebugIAPLog("RestorePurchases FAIL. Not initialized.");
        return;
    }
    if (onApplePlatform()) {
        KelvoLogger::DebugIAPLog("RestorePurchases started ...");
        return;
    }
    KelvoLogger::DebugIAPLog("RestorePurchases FAIL. Not supported on this platform. Current = " +
                             std::string(platformName()));
}

platform::ProcessingResult Purchase::ProcessPurchase(const platform::PurchaseEvent& purchase) {
    const std::string& id = purchase.product.id;
    std::optional<VantelProduct> found;
    if (const auto catalogue = GlobalConfig::ProductsConfiguration()) {
        const auto it = std::find_if(catalogue->Products.begin(), catalogue->Products.end(),
                                     [&id](const VantelProduct& p) { return p.Code == id; });
        if (it != catalogue->Products.end())
            found = *it;
    }
    ProcessingResult result = ProcessingResult::Pending;
    if (found) {
        KelvoLogger::DebugIAPLog("ProcessPurchase: PASS. Product: '" + id + "'");
        if (Savings::TransactionProcessed(purchase.transactionId)) {
            // Saved at an earlier delivery that the store was not told of: finished now, with
            // nothing credited and nothing told (the first delivery was).
            KelvoLogger::DebugIAPLog("ProcessPurchase: transaction '" + purchase.transactionId +
                                     "' was already processed; nothing is credited again");
            return ProcessingResult::Complete;
        }
        observe(Stage::BeforeCredit);
        result = deliver(*found, purchase.transactionId);
        if (result == ProcessingResult::Complete)
            observe(Stage::AfterCredit);
    }
    // Told to the open shop: the subscriber of the live component started last that has one
    // (the start-up scene's component, or one kept for the whole run, has none).
    const auto& components = classState().components;
    const auto told = std::find_if(components.rbegin(), components.rend(), [](Purchase* p) {
        return p->onPurchaseCompleted_.hasSubscriber();
    });
    if (told != components.rend())
        (*told)->onPurchaseCompleted_.raise(found, purchase.product, result);
    return result;
}

void Purchase::OnPurchaseFailed(const platform::StoreProduct& product,
                                platform::PurchaseFailureReason reason) {
    KelvoLogger::ErrorIAPLog(
        "OnPurchaseFailed: FAIL. Product: '" + product.id +
        "', PurchaseFailureReason: " + std::string(platform::purchaseFailureName(reason)));
}

std::int32_t Purchase::CoinsOf(double value) {
    if (std::isnan(value))
        return 0;
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    // Rounded first: halves go to the even neighbour under the default rounding mode.
    const double rounded = std::nearbyint(value);
    if (rounded >= kMax)
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= kMin)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

void Purchase::SetStageObserver(std::function<void(Stage)> observer) {
    classState().stageObserver = std::move(observer);
}

void Purchase::Reset() {
    ClassState& s = classState();
    s.listener.reset();
    s.store = nullptr;
    s.state = StoreState::Uninitialised;
    s.stageObserver = nullptr;
}

}  // namespace melorix
