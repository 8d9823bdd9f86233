// The purchase component: what it registers with the store, what each delivered purchase saves
// and answers, that a purchase delivered again is credited once, its log lines, and that the
// store's one listener outlives the scene that started it.

#include "game/store/purchase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/config/savings_fixture.h"
#include "game/store/products_configuration.h"
#include "platform/purchasing.h"
#include "platform/services.h"

namespace {

using configtest::loggerLines;
using engine::Channel;
using engine::ConsoleCapture;
using melorix::GlobalConfig;
using melorix::LevelStats;
using melorix::ProductAction;
using melorix::Purchase;
using melorix::Savings;
using melorix::VantelProduct;
using platform::ProcessingResult;
using platform::StoreProduct;

// A store that lists what it is given and lets the test answer for it.
class FakeStore : public platform::PurchasingService {
  public:
    // Records the call and does not answer it. The test chooses when and how the store replies,
    // with succeed() or a direct call on the listener. The listener is held weakly, so this store
    // never keeps it alive.
    void initialize(const std::vector<platform::ProductDefinition>& products,
                    std::weak_ptr<platform::StoreListener> listener) override {
        ++initializations;
        registered = products;
        listener_ = std::move(listener);
    }
    bool initialized() const override { return initialized_; }
    std::vector<StoreProduct> products() const override {
        std::vector<StoreProduct> all;
        // The dereference relies on each id coming from the registered list itself, where
        // product() is bound to find it.
        for (const auto& definition : registered)
            all.push_back(*product(definition.id));
        return all;
    }
    // Answers for registered ids alone, matched exactly. Each product gets the same price, 2.45
    // EUR, and the one named by `unavailable` is listed but cannot be bought.
    std::optional<StoreProduct> product(std::string_view id) const override {
        for (const auto& definition : registered) {
            if (definition.id == id) {
                StoreProduct p{definition.id, definition.type, id != unavailable, {}, false};
                p.metadata = platform::ProductMetadata{"2.45 EUR", "", "", "EUR", 2.45};
                return p;
            }
        }
        return std::nullopt;
    }
    // Just notes the request. No purchase follows from it, so a test that wants one calls
    // deliver() itself.
    void initiatePurchase(std::string_view id) override { started.emplace_back(id); }
    void confirmPendingPurchase(std::string_view) override {}

    // The store's answers, through the listener it was given.
    std::shared_ptr<platform::StoreListener> listener() const { return listener_.lock(); }
    // The flag is set before the listener is told, so code that runs inside OnInitialized already
    // sees a started store. The listener must still be alive, since the pointer is not checked.
    void succeed() {
        initialized_ = true;
        listener()->OnInitialized();
    }
    // Plays the store handing over a paid purchase and returns the listener's verdict: Complete
    // ends it, Pending leaves it with the store. The code is not checked against the registered
    // list, so unknown products can be delivered too. The type is Consumable for each code, even
    // remove_ads.
    ProcessingResult deliver(const std::string& code, const std::string& transaction) {
        StoreProduct p{code, platform::StoreProductType::Consumable, true, {}, false};
        return listener()->ProcessPurchase({p, transaction});
    }

    // Counts the calls to initialize(), which shows whether a later component started the store a
    // second time.
    int initializations = 0;
    std::vector<platform::ProductDefinition> registered;
    std::vector<std::string> started;
    // Read each time a product is asked for, so a test may set it after the products have been
    // registered.
    std::string unavailable;

  private:
    std::weak_ptr<platform::StoreListener> listener_;
    bool initialized_ = false;
};

// One raised PurchaseCompleted event, copied so that it can be checked after the call. The product
// is empty when the store's id matches nothing in the catalogue.
struct Completed {
    std::optional<VantelProduct> product;
    std::string storeId;
    ProcessingResult result;
};

class PurchaseTest : public configtest::SavingsTest {
  protected:
    void SetUp() override {
        SavingsTest::SetUp();
        // Purchase keeps state that outlives its components, such as the listener, so each test
        // has to begin by dropping what an earlier one left.
        Purchase::Reset();
        engine_ = std::make_unique<engine::Engine>(3);
        // The base fixture has bound its own services by now. These two are added to them, so its
        // preferences and device stay in use.
        platform::updateServices([this](platform::Services& bound) {
            bound.engine = engine_.get();
            bound.purchasing = &store_;
        });
        // Scene 0 starts the store from its own component; scene 1 is the menu with its own.
        engine_->registerScene(0, "intro",
                               [](engine::Engine& e) { e.create("Purchase").add<Purchase>(); });
        engine_->registerScene(1, "menu",
                               [](engine::Engine& e) { e.create("IAP").add<Purchase>(); });
    }
    void TearDown() override {
        // The engine goes first, while the services its components may use are still bound. The
        // bound pointers are then cleared, because they refer to an engine that is gone and to a
        // store that is a member of this fixture.
        engine_.reset();
        Purchase::Reset();
        platform::updateServices([](platform::Services& bound) {
            bound.engine = nullptr;
            bound.purchasing = nullptr;
        });
        SavingsTest::TearDown();
    }

    // Scene `index` built and started, the store answered.
    Purchase& open(int index) {
        // The first scene is started; another one is loaded and needs a frame of its own to
        // replace the old scene. The step after the branch then lets the new components start.
        if (index == 0)
            engine_->start(0);
        else {
            engine_->loadScene(index);
            engine_->step();
        }
        engine_->step();
        // The store answers once per test. When a second scene is opened it is already
        // initialized, and no new answer is sent.
        if (!store_.initialized())
            store_.succeed();
        // The reference belongs to the open scene and is no longer valid once another scene has
        // replaced it.
        return *engine_->findObjectOfType<Purchase>();
    }
    void record(Purchase& purchase) {
        // The fixture is the key of the subscription. The event keeps a single subscriber, so a
        // component that is being recorded cannot take another handler.
        purchase.PurchaseCompleted().subscribe(
            this, [this](const std::optional<VantelProduct>& product, const StoreProduct& bought,
                         ProcessingResult result) {
                completed_.push_back({product, bought.id, result});
            });
    }
    // Call this before open(): the products are registered when the store starts, and a catalogue
    // set later would not be part of that list.
    void useCatalogue(std::vector<VantelProduct> products) {
        auto catalogue = std::make_shared<melorix::ProductsConfiguration>();
        catalogue->Products = std::move(products);
        GlobalConfig::ProductsConfiguration(catalogue);
    }

    // Declared before the engine and therefore destroyed after it, so components never outlast the
    // store they talk to.
    FakeStore store_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<Completed> completed_;
};

// The default table has eight products and seven are registered. The claim video is earned by
// watching, not bought, and has no store code.
TEST_F(PurchaseTest, EveryCatalogueProductButTheClaimVideoIsRegisteredInOrder) {
    open(0);
    ASSERT_EQ(store_.initializations, 1);
    std::vector<std::string> ids;
    for (const auto& definition : store_.registered)
        ids.push_back(definition.id);
    const std::vector<std::string> expected = {"remove_ads", "coins_100",  "coins_500",
                                               "coins_1000", "coins_5000", "coins_10000",
                                               "coins_400"};
    EXPECT_EQ(ids, expected);
    // The catalogue's product type must be carried over to the store's: remove_ads is bought once,
    // the coin packs again and again.
    EXPECT_EQ(store_.registered.front().type, platform::StoreProductType::NonConsumable);
    EXPECT_EQ(store_.registered.back().type, platform::StoreProductType::Consumable);
}

TEST_F(PurchaseTest, ASecondComponentAfterASuccessfulStartDoesNothingAndLogsNothing) {
    open(0);
    // The capture begins after the first start, so the silence checked below is that of the second
    // component.
    ConsoleCapture console;
    open(1);
    EXPECT_EQ(store_.initializations, 1);
    EXPECT_TRUE(loggerLines(console, Channel::Plain).empty());
    EXPECT_TRUE(loggerLines(console, Channel::Error).empty());
}

TEST_F(PurchaseTest, AFailedStartIsLoggedAndTheNextComponentTriesAgain) {
    // The scene is started by hand, because open() would answer with success and leave no room for
    // the failure.
    engine_->start(0);
    engine_->step();
    ConsoleCapture console;
    store_.listener()->OnInitializeFailed(platform::InitializationFailureReason::AppNotKnown);
    EXPECT_FALSE(Purchase::Initialized());
    EXPECT_EQ(loggerLines(console, Channel::Error),
              std::vector<std::string>{
                  "kelvo-script:  OnInitializeFailed InitializationFailureReason:AppNotKnown"});
    // open() finds the store still not initialized and lets it succeed this time. The count of 2
    // shows that the menu's component made an attempt of its own after the failure.
    open(1);
    EXPECT_EQ(store_.initializations, 2);
    EXPECT_TRUE(Purchase::Initialized());
}

// What each product saves and answers, delivered to the menu's component.
TEST_F(PurchaseTest, EachDeliveredProductSavesItsGoodsAndAnswers) {
    struct Case {
        const char* code;
        ProcessingResult result;
        std::int64_t wallet;  // from 40
        std::int64_t adsEnabled;
        // Whether the event carries a catalogue product. The event is raised in both cases, so the
        // subscriber also hears of purchases the game does not know.
        bool catalogueProduct;
    };
    // The wallet starts at 40, so coins_500 leaves 540 and coins_10000 leaves 10040. COINS_500 is
    // treated like the unknown gems_5, which shows that codes are compared with their case. Both
    // stay Pending and change neither the wallet nor the ads flag.
    const Case cases[] = {
        {"coins_500", ProcessingResult::Complete, 540, 1, true},
        {"coins_10000", ProcessingResult::Complete, 10040, 1, true},
        {"remove_ads", ProcessingResult::Complete, 40, 0, true},
        {"gems_5", ProcessingResult::Pending, 40, 1, false},
        {"COINS_500", ProcessingResult::Pending, 40, 1, false},
    };
    open(0);
    // Scene 0 started the store, yet the menu's component is the one being recorded, so the events
    // must find their way to the scene that is open now.
    record(open(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        prefs_->setInt("wallet", 40);
        prefs_->setInt("ADSEnabled", 1);
        completed_.clear();
        // Each row has its own transaction id. With a shared one, the rows after the first would
        // count as repeats and credit nothing.
        EXPECT_EQ(store_.deliver(c.code, std::string("t-") + c.code), c.result);
        EXPECT_EQ(Savings::Wallet(), c.wallet);
        // The default of -1 tells a flag that is gone from one that was set to 0.
        EXPECT_EQ(prefs_->getInt("ADSEnabled", -1), c.adsEnabled);
        ASSERT_EQ(completed_.size(), 1u);
        EXPECT_EQ(completed_[0].product.has_value(), c.catalogueProduct);
        EXPECT_EQ(completed_[0].storeId, c.code);
        EXPECT_EQ(completed_[0].result, c.result);
    }
}

// A purchase delivered again (the game stopped before the store finished it) is finished with
// nothing credited, also after a restart, and its event is not raised a second time.
TEST_F(PurchaseTest, APurchaseDeliveredAgainIsCreditedOnce) {
    struct Case {
        const char* code;
        std::int64_t wallet;
        std::int64_t adsEnabled;
    };
    const Case cases[] = {{"coins_500", 500, 1}, {"remove_ads", 0, 0}};
    open(0);
    record(open(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Wallet and flag are reset per row, but the record of processed transactions is not,
        // which is why the transaction id contains the product's code.
        prefs_->setInt("wallet", 0);
        prefs_->setInt("ADSEnabled", 1);
        completed_.clear();
        const std::string transaction = std::string("again-") + c.code;
        EXPECT_EQ(store_.deliver(c.code, transaction), ProcessingResult::Complete);
        // Someone else turned ads back on in between: the second delivery leaves that alone.
        prefs_->setInt("ADSEnabled", 1);
        EXPECT_EQ(store_.deliver(c.code, transaction), ProcessingResult::Complete);
        EXPECT_EQ(Savings::Wallet(), c.wallet);
        // Two deliveries, one event: the repeat answers Complete without telling the subscriber.
        EXPECT_EQ(completed_.size(), 1u);

        // A new run over the same files: the record was in the file.
        Savings::Unbind();
        openStores();
        bind();
        EXPECT_EQ(store_.deliver(c.code, transaction), ProcessingResult::Complete);
        EXPECT_EQ(Savings::Wallet(), c.wallet);
        // The repeat is recognised by its transaction, not by its product. The same product under
        // a new id is credited again, so the wallet goes from 500 to 1000; remove_ads adds no
        // coins and stays at 0.
        EXPECT_EQ(store_.deliver(c.code, transaction + "-next"), ProcessingResult::Complete);
        EXPECT_EQ(Savings::Wallet(), c.wallet == 0 ? 0 : 2 * c.wallet);
    }
}

// Goods that cannot reach the disk leave the purchase with the store, to be delivered again at
// the next start: the player keeps what was paid for.
TEST_F(PurchaseTest, APurchaseThatCannotBeSavedStaysWithTheStore) {
    // The store is started while the preferences still work, so that saving the purchase is the
    // one step that fails.
    open(0);
    // A data folder that is a plain file: the preferences live in memory only.
    const auto blocked = dataDir_ / "blocked";
    // A file stands where the preferences expect a folder, so nothing can be created beneath it.
    configtest::writeText(blocked, "not a folder");
    Savings::Unbind();
    prefs_ = std::make_unique<engine::PreferenceStore>(blocked);
    // Without this check the test could pass or fail for the wrong reason, if the preferences had
    // found a way to write after all.
    ASSERT_FALSE(prefs_->persistent());
    bind();
    ConsoleCapture console;
    // Pending is the answer that matters: with Complete the store would consider the purchase
    // finished and not deliver it again.
    EXPECT_EQ(store_.deliver("coins_500", "unsaved"), ProcessingResult::Pending);
    EXPECT_EQ(loggerLines(console, Channel::Error).size(), 1u);
}

TEST_F(PurchaseTest, TheRecordOfProcessedPurchasesStaysBoundedAndKeepsTheNewest) {
    const std::size_t kept = Savings::kProcessedTransactionsKept;
    // Commits t0 up to t(kept+19), 20 more than the record holds. The oldest 20, t0 to t19, must
    // be gone, and t20 is then the oldest one left. The empty second argument commits a
    // transaction without goods.
    for (std::size_t i = 0; i < kept + 20; ++i)
        ASSERT_TRUE(Savings::CommitPurchase("t" + std::to_string(i), {}));
    EXPECT_FALSE(Savings::TransactionProcessed("t0"));
    EXPECT_FALSE(Savings::TransactionProcessed("t19"));
    EXPECT_TRUE(Savings::TransactionProcessed("t20"));
    EXPECT_TRUE(Savings::TransactionProcessed("t" + std::to_string(kept + 19)));
    // Long ids are bounded in bytes too.
    const std::string big(4000, 'x');
    // Forty ids of about 4,000 characters come to roughly 160,000 bytes, more than twice the
    // 71,680 allowed below, so older ones have to go to make room. The newest must survive, or its
    // purchase could be credited again.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(Savings::CommitPurchase(big + std::to_string(i), {}));
    EXPECT_LE(prefs_->getString("ProcessedTransactions").size(), std::size_t{70} * 1024);
    EXPECT_TRUE(Savings::TransactionProcessed(big + "39"));
}

TEST_F(PurchaseTest, AnUnreadableRecordIsKeptAsideAndPurchasesStillArrive) {
    // Written before the store starts, so the first purchase is the one that meets the broken
    // record.
    prefs_->setString("ProcessedTransactions", "{not a list");
    open(0);
    EXPECT_EQ(store_.deliver("coins_100", "t1"), ProcessingResult::Complete);
    // The purchase is credited and recorded as if the record had been empty. A broken record must
    // not block goods that were paid for.
    EXPECT_EQ(Savings::Wallet(), 100);
    EXPECT_TRUE(Savings::TransactionProcessed("t1"));
    bool keptAside = false;
    for (const auto& [key, value] : prefs_->entries())
        keptAside = keptAside || key.starts_with("ProcessedTransactions.corrupt-");
    EXPECT_TRUE(keptAside);
}

// A paid level unlock grants the next locked level, or the product's coins when none is left.
TEST_F(PurchaseTest, ALevelUnlockGrantsTheNextLockedLevelOrItsCoins) {
    // The default table sells no level unlock, so the test supplies a catalogue with this single
    // product. Its Value of 250 is the number of coins paid when no locked level is left.
    VantelProduct unlock;
    unlock.ID = 9;
    unlock.Code = "unlock_level";
    unlock.Action = ProductAction::UnlockLevel;
    unlock.Value = 250;
    useCatalogue({unlock});
    open(0);
    // The last two levels locked.
    auto catalogue = GlobalConfig::SceneConfig();
    // Both checks protect the loop below: the list must exist, and with fewer than two entries the
    // unsigned size() - 2 would wrap around.
    ASSERT_TRUE(catalogue->LevelsStats.has_value());
    ASSERT_GE(catalogue->LevelsStats->size(), 2u);
    for (std::size_t i = catalogue->LevelsStats->size() - 2; i < catalogue->LevelsStats->size();
         ++i)
        (*catalogue->LevelsStats)[i].Status = LevelStats::State::Blocked;
    // Written to storage as well, so that the reload further down can find the level unlocked only
    // if the purchase itself saved it.
    ASSERT_TRUE(catalogue->Save());

    // The id is copied before the delivery, because afterwards the next locked level is a
    // different one.
    const std::int32_t first = catalogue->GetNextLockedLevel()->LevelID;
    EXPECT_EQ(store_.deliver("unlock_level", "u0"), ProcessingResult::Complete);
    EXPECT_EQ(catalogue->GetStatsByLevelID(first)->Status, LevelStats::State::Purchased);
    // Saved: a fresh load of the catalogue sees the level granted.
    const melorix::SceneManager reloaded = melorix::SceneManager::Load();
    const LevelStats* saved = nullptr;
    // The pointer refers into `reloaded`, which is a named variable so that it lives as long as
    // the checks on it.
    for (const LevelStats& stats : *reloaded.LevelsStats)
        saved = stats.LevelID == first ? &stats : saved;
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Status, LevelStats::State::Purchased);
    EXPECT_EQ(Savings::Wallet(), 0);
    // Delivered again: no second level.
    const LevelStats* next = catalogue->GetNextLockedLevel();
    ASSERT_NE(next, nullptr);
    // The same transaction again must leave the second level locked. The new id u0b after it then
    // unlocks that level, which shows the repeat was refused for its id and not for lack of a
    // locked level.
    EXPECT_EQ(store_.deliver("unlock_level", "u0"), ProcessingResult::Complete);
    EXPECT_EQ(next->Status, LevelStats::State::Blocked);
    EXPECT_EQ(store_.deliver("unlock_level", "u0b"), ProcessingResult::Complete);
    EXPECT_EQ(next->Status, LevelStats::State::Purchased);
    // A purchase gives a level or coins, never both, so the wallet is still empty after two
    // unlocks.
    EXPECT_EQ(Savings::Wallet(), 0);

    // Everything unlocked: the coins instead.
    for (LevelStats& stats : *catalogue->LevelsStats)
        stats.Status = LevelStats::State::Purchased;
    // With no locked level left the purchase still completes and pays the 250 coins of the
    // product's Value.
    EXPECT_EQ(store_.deliver("unlock_level", "u1"), ProcessingResult::Complete);
    EXPECT_EQ(Savings::Wallet(), 250);
}

// The one listener the store holds lives across scene loads, and its purchases reach the open
// scene's component, not the start-up scene's that started the store.
TEST_F(PurchaseTest, TheStoresListenerOutlivesTheStartUpSceneAndReachesTheMenu) {
    // This reference dies with scene 0 and is not touched after the menu opens. The flag lives in
    // the test, so the handler could still write to it safely.
    Purchase& startup = open(0);
    bool startupTold = false;
    startup.PurchaseCompleted().subscribe(
        &startupTold, [&startupTold](const std::optional<VantelProduct>&, const StoreProduct&,
                                     ProcessingResult) { startupTold = true; });
    Purchase& menu = open(1);
    // The start-up component must be gone by now, so that a search finds the menu's.
    EXPECT_EQ(engine_->findObjectOfType<Purchase>(), &menu);
    record(menu);
    // The store holds the listener weakly, so a live one here means something other than the
    // start-up scene owns it.
    ASSERT_NE(store_.listener(), nullptr);
    EXPECT_EQ(store_.deliver("coins_500", "m1"), ProcessingResult::Complete);
    ASSERT_EQ(completed_.size(), 1u);
    ASSERT_TRUE(completed_[0].product.has_value());
    EXPECT_EQ(completed_[0].product->Code, "coins_500");
    EXPECT_FALSE(startupTold);

    // A purchase from the menu's own buttons goes to the same store.
    menu.BuyProductID("coins_100");
    EXPECT_EQ(store_.started, std::vector<std::string>{"coins_100"});

    // Back in the start-up scene with the menu gone: delivered and saved, nobody dead called.
    engine_->loadScene(0);
    // Scene 0 is built anew, with a component that nobody has subscribed to. The purchase is
    // therefore saved, 500 + 100 = 600, and no event is recorded.
    engine_->step();
    completed_.clear();
    EXPECT_EQ(store_.deliver("coins_100", "m2"), ProcessingResult::Complete);
    EXPECT_TRUE(completed_.empty());
    EXPECT_EQ(Savings::Wallet(), 600);
    // A fresh process drops the listener: the store sees it gone.
    Purchase::Reset();
    // The weak pointer is empty as soon as Reset() returns, so Purchase held the last owning
    // reference.
    EXPECT_EQ(store_.listener(), nullptr);
}

TEST_F(PurchaseTest, OnlyOnePurchaseCompletedSubscriberIsKept) {
    Purchase& menu = open(0);
    int first = 0;
    int second = 0;
    // Makes a handler that counts into the given variable, so the two subscribers can be told
    // apart.
    auto handler = [](int& count) {
        return [&count](const std::optional<VantelProduct>&, const StoreProduct&,
                        ProcessingResult) { ++count; };
    };
    // The first subscriber stays and the second is refused with false, not swapped in.
    // Unsubscribing with a key that was never accepted also returns false and must leave the first
    // in place, which the delivery below confirms.
    EXPECT_TRUE(menu.PurchaseCompleted().subscribe(&first, handler(first)));
    EXPECT_FALSE(menu.PurchaseCompleted().subscribe(&second, handler(second)));
    EXPECT_FALSE(menu.PurchaseCompleted().unsubscribe(&second));
    store_.deliver("coins_100", "s1");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(PurchaseTest, BuyingLogsItsOutcome) {
    struct Case {
        const char* name;
        bool initialized;
        const char* code;
        const char* line;
        bool started;
    };
    // The order matters: the store cannot be made uninitialized again, so NotStarted has to come
    // before the rows that need a started store. Unlisted and Unavailable share one message.
    const Case cases[] = {
        {"NotStarted", false, "coins_500", "BuyProductID FAIL. Not initialized.", false},
        {"Unlisted", true, "gems_5",
         "BuyProductID: FAIL. Not purchasing product, either is not found or is not available "
         "for purchase",
         false},
        {"Unavailable", true, "coins_1000",
         "BuyProductID: FAIL. Not purchasing product, either is not found or is not available "
         "for purchase",
         false},
        {"Listed", true, "coins_500", "Purchasing product asychronously: 'coins_500'", true},
    };
    // Started by hand instead of through open(), which would have the store answer before the
    // first row.
    engine_->start(0);
    engine_->step();
    Purchase& purchase = *engine_->findObjectOfType<Purchase>();
    // coins_1000 is registered by now. The store goes on listing it but reports that it cannot be
    // bought, which differs from gems_5, a product it does not know.
    store_.unavailable = "coins_1000";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.initialized && !store_.initialized())
            store_.succeed();
        store_.started.clear();
        ConsoleCapture console;
        purchase.BuyProductID(c.code);
        // The whole list is compared, so a second line on the plain channel fails the test as
        // well.
        EXPECT_EQ(loggerLines(console, Channel::Plain),
                  std::vector<std::string>{std::string("kelvo-script:  ") + c.line});
        EXPECT_EQ(store_.started.size(), c.started ? 1u : 0u);
    }
}

TEST_F(PurchaseTest, FailuresAndRestoresAreLoggedAsTheyCome) {
    Purchase& purchase = open(0);
    {
        ConsoleCapture console;
        StoreProduct product{"coins_500", platform::StoreProductType::Consumable, true, {}, false};
        completed_.clear();
        record(purchase);
        // The store reports a failed purchase through a call of its own. It is logged with product
        // and reason, and the completed event is not raised.
        store_.listener()->OnPurchaseFailed(product,
                                            platform::PurchaseFailureReason::UserCancelled);
        EXPECT_EQ(loggerLines(console, Channel::Error),
                  std::vector<std::string>{"kelvo-script:  OnPurchaseFailed: FAIL. Product: "
                                           "'coins_500', PurchaseFailureReason: UserCancelled"});
        EXPECT_TRUE(completed_.empty());
    }
    struct Case {
        engine::PlatformKind platform;
        const char* platformName;
        const char* line;
    };
    // Linux and macOS share the Desktop kind, so the platform name decides whether restoring is
    // supported. Where it is not, the name also appears in the log line.
    const Case cases[] = {
        {engine::PlatformKind::Desktop, "Linux",
         "RestorePurchases FAIL. Not supported on this platform. Current = Linux"},
        {engine::PlatformKind::Android, "Android",
         "RestorePurchases FAIL. Not supported on this platform. Current = Android"},
        {engine::PlatformKind::IPhone, "iOS", "RestorePurchases started ..."},
        {engine::PlatformKind::Desktop, "macOS", "RestorePurchases started ..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platformName);
        // The device is changed while the component is running, so the platform must be read on
        // each call and not remembered from the start.
        device_.platform = c.platform;
        device_.platformName = c.platformName;
        ConsoleCapture console;
        purchase.RestorePurchases();
        EXPECT_EQ(loggerLines(console, Channel::Plain),
                  std::vector<std::string>{std::string("kelvo-script:  ") + c.line});
    }
}

TEST_F(PurchaseTest, PricesComeFromTheStoreInPlainDecimalForm) {
    Purchase& purchase = open(0);
    VantelProduct coins;
    // The code is enough: the price is looked up in the store, not taken from the product's Cost,
    // which is not set here.
    coins.Code = "coins_500";
    EXPECT_DOUBLE_EQ(purchase.GetProductPrice(coins), 2.45);
    EXPECT_EQ(purchase.GetProductPriceString(coins), "2.45 EUR");
    VantelProduct unknown;
    unknown.Code = "gems_5";
    ConsoleCapture console;
    // A product the store does not know gives an empty text and one error line, so the shop can
    // show a blank price without failing.
    EXPECT_EQ(purchase.GetProductPriceString(unknown), "");
    EXPECT_EQ(loggerLines(console, Channel::Error).size(), 1u);
}

// A plain TEST without the fixture: the conversion is static and needs neither engine nor store.
TEST(PurchaseCoins, ValuesRoundHalfToEvenAndSaturate) {
    struct Case {
        double value;
        std::int32_t coins;
    };
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    // Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. At the upper end
    // 2147483646.5 ties down to the even 2147483646, and 2147483647.4 gives the maximum. This
    // differs from truncatedCoins, which cuts the fraction and would turn 1.5 into 1.
    const Case cases[] = {
        {500.0, 500},
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {2.4999, 2},
        {-0.5, 0},
        {-1.5, -2},
        {1e300, kMax},
        {-1e300, kMin},
        {2147483647.4, kMax},
        {2147483646.5, 2147483646},
        {INFINITY, kMax},
        {NAN, 0},
    };
    for (const Case& c : cases) {
        // The value names the row in a failure message, since these cases have no label of their
        // own.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Purchase::CoinsOf(c.value), c.coins);
    }
}

}  // namespace
