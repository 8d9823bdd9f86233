// The shop through the game's real menu, headless and seeded, with the desktop store answering
// its confirmation by itself: a bag of coins bought from the shop panel arrives once and is
// reported once to analytics; with the ads removed as well, no banner loads afterwards, neither
// in the menu nor in a level.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/console.h"
#include "game/config/savings.h"
#include "game/store/purchase.h"
#include "level_session.h"
#include "scenes/level.h"
#include "scenes/menu.h"

namespace {

using namespace levelsession;
using melorix::Savings;

// The store's confirmation is answered with Buy in these runs.
class AutoConfirm {
  public:
    AutoConfirm() { ::setenv("MELORIX_STORE_AUTOCONFIRM", "1", 1); }
    ~AutoConfirm() { ::unsetenv("MELORIX_STORE_AUTOCONFIRM"); }
};

bool idleUntil(Session& s, const std::function<bool()>& done, std::int64_t frames) {
    for (std::int64_t i = 0; i < frames && !done(); ++i)
        idle(s, 1);
    return done();
}

// The purchase lines analytics wrote to its file in the data folder.
int purchaseLines(const Session& s) {
    std::ifstream in(s.dir.path() / "analytics.jsonl");
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"kind\":\"purchase\"") != std::string::npos)
            ++count;
    }
    return count;
}

int bannerLoads(const engine::ConsoleCapture& console) {
    int count = 0;
    for (const engine::ConsoleLine& line : console.lines()) {
        if (line.text.find("ADSManager.LoadBanner") != std::string::npos)
            ++count;
    }
    return count;
}

bool bannerObject(const Session& s) {
    const engine::Object* banner = s.engine.find("HouseAdBanner");
    return banner != nullptr && !banner->destroyRequested();
}

// Opens the shop and buys the product of this button; true once `paid` holds.
void buy(Session& s, const std::string& button, const std::function<bool()>& paid) {
    if (s.engine.find(button) == nullptr) {
        ASSERT_TRUE(press(s, std::string(melorix::scenes::menu_buttons::kShop)));
        idle(s, 3);
    }
    ASSERT_TRUE(press(s, button)) << button << " is not on screen";
    ASSERT_TRUE(idleUntil(s, paid, 10 * 60)) << button << " was never paid";
    idle(s, 2);
}

struct Road {
    const char* name;
    bool removeAds;
};

class ShopRoad : public ::testing::TestWithParam<Road> {};

TEST_P(ShopRoad, CoinsBoughtInTheShopArriveOnceAndRemovedAdsLoadNoBanner) {
    AutoConfirm confirm;
    Session s(melorix::scenes::kMenuScene, 5);
    ASSERT_TRUE(idleUntil(
        s, [] { return melorix::Purchase::Initialized(); }, 10 * 60));
    ASSERT_TRUE(Savings::ADSEnabled());
    const std::int64_t before = Savings::Wallet();

    buy(s, "btnPurchase_3", [&] { return Savings::Wallet() != before; });
    EXPECT_EQ(Savings::Wallet(), before + 500);
    EXPECT_EQ(purchaseLines(s), 1);
    idle(s, 60);
    EXPECT_EQ(Savings::Wallet(), before + 500) << "credited once";

    if (GetParam().removeAds) {
        buy(s, "btnPurchase_1", [] { return !Savings::ADSEnabled(); });
        EXPECT_EQ(purchaseLines(s), 2);
        EXPECT_EQ(Savings::Wallet(), before + 500);
    }

    // The menu again, then a level.
    engine::ConsoleCapture console;
    s.engine.loadScene(melorix::scenes::kMenuScene);
    idle(s, 30);
    s.engine.loadScene(2);  // Rock
    // The bot starts the run, which is when a level loads and shows its banner.
    ASSERT_TRUE(s.playUntil([&] { return s.gm() != nullptr && s.gm()->gm_runing; }, 5 * kMinute));
    const bool bannerSeen = s.playUntil([&] { return bannerObject(s); }, 2 * 60);
    if (GetParam().removeAds) {
        EXPECT_EQ(bannerLoads(console), 0);
        EXPECT_FALSE(bannerSeen);
    } else {
        EXPECT_TRUE(bannerSeen) << "with the ads kept the level loads its banner";
    }
    EXPECT_EQ(Savings::Wallet(), before + 500);
}

INSTANTIATE_TEST_SUITE_P(Shop, ShopRoad,
                         ::testing::Values(Road{"AdsKept", false}, Road{"AdsRemoved", true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
