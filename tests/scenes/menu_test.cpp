// The level-select menu, built for real and driven headless through its buttons and keys: the
// level buttons' order and art, buying a level with coins, the back key, the maintenance actions
// and the developer's menu, and the way from a level back to the menu.

#include "scenes/menu.h"

#include <gtest/gtest.h>

#include <functional>

#include "menu_session.h"
#include "scenes/menu_options_panel.h"

namespace {

using namespace menusession;

// --- the buttons ----------------------------------------------------------------------------

TEST(MenuScene, LevelButtonsComeInCatalogueOrderWithTheArtOfTheirState) {
    MenuSession s;
    // Statuses are stored before the menu starts, because the buttons are built from the catalogue
    // at that point.
    setStatus(kReggae, LevelStats::State::Blocked);
    setStatus(kMetal, LevelStats::State::Blocked);
    s.start();

    // This is not the order of the ids: Classica has id 6 and still comes before Reggae with id 5.
    const std::vector<std::string> order{"btnRock",    "btnPop",  "btnClassica", "btnReggae",
                                         "btnDisco80", "btnTrap", "btnMetal",    "btnElectro"};
    const auto buttons = s.levelButtons();
    // Asserted rather than expected, since the loop indexes the buttons by the length of the
    // expected order.
    ASSERT_EQ(buttons.size(), order.size());
    const auto catalogue = GlobalConfig::SceneConfig();
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        const Object& button = *buttons[i];
        EXPECT_EQ(button.name(), order[i]);
        EXPECT_TRUE(button.activeSelf());
        // Points into the catalogue held above, found by title: "btn" + "Rock" is the button's
        // name.
        const melorix::SceneConfiguration* level = nullptr;
        for (const auto& scene : catalogue->Scenes) {
            if ("btn" + scene.Title == order[i])
                level = &scene;
        }
        ASSERT_NE(level, nullptr);
        // Taken from what the test itself blocked and not from the stored status, so a menu that
        // misreads the status is noticed.
        const bool locked = level->ID == kReggae || level->ID == kMetal;
        const auto* image = button.get<ui::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->enabled());
        EXPECT_EQ(image->sprite, locked ? level->ButtonImageLocked : level->ButtonImage);
        // A locked level shows its price; an open one shows none.
        const Object* price = button.findChild("Price");
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->activeSelf(), locked);
        if (locked) {
            EXPECT_EQ(price->getInChildren<ui::Text>(true)->text, std::to_string(level->Price));
        }
    }
}

TEST(MenuScene, EveryLevelArtTheCatalogueNamesIsAnAsset) {
    MenuSession s;
    for (const auto& scene : GlobalConfig::SceneConfig()->Scenes) {
        // Scenes of other types have no level button, so their art is not asked for.
        if (scene.Scene_Type != melorix::SceneConfiguration::SceneType::Level)
            continue;
        for (const std::string& sprite :
             {scene.ButtonImage, scene.ButtonImageLocked, scene.ButtonImageUnlocked}) {
            // The catalogue names art without its extension: "buttons/reggae_button" stands for
            // buttons/reggae_button.png in the assets directory.
            EXPECT_TRUE(std::filesystem::exists(engine::assetsDirectory() / (sprite + ".png")))
                << sprite;
        }
    }
}

// A purchased level's button loads its scene and records its id as the current scene.
struct OpenLevel {
    const char* button;
    // The catalogue id and the engine's scene index are different numbers: Rock has id 3 but is
    // scene 2, and Metal has id 10 but is scene 9.
    std::int32_t id;
    int scene;
};

class MenuOpenLevel : public ::testing::TestWithParam<OpenLevel> {};

TEST_P(MenuOpenLevel, APurchasedLevelsButtonLoadsItsScene) {
    MenuSession s;
    s.start();
    // Created once the menu is up, so the lines it holds come from the click.
    engine::ConsoleCapture console;
    s.click(GetParam().button);

    EXPECT_EQ(s.engine.activeSceneIndex(), GetParam().scene);
    EXPECT_EQ(GlobalConfig::CurrentSceneID(), GetParam().id);
    EXPECT_TRUE(s.played("sounds/level_selected"));
    // substr(3) drops the "btn", so btnRock is logged as "LevelClicked 3 Rock".
    EXPECT_TRUE(console.contains("kelvo-script: NuovoLevelManager.LevelClicked " +
                                 std::to_string(GetParam().id) + " " +
                                 std::string(GetParam().button).substr(3)));
}

INSTANTIATE_TEST_SUITE_P(Levels, MenuOpenLevel,
                         ::testing::Values(OpenLevel{"btnRock", kRock, 2},
                                           OpenLevel{"btnClassica", kClassica, 5},
                                           OpenLevel{"btnMetal", kMetal, 9}));

TEST(MenuScene, AnUnknownLevelIdOnlyLogs) {
    MenuSession s;
    s.start();
    engine::ConsoleCapture console;
    // Called directly, as no button carries the id 42.
    s.menu().LevelClicked(42);
    s.steps(2);

    // The two spaces after 42 are where a known level's title would stand.
    EXPECT_TRUE(console.contains("kelvo-script: NuovoLevelManager.LevelClicked 42  not found "));
    EXPECT_EQ(s.engine.activeSceneIndex(), scenes::kMenuScene);
    // With nothing selected, a later Yes in the purchase dialog has no level to buy.
    EXPECT_FALSE(s.menu().selectedLevel.has_value());
    EXPECT_FALSE(MenuSession::shown(s.menu().AreYouSureYouWantBuyPanel));
}

// --- buying a level -------------------------------------------------------------------------

struct Purchase {
    std::int64_t wallet;
    bool bought;
};

class MenuPurchase : public ::testing::TestWithParam<Purchase> {};

// Reggae costs 300: a wallet of exactly 300 buys it, one coin less does not.
TEST_P(MenuPurchase, ABlockedLevelIsBoughtOnlyWithEnoughCoins) {
    MenuSession s;
    setStatus(kReggae, LevelStats::State::Blocked);
    Savings::Wallet(GetParam().wallet);
    s.start();

    s.click("btnReggae");
    ASSERT_TRUE(MenuSession::shown(s.menu().AreYouSureYouWantBuyPanel));
    // The panel's first child is the dialog box, and the box's second child holds the question, so
    // the order in which the menu builds them matters here.
    Object& dialog = *s.menu().AreYouSureYouWantBuyPanel->children().front();
    EXPECT_EQ(dialog.children()[1]->get<ui::Text>()->text, "Buy level for 300 coins");
    EXPECT_EQ(dialog.get<ui::Image>()->sprite, "panel");
    EXPECT_EQ(s.engine.activeSceneIndex(), scenes::kMenuScene);

    s.click(names::kYesPurchase);

    const bool bought = GetParam().bought;
    EXPECT_EQ(Savings::Wallet(), bought ? 0 : GetParam().wallet);
    EXPECT_EQ(s.walletText(), bought ? "0" : std::to_string(GetParam().wallet));
    // Read back from the store, so a status changed only in memory would not pass.
    EXPECT_EQ(MenuSession::storedStatus(kReggae),
              bought ? LevelStats::State::Purchased : LevelStats::State::Blocked);
    EXPECT_EQ(s.played("sounds/level_unlocked"), bought);
    EXPECT_EQ(s.played("sounds/no_money"), !bought);
    EXPECT_EQ(MenuSession::shown(s.menu().NoMoneyPanel), !bought);
    EXPECT_FALSE(MenuSession::shown(s.menu().AreYouSureYouWantBuyPanel));
    // The selection is cleared after a refusal too, so the level has to be clicked again before
    // another try.
    EXPECT_FALSE(s.menu().selectedLevel.has_value());
    // The rebuilt buttons show the level open, or still locked.
    const Object* reggae = s.engine.find("btnReggae");
    ASSERT_NE(reggae, nullptr);
    EXPECT_EQ(reggae->get<ui::Image>()->sprite,
              bought ? "buttons/reggae_button" : "buttons/Blocked/Reggae_ButtonLocked");
    // levelButtons leaves out buttons waiting to be destroyed, so eight means the old set was
    // replaced and not added to.
    EXPECT_EQ(s.levelButtons().size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(Wallets, MenuPurchase,
                         ::testing::Values(Purchase{300, true}, Purchase{299, false}));

TEST(MenuScene, ConfirmingWithNothingSelectedChangesNothing) {
    MenuSession s;
    Savings::Wallet(5000);
    s.start();
    // Opened by hand instead of through a locked level, so the dialog is up while selectedLevel is
    // empty. The wallet of 5000 rules out a lack of coins as the reason that nothing happens.
    s.menu().AreYouSureYouWantBuyPanel->setActive(true);
    s.steps(1);

    s.click(names::kYesPurchase);

    // The dialog stays open here, whereas a real answer closes it whether or not the coins
    // suffice.
    EXPECT_TRUE(MenuSession::shown(s.menu().AreYouSureYouWantBuyPanel));
    EXPECT_EQ(Savings::Wallet(), 5000);
    EXPECT_FALSE(s.played("sounds/level_unlocked"));
    EXPECT_FALSE(s.played("sounds/no_money"));
}

TEST(MenuScene, TheNoticeLeadsToTheShopAndEveryPanelCloses) {
    MenuSession s;
    setStatus(kPop, LevelStats::State::Blocked);
    // An empty wallet cannot pay for Pop, so confirming leads to the notice this test starts from.
    Savings::Wallet(0);
    s.start();
    s.click("btnPop");
    s.click(names::kYesPurchase);
    ASSERT_TRUE(MenuSession::shown(s.menu().NoMoneyPanel));

    s.click(names::kNoMoneyShop);
    EXPECT_FALSE(MenuSession::shown(s.menu().NoMoneyPanel));
    EXPECT_TRUE(MenuSession::shown(s.menu().PurchasePanel));
    EXPECT_TRUE(s.played("sounds/shopping"));
    s.click(names::kPurchaseExit);
    EXPECT_FALSE(MenuSession::shown(s.menu().PurchasePanel));

    // Pop is still locked after the failed purchase, so clicking it opens the question again, this
    // time to be declined.
    s.click("btnPop");
    s.click(names::kNoPurchase);
    EXPECT_FALSE(MenuSession::shown(s.menu().AreYouSureYouWantBuyPanel));

    s.click(names::kCoins);
    EXPECT_TRUE(MenuSession::shown(s.menu().SpecialOfferPanel));
    s.click(names::kSpecialOfferExit);
    EXPECT_FALSE(MenuSession::shown(s.menu().SpecialOfferPanel));
}

// --- back key -------------------------------------------------------------------------------

// Escape closes the panel on top, as its close button would, and asks nothing about leaving.
TEST(MenuScene, EscapeClosesEachPanelAndLeavesTheGameAlone) {
    namespace options = melorix::scenes::options_buttons;
    using Panel = std::function<bool(MenuSession&)>;  // whether the panel shows
    // Takes a pointer to member, because each case runs in a session of its own: the panel is read
    // from that session's menu when the check is called.
    const auto member = [](engine::Ref<engine::Object> melorix::NuovoLevelManager::*panel) {
        return Panel([panel](MenuSession& s) { return MenuSession::shown(s.menu().*panel); });
    };
    const auto shop = [](MenuSession& s) { s.click(names::kShop); };
    const auto offer = [](MenuSession& s) { s.click(names::kCoins); };
    const auto optionsPanel = [](MenuSession& s) { s.click(options::kOpen); };
    const auto buy = [](MenuSession& s) {
        // Pop is blocked after the menu has started, so the click must go by the catalogue's
        // status at that moment and not by the one its button was built with.
        setStatus(kPop, LevelStats::State::Blocked);
        s.click("btnPop");
    };
    const struct {
        const char* name;
        std::function<void(MenuSession&)> open;
        Panel shown;
    } cases[] = {
        {"shop", shop, member(&melorix::NuovoLevelManager::PurchasePanel)},
        {"offer", offer, member(&melorix::NuovoLevelManager::SpecialOfferPanel)},
        {"buy", buy, member(&melorix::NuovoLevelManager::AreYouSureYouWantBuyPanel)},
        {"options", optionsPanel,
         [](MenuSession& s) {
             // The options panel is looked up by name, not through a member of the menu's manager;
             // not finding it counts as not shown.
             const engine::Object* panel = s.engine.find(std::string(options::kPanel));
             return panel != nullptr && panel->activeInHierarchy();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session for each case, so a panel that failed to close cannot swallow the next
        // case's Escape.
        MenuSession s;
        s.start();
        c.open(s);
        ASSERT_TRUE(c.shown(s));
        s.press(engine::Key::Escape);
        EXPECT_FALSE(c.shown(s));
        const auto& quit = s.engine.findObjectOfType<melorix::Gm_Maneger>(true)->SurePanelQuit;
        EXPECT_FALSE(MenuSession::shown(quit));
    }
}

TEST(MenuScene, EscapeAsksBeforeLeavingTheGame) {
    MenuSession s;
    s.start();
    const auto& quit = s.engine.findObjectOfType<melorix::Gm_Maneger>(true)->SurePanelQuit;
    ASSERT_FALSE(MenuSession::shown(quit));

    s.press(engine::Key::Escape);
    EXPECT_TRUE(MenuSession::shown(quit));
    // Escape with no panel open only asks; the request to quit comes with Yes.
    EXPECT_FALSE(s.engine.quitRequested());
    s.click(names::kQuitNo);
    EXPECT_FALSE(MenuSession::shown(quit));
    EXPECT_FALSE(s.engine.quitRequested());

    // Asked a second time after a No, which shows that declining leaves the question usable.
    s.press(engine::Key::Escape);
    s.click(names::kQuitYes);
    EXPECT_TRUE(s.engine.quitRequested());
}

// --- maintenance ----------------------------------------------------------------------------

TEST(MenuScene, AddTenCoinsCreditsAndShowsTheWallet) {
    MenuSession s;
    Savings::Wallet(7);
    s.start();
    // Called twice on the manager itself, without the developer's buttons: 7 + 10 + 10 = 27.
    s.menu().addTenCoins();
    s.menu().addTenCoins();
    EXPECT_EQ(Savings::Wallet(), 27);
    EXPECT_EQ(s.walletText(), "27");
}

TEST(MenuScene, ResetWalletEmptiesItAndReloadsTheMenu) {
    MenuSession s;
    Savings::Wallet(640);
    s.start();
    // Kept only to compare addresses and tell the reloaded menu from the first; it must not be
    // read after the reload.
    const NuovoLevelManager* first = &s.menu();
    s.menu().ResetWallet();
    s.steps(2);

    EXPECT_EQ(Savings::Wallet(), 0);
    EXPECT_EQ(s.engine.activeSceneIndex(), scenes::kMenuScene);
    EXPECT_NE(&s.menu(), first);
    EXPECT_EQ(s.walletText(), "0");
}

TEST(MenuScene, LevelLockStartsTheProgressOverAndKeepsTheStatistics) {
    MenuSession s;
    Savings::Wallet(12);
    Savings::Bestscore(88);
    lockAllBut({kRock, kPop});
    // A number that is not the default, so the check below can tell kept statistics from fresh
    // ones.
    GlobalConfig::SceneConfig()->GetStatsByLevelID(kPop)->PlayedCounter = 4;
    GlobalConfig::SceneConfig()->Save();
    s.start();
    s.menu().LevelLock();
    s.steps(2);

    // Starting over sets the wallet to 1000 whatever it held; the 12 from above is not added.
    EXPECT_EQ(Savings::Wallet(), 1000);
    EXPECT_EQ(Savings::Bestscore(), 0);
    EXPECT_EQ(s.walletText(), "1000");
    EXPECT_EQ(s.engine.activeSceneIndex(), scenes::kMenuScene);
    const melorix::SceneManager stored = melorix::SceneManager::Load();
    EXPECT_EQ(stored.GetStatsByLevelID(kPop)->PlayedCounter, 4);
    EXPECT_EQ(stored.GetStatsByLevelID(kReggae)->Status, LevelStats::State::Blocked);
}

class MenuDevButtons : public ::testing::TestWithParam<bool> {};

TEST_P(MenuDevButtons, MaintenanceButtonsOnlyInTheDevelopersMenu) {
    MenuSession s({.devMenu = GetParam()});
    Savings::Wallet(3);
    s.start();
    // Each button must exist exactly when the flag is set, so one comparison covers both parameter
    // values.
    for (const auto name : {names::kLevelLock, names::kResetWallet, names::kAddTenCoins})
        EXPECT_EQ(s.engine.find(name) != nullptr, GetParam()) << name;
    if (GetParam()) {
        s.click(names::kAddTenCoins);
        EXPECT_EQ(Savings::Wallet(), 13);
    }
    const auto summary = scenes::menuSummary(s.engine);
    // The summary carries devMenu in both cases, as 0 or 1, and does not drop it when the flag is
    // off.
    EXPECT_NE(std::find(summary.begin(), summary.end(),
                        std::pair<std::string, std::int64_t>{"devMenu", GetParam() ? 1 : 0}),
              summary.end());
}

INSTANTIATE_TEST_SUITE_P(Flag, MenuDevButtons, ::testing::Bool());

TEST(MenuRunner, TheDevMenuFlagShowsTheMaintenanceButtons) {
    testsupport::TempDir dir;
    // The variable before the command points the child process at a temporary data directory, so
    // the run neither reads nor changes a player's own savings.
    const std::string base = "MELORIX_DATA_DIR=" + dir.path().string() +
                             " " MELORIX_BINARY " --headless --frames 2 --scene 1";
    for (const bool dev : {false, true}) {
        SCOPED_TRACE(dev);
        const auto run = testsupport::run(base + (dev ? " --dev-menu" : ""), false);
        // The run must have succeeded before its output is read as a summary.
        ASSERT_EQ(run.exitCode, 0) << run.out;
        const auto summary = testsupport::summaryOf(run.out);
        EXPECT_EQ(summary["devMenu"], dev ? 1 : 0);
        EXPECT_EQ(summary["levelButtons"], 8);
        // With a fresh store no level is locked, which is why the tests above block levels
        // themselves.
        EXPECT_EQ(summary["lockedLevels"], 0);
    }
}

// --- from a level back to the menu ------------------------------------------------------------

// A lost run left through the lose dialog's menu button reaches the menu, whose wallet shows
// what the store holds: leaving a lost level credits nothing.
TEST(MenuScene, TheLoseDialogsMenuButtonReachesTheMenuWithTheWallet) {
    MenuSession s;
    Savings::Wallet(250);
    Savings::FirstLogin(false);  // no walkthrough before the run
    // Scene 2 is the Rock level, opened directly without passing through the menu.
    s.start(2);
    s.steps(60);
    s.click(scenes::level_buttons::kStart, 30);
    auto* gm = s.engine.findObjectOfType<melorix::Gm_Maneger>(true);
    ASSERT_NE(gm, nullptr);
    // No turns: the first ball of a colour other than the top segment's ends the run.
    for (int i = 0; i < 60 * 60 && gm->viewName.empty(); ++i)
        s.steps(1);
    // The loop above also stops after 3600 frames, so this tells a lost run from one that never
    // ended.
    ASSERT_FALSE(gm->viewName.empty()) << "the run never ended";
    // Gives the lose dialog time to appear before its button is clicked.
    s.steps(90);
    // Read after the run has ended and not assumed to be the 250 set above, so only a change made
    // by leaving the level would fail the test.
    const std::int64_t wallet = Savings::Wallet();

    s.click(scenes::level_buttons::kLoseMenu, 3);

    ASSERT_EQ(s.engine.activeSceneIndex(), scenes::kMenuScene);
    EXPECT_EQ(Savings::Wallet(), wallet);
    EXPECT_EQ(s.walletText(), std::to_string(wallet));
    EXPECT_EQ(s.levelButtons().size(), 8u);
}

}  // namespace
