// The menu's shop and special-offer panels: their buttons in the catalogue's order with their
// value texts, a remote table's odd numbers and pictures, and the claim button with and without
// a rewarded video.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/paths.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "game/ads/ads_manager.h"
#include "game/gameplay/gm_maneger_fixture.h"
#include "game/menus/nuovo_level_manager.h"
#include "game/store/products_manager.h"
#include "game/store/purchase.h"
#include "scenes/menu.h"
#include "scenes/menu_shop_panels.h"
#include "support/fake_store.h"
#include "support/recording_social_sdk.h"

namespace {

namespace ui = engine::ui;
namespace shop = melorix::scenes::shop_names;
using engine::Object;
using melorix::NuovoLevelManager;
using melorix::ProductsManager;
using melorix::Savings;
using Kind = testsupport::FakeAdSdk::Kind;

// The set-up writes this name into the configuration as Placement_Name_ClaimMoney, and the claim
// tests look videos up by it, so both sides must use the same constant.
constexpr const char* kClaimPlacement = "claim";

// One product button as the panel shows it.
struct Shown {
    std::string name;
    std::string title;
    std::string value;
    // The sprite path the button's image holds; it is empty when the picture was refused.
    std::string picture;
};

// Runs the real menu against a fake store and a recorder of analytics reports. A test first
// changes the configuration or the savings, then opens the menu, then presses buttons and reads
// the panels back through shownIn.
class ShopPanelTest : public gmtest::GmTest {
  protected:
    void SetUp() override {
        // The base set-up comes first, because the lines below already use its engine and
        // services.
        GmTest::SetUp();
        melorix::Purchase::Reset();
        // The analytics reports of purchases are read from this one.
        analytics_.initialized(true);
        // The services keep plain pointers to members of this fixture, so the fixture must outlive
        // every use of them; TearDown unbinds the store again.
        platform::updateServices([this](platform::Services& bound) {
            bound.purchasing = &store_;
            bound.social = &analytics_;
        });
        engine_->resources(std::make_shared<engine::Resources>(engine::assetsDirectory()));
        // Kept as a member so that remoteProducts can add a product table and answer again without
        // losing the ad placements.
        config_ = gmtest::gmAdsConfig();
        config_["Placement_Name_ClaimMoney"] = kClaimPlacement;
        answer(config_);
        // The scene is only registered here. It starts in openMenu, which leaves each test room to
        // set its products and savings first.
        engine_->registerScene(gmtest::kMenu, "menu",
                               [](engine::Engine& e) { melorix::scenes::buildMenu(e, {}); });
    }
    void TearDown() override {
        // The engine goes while the store is still bound, so nothing in the scene is left to reach
        // for the store once the pointer is cleared.
        engine_.reset();
        melorix::Purchase::Reset();
        platform::updateServices([](platform::Services& bound) { bound.purchasing = nullptr; });
        GmTest::TearDown();
    }
    // The remote configuration with a product table of its own.
    void remoteProducts(const nlohmann::json& products) {
        // The table travels as text inside the configuration: dump() turns {"Products": [...]}
        // into a string, and that string is the value of Products_Config. Call this before
        // openMenu, as the tests here do.
        config_["Products_Config"] = nlohmann::json{{"Products", products}}.dump();
        answer(config_);
    }

    NuovoLevelManager& openMenu() {
        engine_->start(gmtest::kMenu);
        frames(2);
        return *engine_->findObjectOfType<NuovoLevelManager>(true);
    }
    // Both lookups are dereferenced unchecked, so the menu must be open and the container must
    // exist by the time this is called.
    Object& buttons(std::string_view container) const {
        return *engine_->findObjectOfType<NuovoLevelManager>(true)->object().engine().find(
            container);
    }
    // The listed buttons, in their order, read as the template layout of the panel says.
    std::vector<Shown> shownIn(std::string_view container, bool special) const {
        std::vector<Shown> out;
        // Buttons waiting to be destroyed can still be among the children, so they are passed
        // over; otherwise a rebuilt list would show old and new buttons together.
        for (const auto& child : buttons(container).children()) {
            if (child->destroyRequested())
                continue;
            const auto text = [&](std::size_t index) {
                return child->child(index).get<ui::Text>()->text;
            };
            // The two templates differ. A shop button has its title in child 0, its value in child
            // 1 and its picture in child 2; an offer button has the value in child 0, the title in
            // child 1 and the picture on the button itself.
            const ui::Image* picture =
                special ? child->get<ui::Image>() : child->child(2).get<ui::Image>();
            out.push_back({child->name(), special ? text(1) : text(0), special ? text(0) : text(1),
                           picture->sprite});
        }
        return out;
    }
    Object& button(std::string_view container, std::string_view name) const {
        // Throwing instead of returning null ends the test with the missing button's name, and
        // lets callers use the reference without a check.
        Object* found = buttons(container).findChild(name);
        if (found == nullptr)
            throw std::logic_error("no button " + std::string(name));
        return *found;
    }

    bool played(const char* clip) const {
        return contains(heard(engine::headless::AudioAction::Play), clip);
    }

    nlohmann::json config_;
    testsupport::FakeStore store_;
    testsupport::RecordingSocialSdk analytics_;
};

// Joins each button into one string so that a whole panel is compared at once, order included. An
// empty part keeps its bar, as in "btnPurchase_1|Remove ADS|". Pictures are left out and checked
// separately.
std::vector<std::string> names(const std::vector<Shown>& shown) {
    std::vector<std::string> out;
    for (const Shown& s : shown)
        out.push_back(s.name + "|" + s.title + "|" + s.value);
    return out;
}

// --- order and value texts ------------------------------------------------------------------

struct ShopCase {
    const char* name;
    bool adsOn;
    std::vector<std::string> expected;  // name|title|value
};

// The fixture already derives from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class ShopOrder : public ShopPanelTest, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(ShopOrder, TheShopListsItsProductsInOrderWithTheirValueTexts) {
    // Set before the menu opens, because this flag decides whether the Remove ADS product is
    // listed.
    Savings::ADSEnabled(GetParam().adsOn);
    NuovoLevelManager& menu = openMenu();
    menu.btnPurchase_Click();
    frames(2);

    const std::vector<Shown> shown = shownIn(shop::kShopButtons, false);
    EXPECT_EQ(names(shown), GetParam().expected);
    for (const Shown& s : shown)
        EXPECT_TRUE(s.picture.starts_with("purchase/")) << s.name;
    const std::vector<std::string> lines = console_.texts(engine::Channel::Error);
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// In the form names() gives: button name, title, value. It stands above the instantiation that
// copies it, since globals in one file are initialised from top to bottom.
const std::vector<std::string> kCoinPacks{
    "btnPurchase_2|Handful of coins|100", "btnPurchase_3|Bag of coins|500",
    "btnPurchase_4|Basket of coins|1000", "btnPurchase_5|Sack of coins|5000",
    "btnPurchase_6|Chest of coins|10000"};

// Remove ADS leads the list and has no value text, hence the trailing bar.
std::vector<std::string> withRemoveAds() {
    std::vector<std::string> all{"btnPurchase_1|Remove ADS|"};
    all.insert(all.end(), kCoinPacks.begin(), kCoinPacks.end());
    return all;
}

INSTANTIATE_TEST_SUITE_P(Ads, ShopOrder,
                         ::testing::Values(ShopCase{"AdsOn", true, withRemoveAds()},
                                           ShopCase{"AdsOff", false, kCoinPacks}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ShopPanelTest, TheSpecialOfferPanelShowsTheOfferAndTheClaimWithCoins) {
    NuovoLevelManager& menu = openMenu();
    menu.btnCoins_Click();
    frames(2);

    const std::vector<Shown> shown = shownIn(shop::kOfferButtons, true);
    // Offer buttons show no title, so the middle part is empty and two bars meet.
    EXPECT_EQ(names(shown),
              (std::vector<std::string>{"btnPurchase_7||400 Coins", "btnPurchase_8||50 Coins"}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].picture, "purchase/specialoffer");
    EXPECT_EQ(shown[1].picture, "purchase/50claim");
}

// --- a remote table -------------------------------------------------------------------------

nlohmann::json product(int id, int order, const char* title, double value, const char* image,
                       int type = 0) {
    // Only the fields that the tests vary are parameters; the others are fixed, so a difference
    // between two buttons comes from the arguments.
    return {{"ID", id},          {"Order", order},       {"Title", title},      {"Code", "code"},
            {"Description", ""}, {"Product_Type", type}, {"Action", 0},         {"Sell_Type", 0},
            {"Value", value},    {"Cost", 1.5},          {"ButtonImage", image}};
}

// The orders 2, 1, 2, 0 must give 13, 11, 10, 12: Late and Later share order 2 and stay as the
// table lists them. 1e21 is written out as a 1 with 21 zeros, 2.5 keeps its fraction and 7 gets
// none. Owned has the value 30 but product type 1, so its value text is empty.
TEST_F(ShopPanelTest, ARemoteTableKeepsEqualOrdersInPlaceAndPrintsPlainNumbers) {
    remoteProducts(nlohmann::json::array({
        product(10, 2, "Late", 2.5, "purchase/coins_100"),
        product(11, 1, "Huge", 1e21, "purchase/coins_500"),
        product(12, 2, "Later", 7, "purchase/coins_1000"),
        product(13, 0, "Owned", 30, "purchase/noads", 1),
    }));
    NuovoLevelManager& menu = openMenu();
    menu.btnPurchase_Click();
    frames(2);

    EXPECT_EQ(names(shownIn(shop::kShopButtons, false)),
              (std::vector<std::string>{"btnPurchase_13|Owned|",
                                        "btnPurchase_11|Huge|1000000000000000000000",
                                        "btnPurchase_10|Late|2.5", "btnPurchase_12|Later|7"}));
}

struct BadPicture {
    const char* name;
    const char* path;
};

class ConfinedPicture : public ShopPanelTest, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(ConfinedPicture, APictureOutsideTheAssetsIsRefusedWithOneLine) {
    remoteProducts(nlohmann::json::array({product(20, 1, "Odd", 5, GetParam().path),
                                          product(21, 2, "Fine", 6, "purchase/coins_100")}));
    NuovoLevelManager& menu = openMenu();
    menu.btnPurchase_Click();
    // More frames than the other tests play, so a refusal logged again on later frames would show
    // up as extra lines.
    frames(4);

    const std::vector<Shown> shown = shownIn(shop::kShopButtons, false);
    ASSERT_EQ(shown.size(), 2u);
    // The refused picture costs the button only its sprite: it is still listed, and the one after
    // it gets its own picture.
    EXPECT_EQ(shown[0].picture, "");
    EXPECT_EQ(shown[1].picture, "purchase/coins_100");
    const std::vector<std::string> lines = console_.texts(engine::Channel::Error);
    ASSERT_EQ(lines.size(), 1u) << lines.front();
    EXPECT_NE(lines[0].find("refused unsafe resource path"), std::string::npos) << lines[0];
}

// The backslash case names the same picture that the second product loads with a forward slash, so
// the separator alone makes the difference there.
INSTANTIATE_TEST_SUITE_P(Paths, ConfinedPicture,
                         ::testing::Values(BadPicture{"Absolute", "/etc/passwd"},
                                           BadPicture{"Parent", "purchase/../../secret"},
                                           BadPicture{"Backslash", "purchase\\coins_100"},
                                           BadPicture{"Drive", "C:/pictures/coins"}),
                         [](const auto& param) { return std::string(param.param.name); });

// --- pages --------------------------------------------------------------------------------

std::vector<std::string> activeNames(const Object& container) {
    std::vector<std::string> out;
    for (const auto& child : container.children()) {
        // The buttons of other pages stay in the container but are inactive, so the active ones
        // are the page on show.
        if (!child->destroyRequested() && child->activeSelf())
            out.push_back(child->name());
    }
    return out;
}

struct PagesCase {
    const char* name;
    int products;
    std::vector<std::string> firstPage;
    // Also decides whether the page buttons are expected at all.
    std::vector<std::string> secondPage;  // empty: one page, no page buttons
};

class ShopPagesTest : public ShopPanelTest, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(ShopPagesTest, TheShopPagesThroughButtonsThatDoNotFit) {
    nlohmann::json products = nlohmann::json::array();
    // Order equals id, so the pages follow the numbering: with 8 products the first page holds 1
    // to 6 and the second 7 and 8.
    for (int i = 1; i <= GetParam().products; ++i)
        products.push_back(product(i, i, "Pack", 10 * i, "purchase/coins_100"));
    remoteProducts(products);
    NuovoLevelManager& menu = openMenu();
    menu.btnPurchase_Click();
    frames(2);
    Object* next = engine_->find(shop::kNextPage);
    const bool paged = !GetParam().secondPage.empty();
    EXPECT_EQ(next != nullptr, paged);
    EXPECT_EQ(engine_->find(shop::kPreviousPage) != nullptr, paged);
    EXPECT_EQ(activeNames(buttons(shop::kShopButtons)), GetParam().firstPage);
    if (!paged)
        return;

    // The pointer found above is clicked twice, so the page button itself has to survive a change
    // of page.
    next->get<ui::Button>()->click();
    frames(2);
    EXPECT_EQ(activeNames(buttons(shop::kShopButtons)), GetParam().secondPage);
    next->get<ui::Button>()->click();  // no page after the last
    frames(2);
    EXPECT_EQ(activeNames(buttons(shop::kShopButtons)), GetParam().secondPage);
    engine_->find(shop::kPreviousPage)->get<ui::Button>()->click();
    frames(2);
    EXPECT_EQ(activeNames(buttons(shop::kShopButtons)), GetParam().firstPage);
}

// Both ends are included: buttonRange(7, 8) gives btnPurchase_7 and btnPurchase_8.
std::vector<std::string> buttonRange(int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i)
        out.push_back("btnPurchase_" + std::to_string(i));
    return out;
}

// Six products exactly fill one page, so that case also shows that a full page alone brings no
// page buttons.
INSTANTIATE_TEST_SUITE_P(Counts, ShopPagesTest,
                         ::testing::Values(PagesCase{"OnePage", 6, buttonRange(1, 6), {}},
                                           PagesCase{"TwoPages", 8, buttonRange(1, 6),
                                                     buttonRange(7, 8)}),
                         [](const auto& param) { return std::string(param.param.name); });

// --- buying ---------------------------------------------------------------------------------

TEST_F(ShopPanelTest, AShopButtonBuysThroughThePurchaseComponentAndACompletionIsShown) {
    Savings::Wallet(20);
    NuovoLevelManager& menu = openMenu();
    menu.btnPurchase_Click();
    frames(2);
    // The store reports itself ready only after the panel is open, and before the button that
    // needs it is pressed.
    store_.succeedInitialization();

    // The click only starts the purchase. Coins come with the delivery below, which the test makes
    // by hand: 20 + 500 = 520.
    button(shop::kShopButtons, "btnPurchase_3").get<ui::Button>()->click();
    EXPECT_EQ(store_.calls.back(), "initiatePurchase coins_500");
    EXPECT_EQ(store_.deliver("coins_500", "t1"), platform::ProcessingResult::Complete);
    frames(1);

    EXPECT_EQ(Savings::Wallet(), 520);
    EXPECT_EQ(menu.wallet_txt->get<ui::Text>()->text, "520");
    EXPECT_TRUE(played("sounds/hide_daily"));
    EXPECT_FALSE(played("sounds/no_money"));
    // One delivery must give exactly one analytics report; the size is asserted first because the
    // next line reads the first entry.
    ASSERT_EQ(analytics_.purchases.size(), 1u);
    EXPECT_DOUBLE_EQ(analytics_.purchases[0].amount, 2.45);
}

TEST_F(ShopPanelTest, APendingPurchasePlaysNoMoneyAndChangesNothingElse) {
    Savings::Wallet(20);
    NuovoLevelManager& menu = openMenu();
    menu.btnPurchase_Click();
    frames(2);
    store_.succeedInitialization();

    // A product the catalogue does not list is left pending.
    EXPECT_EQ(store_.deliver("retired_pack", "t2"), platform::ProcessingResult::Pending);
    frames(1);

    EXPECT_TRUE(played("sounds/no_money"));
    EXPECT_FALSE(played("sounds/hide_daily"));
    EXPECT_EQ(Savings::Wallet(), 20);
    EXPECT_TRUE(analytics_.purchases.empty());
}

TEST_F(ShopPanelTest, WithoutItsPurchaseObjectTheShopOnlyLogs) {
    NuovoLevelManager& menu = openMenu();
    // The shop's dialog carries its manager, which starts when the panel first shows.
    ProductsManager& shopManager = *menu.PurchasePanel->child(0).get<ProductsManager>();
    // Cleared before the panel first shows, so the manager never starts with a purchase object.
    shopManager.IAP = nullptr;
    menu.btnPurchase_Click();
    frames(2);
    store_.succeedInitialization();
    // Counted after the initialisation, so that only a call caused by the click could change the
    // number.
    const std::size_t calls = store_.calls.size();

    button(shop::kShopButtons, "btnPurchase_3").get<ui::Button>()->click();

    EXPECT_EQ(store_.calls.size(), calls);
    EXPECT_TRUE(contains(errors(), "kelvo-script:  Products manager IAP missing object reference"));
}

// --- the claim button -----------------------------------------------------------------------

TEST_F(ShopPanelTest, TheClaimButtonWithoutAVideoKeepsThePopUpAndDims) {
    Savings::ADSEnabled(true);
    melorix::ADSManager::Init();
    NuovoLevelManager& menu = openMenu();
    menu.btnCoins_Click();  // asks for the claim video, which does not load
    frames(2);
    ASSERT_TRUE(menu.SpecialOfferPanel->activeSelf());
    Object& claim = button(shop::kOfferButtons, "btnPurchase_8");
    // A copy, because the click changes the colour of this same image.
    const engine::Color before = claim.get<ui::Image>()->color;

    claim.get<ui::Button>()->click();
    frames(1);

    EXPECT_TRUE(menu.SpecialOfferPanel->activeSelf());
    EXPECT_TRUE(contains(heard(engine::headless::AudioAction::Play), "sounds/no_money"));
    EXPECT_LT(claim.get<ui::Image>()->color.r, before.r);
    const auto video = sdk_.latest(Kind::Rewarded, kClaimPlacement);
    // Either no video was ever requested for the placement or the latest one was never shown; both
    // mean that the click started nothing.
    EXPECT_TRUE(video == nullptr || video->shows.load() == 0);
}

TEST_F(ShopPanelTest, TheClaimButtonWithAVideoShowsItAndClosesThePopUp) {
    Savings::ADSEnabled(true);
    melorix::ADSManager::Init();
    NuovoLevelManager& menu = openMenu();
    menu.btnCoins_Click();
    frames(2);
    const auto video = sdk_.latest(Kind::Rewarded, kClaimPlacement);
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(video->fireLoaded());
    // A loaded video does not count as available at once, so frames are played until the manager
    // reports it; clicking earlier could take the path without a video.
    ASSERT_TRUE(framesUntil(
        [&] { return melorix::ADSManager::Instance()->IsRewardVideoAvailable(kClaimPlacement); }));

    button(shop::kOfferButtons, "btnPurchase_8").get<ui::Button>()->click();
    frames(1);

    EXPECT_FALSE(menu.SpecialOfferPanel->activeSelf());
    EXPECT_EQ(video->shows.load(), 1);
    EXPECT_FALSE(contains(heard(engine::headless::AudioAction::Play), "sounds/no_money"));
    // The reward is already chosen when the video starts, and its 50 matches the "50 Coins" on the
    // button. Nothing is credited or checked in the wallet here.
    const auto reward = melorix::ADSManager::Instance()->SelectedReward();
    ASSERT_TRUE(reward.has_value());
    EXPECT_EQ(reward->Value, 50);
}

}  // namespace
