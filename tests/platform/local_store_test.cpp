// The desktop in-app purchase store: products and prices, the confirmation and its answers,
// transactions kept in store.sqlite3 until the game finishes them, owned non-consumables, a
// damaged file moved aside, and a listener that is gone.

#include "platform/local/local_store.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "platform/local/store_ledger.h"
#include "platform/local/store_screen.h"
#include "platform/services.h"
#include "support/fake_store.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::ProcessingResult;
using platform::PurchaseFailureReason;
using platform::StoreProductType;
using platform::local::LocalStore;
using platform::local::LocalStoreOptions;
using platform::local::StoreAutoAnswer;
using platform::local::StoreLedger;
using Lines = std::vector<std::string>;

// Tells what the store says, and answers each purchase as told.
class RecordingListener final : public platform::StoreListener {
  public:
    void OnInitialized() override { lines.push_back("initialized"); }
    void OnInitializeFailed(platform::InitializationFailureReason reason) override {
        lines.push_back("initializeFailed " +
                        std::string(platform::initializationFailureName(reason)));
    }
    ProcessingResult ProcessPurchase(const platform::PurchaseEvent& purchase) override {
        lines.push_back("process " + purchase.product.id + " " + purchase.transactionId);
        if (duringProcessing)
            duringProcessing(purchase);
        return answer;
    }
    void OnPurchaseFailed(const platform::StoreProduct& product,
                          PurchaseFailureReason reason) override {
        lines.push_back("failed " + product.id + " " +
                        std::string(platform::purchaseFailureName(reason)));
    }

    ProcessingResult answer = ProcessingResult::Complete;
    std::function<void(const platform::PurchaseEvent&)> duringProcessing;
    Lines lines;
};

class LocalStoreTest : public ::testing::Test {
  protected:
    std::unique_ptr<LocalStore> make(StoreAutoAnswer autoAnswer = StoreAutoAnswer::Buy,
                                     platform::local::StoreSettings settings = {}) {
        LocalStoreOptions options;
        options.dataDir = data_;
        options.settings = std::move(settings);
        options.price = [](std::string_view id) -> std::optional<double> {
            static const std::map<std::string, double, std::less<>> prices = {
                {"coins_500", 2.45}, {"remove_ads", 1.99}, {"coins_free", 0.0}};
            const auto found = prices.find(id);
            return found != prices.end() ? std::optional(found->second) : std::nullopt;
        };
        options.title = [](std::string_view id) {
            return id == "coins_500" ? std::string("Bag of coins") : std::string();
        };
        options.post = [this](std::function<void()> work) { posted_.push_back(std::move(work)); };
        options.autoAnswer = autoAnswer;
        // One sequence across every store of the test: ids never repeat over restarts.
        options.newTransactionId = [this] { return "t" + std::to_string(++transactions_); };
        return std::make_unique<LocalStore>(std::move(options));
    }
    static std::vector<platform::ProductDefinition> catalogue() {
        return {{"coins_500", StoreProductType::Consumable},
                {"remove_ads", StoreProductType::NonConsumable},
                {"unpriced", StoreProductType::Consumable}};
    }
    // Makes a store, initialises it with the catalogue and delivers what it posts.
    std::unique_ptr<LocalStore> started(StoreAutoAnswer autoAnswer = StoreAutoAnswer::Buy,
                                        platform::local::StoreSettings settings = {}) {
        auto store = make(autoAnswer, std::move(settings));
        store->initialize(catalogue(), listener_);
        pump();
        return store;
    }
    virtual int pump() {
        int ran = 0;
        while (!posted_.empty()) {
            auto next = std::move(posted_.front());
            posted_.pop_front();
            next();
            ++ran;
        }
        return ran;
    }

    testsupport::TempDir dir_;
    fs::path data_ = dir_.path() / "data";  // the store's data folder (one per case in tables)
    std::deque<std::function<void()>> posted_;
    std::shared_ptr<RecordingListener> listener_ = std::make_shared<RecordingListener>();
    int transactions_ = 0;
    // No engine: the store has no screen, and answers only by itself.
    platform::ScopedServices noEngine_{platform::Services{}};
};

TEST_F(LocalStoreTest, RegisteredProductsAreForSaleAtTheirCostInTheSettingsCurrency) {
    platform::local::StoreSettings usd;
    usd.currency = "USD";
    auto store = make(StoreAutoAnswer::None, usd);
    store->initialize(catalogue(), listener_);
    // Nothing is answered inside the call, and nothing is for sale before the answer.
    EXPECT_TRUE(listener_->lines.empty());
    EXPECT_FALSE(store->initialized());
    EXPECT_FALSE(store->product("coins_500")->availableToPurchase);
    EXPECT_FALSE(store->product("coins_500")->metadata.has_value());
    pump();
    EXPECT_EQ(listener_->lines, Lines{"initialized"});
    EXPECT_TRUE(store->initialized());

    struct Case {
        const char* id;
        bool forSale;
        const char* price;
        const char* title;
    };
    const Case cases[] = {
        {"coins_500", true, "2.45", "Bag of coins"},
        {"remove_ads", true, "1.99", "remove_ads"},  // no title known: the id
        {"unpriced", false, "", ""},                 // the price lookup does not know it
    };
    ASSERT_EQ(store->products().size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto product = store->product(c.id);
        ASSERT_TRUE(product.has_value());
        EXPECT_EQ(product->availableToPurchase, c.forSale);
        EXPECT_FALSE(product->owned);
        if (!c.forSale) {
            EXPECT_FALSE(product->metadata.has_value());
            continue;
        }
        ASSERT_TRUE(product->metadata.has_value());
        EXPECT_EQ(product->metadata->localizedPriceString, c.price);
        EXPECT_EQ(product->metadata->isoCurrencyCode, "USD");
        EXPECT_EQ(product->metadata->localizedTitle, c.title);
    }
    EXPECT_EQ(store->product("coins_500")->metadata->localizedPrice, 2.45);
    EXPECT_FALSE(store->product("never_registered").has_value());
}

TEST_F(LocalStoreTest, WithNothingForSaleTheInitialisationFails) {
    auto store = make();
    store->initialize({{"unpriced", StoreProductType::Consumable}}, listener_);
    pump();
    EXPECT_EQ(listener_->lines, Lines{"initializeFailed NoProductsAvailable"});
    EXPECT_FALSE(store->initialized());
}

TEST_F(LocalStoreTest, APurchaseIsAnsweredLaterWithATransactionOrAFailure) {
    struct Case {
        const char* name;
        StoreAutoAnswer answer;
        bool initialised;  // false: asked to initialise, not answered yet
        std::vector<std::string> refused;
        const char* id;
        Lines heard;
    };
    const Case cases[] = {
        {"bought", StoreAutoAnswer::Buy, true, {}, "coins_500", {"process coins_500 t1"}},
        {"cancelled",
         StoreAutoAnswer::Cancel,
         true,
         {},
         "coins_500",
         {"failed coins_500 UserCancelled"}},
        {"refused",
         StoreAutoAnswer::Buy,
         true,
         {"coins_500"},
         "coins_500",
         {"failed coins_500 PaymentDeclined"}},
        {"another refused",
         StoreAutoAnswer::Buy,
         true,
         {"remove_ads"},
         "coins_500",
         {"process coins_500 t1"}},
        {"not registered",
         StoreAutoAnswer::Buy,
         true,
         {},
         "coins_9999",
         {"failed coins_9999 ProductUnavailable"}},
        {"not priced",
         StoreAutoAnswer::Buy,
         true,
         {},
         "unpriced",
         {"failed unpriced ProductUnavailable"}},
        {"before the initialisation is answered",
         StoreAutoAnswer::Buy,
         false,
         {},
         "coins_500",
         {"initialized", "failed coins_500 PurchasingUnavailable"}},
        {"no screen and no automatic answer",
         StoreAutoAnswer::None,
         true,
         {},
         "coins_500",
         {"failed coins_500 PurchasingUnavailable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data_ = dir_.path() / c.name;
        transactions_ = 0;
        listener_->lines.clear();
        platform::local::StoreSettings settings;
        settings.refused.insert(c.refused.begin(), c.refused.end());
        auto store = make(c.answer, settings);
        store->initialize(catalogue(), listener_);
        if (c.initialised) {
            pump();
            listener_->lines.clear();
        }
        engine::ConsoleCapture console;
        store->initiatePurchase(c.id);
        EXPECT_TRUE(listener_->lines.empty()) << "answered inside the call";
        pump();
        EXPECT_EQ(listener_->lines, c.heard);
        EXPECT_TRUE(store->ledger().unfinished().empty());  // answered Complete, or never paid
    }
}

TEST_F(LocalStoreTest, APendingTransactionIsKeptBeforeTheGameHearsOfItAndComesBackAfterRestart) {
    {
        auto store = started();
        listener_->answer = ProcessingResult::Pending;
        // While the game processes the purchase, the file already holds it: a crash here leaves
        // it unfinished.
        std::vector<platform::local::UnfinishedPurchase> onDisk;
        listener_->duringProcessing = [&](const platform::PurchaseEvent&) {
            onDisk = StoreLedger(data_).unfinished();
        };
        store->initiatePurchase("coins_500");
        pump();
        EXPECT_EQ(onDisk, (std::vector<platform::local::UnfinishedPurchase>{{"t1", "coins_500"}}));
        listener_->duringProcessing = nullptr;
    }
    listener_->lines.clear();
    listener_->answer = ProcessingResult::Complete;
    {
        auto store = started();  // a new session on the same folder
        EXPECT_EQ(listener_->lines, (Lines{"initialized", "process coins_500 t1"}));
    }
    listener_->lines.clear();
    {
        auto store = started();  // finished: never delivered again
        EXPECT_EQ(listener_->lines, Lines{"initialized"});
        EXPECT_TRUE(store->ledger().unfinished().empty());
    }
}

TEST_F(LocalStoreTest, APendingTransactionConfirmedLaterIsFinished) {
    {
        auto store = started();
        listener_->answer = ProcessingResult::Pending;
        store->initiatePurchase("coins_500");
        pump();
        store->initiatePurchase("coins_500");
        pump();
        engine::ConsoleCapture console;
        store->confirmPendingPurchase("t1");
        store->confirmPendingPurchase("no such transaction");
        EXPECT_EQ(console.texts(engine::Channel::Warning).size(), 1u);
    }
    listener_->lines.clear();
    auto store = started();
    EXPECT_EQ(listener_->lines, (Lines{"initialized", "process coins_500 t2"}));
}

TEST_F(LocalStoreTest, ABoughtNonConsumableStaysOwnedAcrossRestarts) {
    {
        auto store = started();
        store->initiatePurchase("remove_ads");
        pump();
        EXPECT_TRUE(store->product("remove_ads")->owned);
        EXPECT_FALSE(store->product("coins_500")->owned);
    }
    listener_->lines.clear();
    auto store = started();
    EXPECT_TRUE(store->product("remove_ads")->owned);
    store->initiatePurchase("remove_ads");
    pump();
    EXPECT_EQ(listener_->lines, (Lines{"initialized", "failed remove_ads DuplicateTransaction"}));
    // Consumables are bought again and again, each time under a fresh id.
    store->initiatePurchase("coins_500");
    pump();
    store->initiatePurchase("coins_500");
    pump();
    EXPECT_EQ(listener_->lines.back(), "process coins_500 t3");
}

TEST_F(LocalStoreTest, ANonConsumableFinishedInALaterSessionIsOwned) {
    {
        auto store = started();
        listener_->answer = ProcessingResult::Pending;
        store->initiatePurchase("remove_ads");
        pump();
    }
    listener_->answer = ProcessingResult::Complete;
    {
        // Delivered again in a session that does not register it: still finished as bought.
        auto store = make();
        store->initialize({{"coins_500", StoreProductType::Consumable}}, listener_);
        pump();
    }
    listener_->lines.clear();
    auto store = started();
    EXPECT_EQ(listener_->lines, Lines{"initialized"});
    EXPECT_TRUE(store->product("remove_ads")->owned);
}

TEST_F(LocalStoreTest, APendingNonConsumableIsNotSoldTwice) {
    auto store = started();
    listener_->answer = ProcessingResult::Pending;
    store->initiatePurchase("remove_ads");
    pump();
    store->initiatePurchase("remove_ads");
    pump();
    EXPECT_EQ(listener_->lines.back(), "failed remove_ads ExistingPurchasePending");
    EXPECT_FALSE(store->product("remove_ads")->owned);
    store->confirmPendingPurchase("t1");
    EXPECT_TRUE(store->product("remove_ads")->owned);
}

TEST_F(LocalStoreTest, ADamagedFileIsMovedAsideWithOneLineAndTheStoreWorks) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"not a database", std::string(4096, 'x')},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data_ = dir_.path() / c.name;
        listener_->lines.clear();
        fs::create_directories(data_);
        std::ofstream(data_ / StoreLedger::kFileName, std::ios::binary) << c.bytes;
        engine::ConsoleCapture console;
        auto store = started();
        const auto errors = console.texts(engine::Channel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("moved it aside"), std::string::npos) << errors[0];
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(data_))
            aside += entry.path().filename().string().starts_with("store.sqlite3.corrupt-");
        EXPECT_EQ(aside, 1);
        EXPECT_TRUE(store->ledger().persistent());
        listener_->answer = ProcessingResult::Pending;
        store->initiatePurchase("coins_500");
        pump();
        EXPECT_EQ(StoreLedger(data_).unfinished().size(), 1u);
        listener_->answer = ProcessingResult::Complete;
    }
}

TEST_F(LocalStoreTest, AListenerThatIsGoneIsNeverCalledAndThePurchaseWaitsForTheNextOne) {
    {
        auto store = started();
        store->initiatePurchase("coins_500");
        std::weak_ptr<RecordingListener> gone = listener_;
        listener_.reset();
        pump();  // would reach freed memory if the store kept the listener by raw pointer
        EXPECT_TRUE(gone.expired());
        // Paid, but no one processed it: it stays unfinished.
        EXPECT_EQ(store->ledger().unfinished().size(), 1u);
    }
    listener_ = std::make_shared<RecordingListener>();
    auto store = started();
    EXPECT_EQ(listener_->lines, (Lines{"initialized", "process coins_500 t1"}));
    // Dropped before the initialisation is answered: nothing is called either.
    auto another = make();
    auto shortLived = std::make_shared<RecordingListener>();
    another->initialize(catalogue(), shortLived);
    shortLived.reset();
    EXPECT_EQ(pump(), 1);
}

// The confirmation on the overlay layer of a running engine.
class StoreScreenTest : public LocalStoreTest {
  protected:
    StoreScreenTest() {
        platform::Services services;
        services.engine = &e_;
        scope_.emplace(services);
        e_.registerScene(0, "game", [](engine::Engine&) {});
        e_.start(0);
    }
    void frame(engine::FrameInput input = {}) {
        e_.input().inject(input);
        e_.step();
    }
    int pump() override {
        frame();
        return LocalStoreTest::pump();
    }
    std::optional<engine::Vec2> button(const char* name) {
        return app::buttonScreenPoint(e_, name);
    }

    engine::Engine e_;
    std::optional<platform::ScopedServices> scope_;
};

TEST_F(StoreScreenTest, TheConfirmationHoldsTheInputUntilItIsAnswered) {
    struct Case {
        const char* name;
        const char* button;  // none: Escape
        const char* heard;
    };
    const Case cases[] = {
        {"Buy", platform::local::kStoreBuyButton, "process coins_500 t1"},
        {"Cancel", platform::local::kStoreCancelButton, "failed coins_500 UserCancelled"},
        {"Escape", nullptr, "failed coins_500 UserCancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transactions_ = 0;
        data_ = dir_.path() / c.name;
        auto store = started(StoreAutoAnswer::None);
        listener_->lines.clear();
        store->initiatePurchase("coins_500");
        frame();
        ASSERT_TRUE(store->confirmationOpen());
        EXPECT_TRUE(e_.input().captured());
        const engine::Object* question = e_.find(platform::local::kStoreQuestion);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->get<engine::ui::Text>()->text, "Buy Bag of coins for 2.45 EUR?");
        // A second purchase while the first waits for the player.
        store->initiatePurchase("remove_ads");
        pump();
        EXPECT_EQ(listener_->lines, Lines{"failed remove_ads ExistingPurchasePending"});
        listener_->lines.clear();

        if (c.button != nullptr) {
            const auto at = button(c.button);
            ASSERT_TRUE(at.has_value());
            frame({{}, {}, {}, {*at}});
        } else {
            frame({{engine::Key::Escape}, {}, {}, {}});
        }
        pump();
        EXPECT_EQ(listener_->lines, Lines{c.heard});
        frame();
        EXPECT_FALSE(store->confirmationOpen());
        EXPECT_FALSE(e_.input().captured());  // the game hears its input again
        EXPECT_EQ(e_.find(platform::local::kStoreConfirmation), nullptr);
    }
}

TEST_F(StoreScreenTest, AConfirmationDestroyedUnansweredDoesNotBlockTheNextPurchase) {
    auto store = started(StoreAutoAnswer::None);
    listener_->lines.clear();
    store->initiatePurchase("coins_500");
    frame();
    engine::Object* layer = e_.find(platform::local::kOverlayCanvasName);
    ASSERT_NE(layer, nullptr);
    layer->destroy();  // as a scene that clears every object would
    frame();
    ASSERT_FALSE(store->confirmationOpen());
    store->initiatePurchase("coins_500");
    pump();
    EXPECT_EQ(listener_->lines, Lines{"failed coins_500 UserCancelled"});
    ASSERT_TRUE(store->confirmationOpen());
    const auto buy = button(platform::local::kStoreBuyButton);
    ASSERT_TRUE(buy.has_value());
    frame({{}, {}, {}, {*buy}});
    pump();
    EXPECT_EQ(listener_->lines.back(), "process coins_500 t1");
}

TEST_F(StoreScreenTest, AnAutomaticAnswerShowsTheConfirmationForOneStep) {
    auto store = started(StoreAutoAnswer::Buy);
    listener_->lines.clear();
    store->initiatePurchase("coins_500");
    EXPECT_TRUE(store->confirmationOpen());
    EXPECT_TRUE(e_.input().captured());
    LocalStoreTest::pump();
    EXPECT_EQ(listener_->lines, Lines{"process coins_500 t1"});
    frame();
    EXPECT_FALSE(store->confirmationOpen());
    EXPECT_FALSE(e_.input().captured());
}

TEST(FakeStore, KeepsAPendingPurchaseUntilItIsConfirmed) {
    testsupport::FakeStore store;
    auto listener = std::make_shared<RecordingListener>();
    store.initialize({{"coins_500", StoreProductType::Consumable}}, listener);
    store.succeedInitialization();
    EXPECT_EQ(store.product("coins_500")->metadata->localizedPriceString, "0.99");
    listener->answer = ProcessingResult::Pending;
    EXPECT_EQ(store.deliver("coins_500", "t1"), ProcessingResult::Pending);
    EXPECT_EQ(store.unfinished().size(), 1u);
    store.confirmPendingPurchase("t1");
    EXPECT_TRUE(store.unfinished().empty());
    EXPECT_TRUE(store.fail("coins_500", PurchaseFailureReason::UserCancelled));
    EXPECT_EQ(listener->lines,
              (Lines{"initialized", "process coins_500 t1", "failed coins_500 UserCancelled"}));
    EXPECT_EQ(store.calls, (Lines{"initialize coins_500", "confirmPendingPurchase t1"}));
}

}  // namespace
