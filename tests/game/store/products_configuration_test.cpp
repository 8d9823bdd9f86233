// The shop's catalogue: the default table, the remote list and what a broken text gives.

#include "game/store/products_configuration.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/device_info.h"
#include "game/config/savings_fixture.h"

namespace {

using configtest::SavingsTest;
using engine::Channel;
using engine::ConsoleCapture;
using melorix::ProductAction;
using melorix::ProductsConfiguration;
using melorix::ProductType;
using melorix::Savings;
using melorix::SellType;
using melorix::VantelProduct;
using ordered_json = nlohmann::ordered_json;

// Keeps the catalogue's own order, so comparing two id lists checks the sequence of the products
// as well as which ones are there.
std::vector<int> idsOf(const ProductsConfiguration& config) {
    std::vector<int> ids;
    for (const auto& product : config.Products)
        ids.push_back(product.ID);
    return ids;
}

// Rows are filled by position, in the order the saved text uses: ID, Order, Title, Code,
// Description, Product_Type, Action, Sell_Type, Value, Cost, ButtonImage. In row 3, for example,
// Value is 500 and Cost is 2.45. A member added or moved in VantelProduct shifts these values.
const std::vector<VantelProduct> kDefaultTable = {
    {1, 1, "Remove ADS", "remove_ads", "Remove ads and play full game.", ProductType::NonConsumable,
     ProductAction::RemoveADS, SellType::Shop, 0, 3.25, "purchase/noads"},
    {2, 2, "Handful of coins", "coins_100", "Handful of coins", ProductType::Consumable,
     ProductAction::AddCoins, SellType::Shop, 100, 0.78, "purchase/coins_100"},
    {3, 3, "Bag of coins", "coins_500", "Bag of coins", ProductType::Consumable,
     ProductAction::AddCoins, SellType::Shop, 500, 2.45, "purchase/coins_500"},
    {4, 4, "Basket of coins", "coins_1000", "Basket of coins", ProductType::Consumable,
     ProductAction::AddCoins, SellType::Shop, 1000, 4.2, "purchase/coins_1000"},
    {5, 5, "Sack of coins", "coins_5000", "Sack of coins.", ProductType::Consumable,
     ProductAction::AddCoins, SellType::Shop, 5000, 8, "purchase/coins_5000"},
    {6, 6, "Chest of coins", "coins_10000", "Chest of coins.", ProductType::Consumable,
     ProductAction::AddCoins, SellType::Shop, 10000, 16, "purchase/coins_10000"},
    {7, 7, "", "coins_400", "", ProductType::Consumable, ProductAction::AddCoins, SellType::Special,
     400, 0.78, "purchase/specialoffer"},
    {8, 8, "", "", "", ProductType::Consumable, ProductAction::RewardVideo, SellType::Special, 50,
     0, "purchase/50claim"},
};

// The whole rows are compared here, while most later tests compare ids alone, so this is the test
// that notices a changed price, text or image in the default table.
TEST_F(SavingsTest, TheDefaultTableOnAndroidWithAdsHoldsEveryRow) {
    device_.platform = engine::PlatformKind::Android;
    device_.platformName = "Android";
    bind();
    EXPECT_EQ(ProductsConfiguration::Load().Products, kDefaultTable);
}

// Ad removal is sold only where ads are shown and the platform's store allows it.
TEST_F(SavingsTest, AdRemovalIsOfferedOnlyOffApplePlatformsWhileAdsAreOn) {
    struct Case {
        const char* name;
        engine::PlatformKind platform;
        const char* platformName;
        bool adsEnabled;
        bool offered;
    };
    // Linux and macOS have the same PlatformKind, so the platform name has to decide between them.
    // The last row differs from the first in the ads flag alone, which separates that condition
    // from the platform's.
    const Case cases[] = {
        {"Android", engine::PlatformKind::Android, "Android", true, true},
        {"Linux", engine::PlatformKind::Desktop, "Linux", true, true},
        {"iPhone", engine::PlatformKind::IPhone, "iOS", true, false},
        {"macOS", engine::PlatformKind::Desktop, "macOS", true, false},
        {"AndroidAfterAdsRemoved", engine::PlatformKind::Android, "Android", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device_.platform = c.platform;
        device_.platformName = c.platformName;
        bind();
        // The flag is written again for each row, after the row's device is bound and before the
        // catalogue is loaded, so no row inherits the setting of the one before it.
        Savings::ADSEnabled(c.adsEnabled);
        const ProductsConfiguration config = ProductsConfiguration::Load();
        // Without the offer the other rows keep their ids and their order; nothing is renumbered
        // to fill the place of product 1.
        EXPECT_EQ(idsOf(config), c.offered ? (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})
                                           : (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(config.FirstWithAction(ProductAction::RemoveADS) != nullptr, c.offered);
    }
}

// The ids and the error flag are separate because falling back to the default table has two forms:
// silent when the text has no list to offer, and logged when the text is broken.
struct RemoteCase {
    const char* name;
    std::string text;
    std::vector<int> ids;  // what the catalogue holds
    bool error;            // whether one error line is written
};

// An empty list is a valid answer and gives an empty catalogue, whereas a missing or null list
// gives the default table.
TEST_F(SavingsTest, TheRemoteListReplacesTheDefaultTableWhenItCanBeRead) {
    const std::vector<int> defaults = {1, 2, 3, 4, 5, 6, 7, 8};
    // OwnList stays 30, 31 although the Order values are 2 and 1, so loading does not sort. The
    // unknown enum values lie just outside the accepted ranges, such as 4 for Action when 3 is
    // used by the row above. Oversize is well-formed with an empty list, and its padding alone
    // fills the byte limit, so the surrounding characters push it over; if the size were not
    // checked, the result would be no products instead of the defaults.
    const RemoteCase cases[] = {
        {"EmptyList", R"({"Products":[]})", {}, false},
        {"OwnList",
         R"({"Products":[{"ID":30,"Order":2,"Code":"gems","Action":0,"Value":12.5},)"
         R"({"ID":31,"Order":1,"Action":3,"Sell_Type":1,"Value":50}]})",
         {30, 31},
         false},
        {"NoList", R"({"Shop":[]})", defaults, false},
        {"NullList", R"({"Products":null})", defaults, false},
        {"NotJson", "Products: none", defaults, true},
        {"NotAnObject", R"([{"ID":1}])", defaults, true},
        {"ListIsAnObject", R"({"Products":{"ID":1}})", defaults, true},
        {"EntryIsANumber", R"({"Products":[3]})", defaults, true},
        {"UnknownAction", R"({"Products":[{"ID":1,"Action":4}]})", defaults, true},
        {"UnknownSellType", R"({"Products":[{"ID":1,"Sell_Type":2}]})", defaults, true},
        {"UnknownProductType", R"({"Products":[{"ID":1,"Product_Type":-1}]})", defaults, true},
        {"ValueIsAText", R"({"Products":[{"ID":1,"Value":"100"}]})", defaults, true},
        {"IdIsAFraction", R"({"Products":[{"ID":1.5}]})", defaults, true},
        {"TooDeep", R"({"Products":)" + std::string(5'000, '[') + std::string(5'000, ']') + "}",
         defaults, true},
        {"Oversize",
         R"({"Products":[],"Pad":")" + std::string(ProductsConfiguration::kMaxDocumentBytes, 'x') +
             R"("})",
         defaults, true},
    };
    for (const RemoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        answer({{"Products_Config", c.text}});
        // The capture starts after the answer is set up, so the lines counted below come from
        // loading the catalogue.
        ConsoleCapture console;
        const ProductsConfiguration config = ProductsConfiguration::Load();
        EXPECT_EQ(idsOf(config), c.ids);
        const auto errors = configtest::loggerLines(console, Channel::Error);
        // This has to be an ASSERT: the lines below read errors[0], which does not exist if
        // nothing was logged.
        ASSERT_EQ(errors.size(), c.error ? 1u : 0u);
        if (c.error) {
            EXPECT_TRUE(errors[0].starts_with(
                "kelvo-script:  kelvo-script: ProductsConfiguration.BuildProducts deserialize "
                "remote products "))
                << errors[0];
            // The line must stay short even when the text is huge, as in the TooDeep and Oversize
            // rows, so the document cannot be copied into the log whole.
            EXPECT_LT(errors[0].size(), 300u);
        }
    }
}

TEST_F(SavingsTest, ARemoteListGivenAsJsonIsReadAsWell) {
    // The value is a JSON object here, not a string that holds JSON. The innermost braces make one
    // product with four members, and the list around it has that single entry.
    answer({{"Products_Config",
             {{"Products", {{{"ID", 40}, {"Title", "Gems"}, {"Value", 3}, {"Cost", 1.5}}}}}}});
    const ProductsConfiguration config = ProductsConfiguration::Load();
    ASSERT_EQ(config.Products.size(), 1u);
    EXPECT_EQ(config.Products[0].Title, "Gems");
    EXPECT_EQ(config.Products[0].Cost, 1.5);
}

// The stored text never gives products; one that cannot be read is logged and kept aside when
// the catalogue is saved over it.
TEST_F(SavingsTest, AStoredCatalogueIsNeverUsedAndAnUnreadableOneIsKeptAside) {
    // This text is well-formed, so product 99 would show up if the stored copy were used as a
    // source.
    Savings::ProductsConfiguration(R"({"Products":[{"ID":99}]})");
    EXPECT_EQ(idsOf(ProductsConfiguration::Load()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    // The closing bracket of the list and the closing brace of the document are left out, so
    // parsing fails at the end of the text.
    const std::string broken = R"({"Products":[{"ID":99})";
    Savings::ProductsConfiguration(broken);
    ConsoleCapture console;
    const ProductsConfiguration config = ProductsConfiguration::Load();
    const auto errors = configtest::loggerLines(console, Channel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("kelvo-script:  kelvo-script: ProductsConfiguration.Load "))
        << errors[0];
    EXPECT_EQ(idsOf(config), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Loading has only logged the problem so far. Saving overwrites the stored text, and the
    // broken one must then be found under a key of its own.
    config.Save();
    int kept = 0;
    for (const auto& [key, value] : prefs_->entries()) {
        // The key is matched by its prefix, so the test does not depend on how the rest of it is
        // made. The value must be the broken text byte for byte.
        if (key.starts_with("ProductsConfiguration.corrupt-")) {
            ++kept;
            EXPECT_EQ(std::get<std::string>(value), broken);
        }
    }
    EXPECT_EQ(kept, 1);
}

TEST_F(SavingsTest, TheSavedCatalogueHasItsMembersInOrderAndReadsBackTheSame) {
    const ProductsConfiguration config = ProductsConfiguration::Load();
    config.Save();
    // ordered_json keeps members in the order of the text. The plain json type sorts them by name,
    // which would hide a wrong order from the key check below.
    const ordered_json doc = ordered_json::parse(Savings::ProductsConfiguration());
    ASSERT_EQ(doc.size(), 1u);
    ASSERT_EQ(doc["Products"].size(), 8u);
    std::vector<std::string> keys;
    for (auto it = doc["Products"][1].begin(); it != doc["Products"][1].end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"ID", "Order", "Title", "Code", "Description",
                                              "Product_Type", "Action", "Sell_Type", "Value",
                                              "Cost", "ButtonImage"}));
    // Enums are written as numbers: NonConsumable is 1, RewardVideo is 3 and Special is 1. The
    // remote list uses the same numbers, so changing them breaks texts that already exist.
    EXPECT_EQ(doc["Products"][0]["Product_Type"], 1);
    EXPECT_EQ(doc["Products"][7]["Action"], 3);
    EXPECT_EQ(doc["Products"][6]["Sell_Type"], 1);
    // The parsed document cannot show the layout, so the raw text is searched for a line break and
    // the four-space indent.
    EXPECT_NE(Savings::ProductsConfiguration().find("\n    \"Products\""), std::string::npos);

    // The same text served as the remote list gives the same catalogue.
    answer({{"Products_Config", Savings::ProductsConfiguration()}});
    // Full equality also covers the prices: a cost such as 0.78 must come back as the same double
    // after being written and parsed.
    EXPECT_EQ(ProductsConfiguration::Load().Products, config.Products);
}

TEST_F(SavingsTest, ProductTextsAndLookUps) {
    const ProductsConfiguration config = ProductsConfiguration::Load();
    struct Case {
        int index;
        const char* text;
    };
    // The index is a position, one less than the ID in this table. Rows 7 and 8 have an empty
    // title, which leaves two spaces in a row between Order and Value.
    const Case cases[] = {
        {0, "1 1 Remove ADS 0"},
        {1, "2 2 Handful of coins 100"},
        {2, "3 3 Bag of coins 500"},
        {6, "7 7  400"},
        {7, "8 8  50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(config.Products[static_cast<std::size_t>(c.index)].ToString(), c.text);
    // A fresh product has ID 0, Order 0 and an empty title, so the text begins with "0 0" and two
    // spaces, and the rest is the value alone.
    VantelProduct fraction;
    fraction.Value = 12.5;
    EXPECT_EQ(fraction.ToString(), "0 0  12.5");
    fraction.Value = 1e22;
    EXPECT_EQ(fraction.ToString(), "0 0  10000000000000000000000");

    const VantelProduct* claim = config.FirstWithAction(ProductAction::RewardVideo);
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(claim->ID, 8);
    EXPECT_EQ(claim->Value, 50);
    // Several products add coins; the first in catalogue order wins, which is 2. An action that no
    // product has gives a null pointer, so callers must check before they use the result.
    EXPECT_EQ(config.FirstWithAction(ProductAction::AddCoins)->ID, 2);
    EXPECT_EQ(config.FirstWithAction(ProductAction::UnlockLevel), nullptr);
}

}  // namespace
