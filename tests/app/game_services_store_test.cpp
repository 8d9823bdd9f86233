// A run's services bind the desktop store, priced and named from the product catalogue, in
// the currency of the run's store settings, answering on the run's frames.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "app/game_services.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "platform/services.h"
#include "support/temp_dir.h"

namespace {

// Starts the services with an engine on a blank scene, asks the desktop store for two products and
// compares the title, price and currency it reports with the expected ones. The binding and the
// start-up hooks come before start(), after which platform::services() must hand out this run's
// store. The store answers through Listener, whose counter tells when the stepped frames have
// brought the answer; only then are the products read.
class Listener final : public platform::StoreListener {
  public:
    void OnInitialized() override { ++initialized; }
    void OnInitializeFailed(platform::InitializationFailureReason) override {}
    platform::ProcessingResult ProcessPurchase(const platform::PurchaseEvent&) override {
        return platform::ProcessingResult::Complete;
    }
    void OnPurchaseFailed(const platform::StoreProduct&, platform::PurchaseFailureReason) override {
    }
    int initialized = 0;
};

TEST(GameServicesStoreTest, ARunBindsTheLocalStorePricedFromTheCatalogue) {
    engine::ConsoleCapture quiet;
    testsupport::TempDir dir;
    const auto settings = dir.path() / "store.json";
    // The unnamed stream closes at the end of this statement, so the settings are on disk before
    // GameServices gets their path.
    std::ofstream(settings) << R"({"currency": "USD"})";
    app::ServiceOptions options;
    options.dataDir = dir.path() / "data";
    options.storeConfig = settings.string();
    options.deterministic = true;
    app::GameServices game(options);
    engine::Engine e;
    const app::GameServices::EngineBinding binding(e);
    app::GameServices::installStartupHooks(e);
    e.registerScene(0, "blank", [](engine::Engine&) {});
    e.start(0);
    ASSERT_EQ(platform::services()->purchasing, &game.store());

    auto listener = std::make_shared<Listener>();
    game.store().initialize({{"coins_500", platform::StoreProductType::Consumable},
                             {"coins_400", platform::StoreProductType::Consumable}},
                            listener);
    EXPECT_EQ(listener->initialized, 0);  // answered on a later frame
    // Five frames at most, so a store that stays silent fails the next assertion instead of
    // hanging the test.
    for (int frame = 0; frame < 5 && listener->initialized == 0; ++frame)
        e.step();
    ASSERT_EQ(listener->initialized, 1);

    struct Case {
        const char* id;
        const char* title;
        const char* price;
    };
    for (const Case c :
         {Case{"coins_500", "Bag of coins", "2.45"}, Case{"coins_400", "400 coins", "0.78"}}) {
        SCOPED_TRACE(c.id);
        const auto product = game.store().product(c.id);
        // Stops here when the product or its metadata is missing, since both are dereferenced
        // below.
        ASSERT_TRUE(product && product->metadata);
        EXPECT_TRUE(product->availableToPurchase);
        EXPECT_EQ(product->metadata->localizedTitle, c.title);
        EXPECT_EQ(product->metadata->localizedPriceString, c.price);
        EXPECT_EQ(product->metadata->isoCurrencyCode, "USD");
    }
}

}  // namespace
