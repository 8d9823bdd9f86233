// The level-select menu, built for real and driven headless through its buttons and keys: the
// level buttons' order and art, buying a level with coins, the claimed daily rewards, the back
// key, the maintenance actions and the developer's menu, and the way from a level back to the
// menu.

#include "scenes/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/autoplay.h"
#include "app/game_services.h"
#include "app/runner.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/headless/audio_recorder.h"
#include "engine/paths.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "game/ads/ads_manager.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/gameplay/gm_maneger.h"
#include "game/menus/nuovo_level_manager.h"
#include "game/menus/rewards_configuration.h"
#include "platform/services.h"
#include "scenes/level.h"
#include "scenes/menu_daily_panel.h"
#include "support/fixed_clock.h"
#include "support/game_process.h"
#include "support/temp_dir.h"

namespace {

namespace scenes = melorix::scenes;
namespace names = melorix::scenes::menu_buttons;
namespace ui = engine::ui;
using engine::Object;
using melorix::DailyReward;
using melorix::GlobalConfig;
using melorix::LevelStats;
using melorix::NuovoLevelManager;
using melorix::Savings;

// The local date-time the calendar starts on (ticks): some day at noon.
constexpr std::int64_t kFirstDay = 638'724'996'000'000'000;

// One run of the game as the command line makes it, headless, with the menu and the levels.
struct MenuSession {
    testsupport::TempDir dir;
    // The local date the daily rewards read; bound in place of the services' clock.
    testsupport::FixedClock clock{melorix::DateTime{kFirstDay}};
    app::GameServices services;
    engine::Engine engine{3};
    app::GameServices::EngineBinding binding{engine};
    std::shared_ptr<engine::headless::AudioRecorder> audio =
        std::make_shared<engine::headless::AudioRecorder>();

    static app::ServiceOptions optionsFor(const testsupport::TempDir& dir) {
        app::ServiceOptions options;
        options.dataDir = dir.path();
        options.deterministic = true;
        return options;
    }

    explicit MenuSession(scenes::MenuOptions menu = {}) : services(optionsFor(dir)) {
        GlobalConfig::Reset();
        platform::updateServices([this](platform::Services& bound) { bound.clock = &clock; });
        app::GameServices::installStartupHooks(engine);
        services.installAds(engine);
        scenes::registerMenu(engine, menu);
        scenes::registerLevels(engine);
        engine.resources(std::make_shared<engine::Resources>(engine::assetsDirectory()));
        engine.audioBackend(audio);
    }
    ~MenuSession() { GlobalConfig::Reset(); }

    // The calendar begins today (the rewards are read and stored), and the clock moves on by
    // `days`: the rewards read again see that day.
    void calendarDay(int days) {
        GlobalConfig::RewardConfig()->Save();
        clock.addDays(days);
        GlobalConfig::RewardConfig(
            std::make_shared<melorix::RewardsConfiguration>(melorix::RewardsConfiguration::Load()));
    }
    // The remote configuration answered and the ads manager chose its connector, as the
    // start-up scene leaves them.
    void adsReady() {
        engine.runStartupHooks();
        ASSERT_TRUE(services.loadRemoteConfig(engine));
        melorix::ADSManager::Init();
    }

    void start(int scene = scenes::kMenuScene) {
        engine.start(scene);
        steps(2);
    }
    void steps(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.step();
    }
    // Clicks a button where it shows and plays the frames that follow.
    void click(std::string_view name, int after = 2) {
        const auto point = app::buttonScreenPoint(engine, std::string(name));
        ASSERT_TRUE(point.has_value()) << "no button " << name;
        engine::FrameInput input;
        input.clicks.push_back(*point);
        engine.input().inject(input);
        steps(after);
    }
    void press(engine::Key key, int after = 2) {
        engine::FrameInput input;
        input.keysDown.push_back(key);
        engine.input().inject(input);
        steps(after);
    }

    NuovoLevelManager& menu() const {
        auto* found = engine.findObjectOfType<NuovoLevelManager>(true);
        if (found == nullptr)
            throw std::logic_error("no menu in the scene");
        return *found;
    }
    std::vector<Object*> levelButtons() const {
        std::vector<Object*> buttons;
        for (const auto& child : menu().ParentPanel->children()) {
            if (!child->destroyRequested())
                buttons.push_back(child.get());
        }
        return buttons;
    }
    static bool shown(const engine::Ref<Object>& panel) {
        return panel.get() != nullptr && panel->activeSelf();
    }
    std::string walletText() const { return menu().wallet_txt->get<ui::Text>()->text; }
    bool played(std::string_view clip) const {
        for (const auto& entry : audio->entries(engine::headless::AudioAction::Play)) {
            if (entry.clip == clip)
                return true;
        }
        return false;
    }
    // The level's statistics as the store holds them.
    static LevelStats::State storedStatus(std::int32_t id) {
        const melorix::SceneManager stored = melorix::SceneManager::Load();
        return stored.GetStatsByLevelID(id)->Status;
    }
};

// The catalogue ids of the levels.
constexpr std::int32_t kRock = 3, kPop = 4, kReggae = 5, kClassica = 6, kMetal = 10;

void setStatus(std::int32_t id, LevelStats::State status) {
    const auto catalogue = GlobalConfig::SceneConfig();
    catalogue->GetStatsByLevelID(id)->Status = status;
    catalogue->Save();
}

void lockAllBut(std::initializer_list<std::int32_t> open) {
    const auto catalogue = GlobalConfig::SceneConfig();
    for (LevelStats& stats : *catalogue->LevelsStats) {
        const bool keep = std::find(open.begin(), open.end(), stats.LevelID) != open.end();
        stats.Status = keep ? LevelStats::State::Purchased : LevelStats::State::Blocked;
    }
    catalogue->Save();
}

// --- the buttons ----------------------------------------------------------------------------

TEST(MenuScene, LevelButtonsComeInCatalogueOrderWithTheArtOfTheirState) {
    MenuSession s;
    setStatus(kReggae, LevelStats::State::Blocked);
    setStatus(kMetal, LevelStats::State::Blocked);
    s.start();

    const std::vector<std::string> order{"btnRock",    "btnPop",  "btnClassica", "btnReggae",
                                         "btnDisco80", "btnTrap", "btnMetal",    "btnElectro"};
    const auto buttons = s.levelButtons();
    ASSERT_EQ(buttons.size(), order.size());
    const auto catalogue = GlobalConfig::SceneConfig();
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        const Object& button = *buttons[i];
        EXPECT_EQ(button.name(), order[i]);
        EXPECT_TRUE(button.activeSelf());
        const melorix::SceneConfiguration* level = nullptr;
        for (const auto& scene : catalogue->Scenes) {
            if ("btn" + scene.Title == order[i])
                level = &scene;
        }
        ASSERT_NE(level, nullptr);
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
        if (scene.Scene_Type != melorix::SceneConfiguration::SceneType::Level)
            continue;
        for (const std::string& sprite :
             {scene.ButtonImage, scene.ButtonImageLocked, scene.ButtonImageUnlocked}) {
            EXPECT_TRUE(std::filesystem::exists(engine::assetsDirectory() / (sprite + ".png")))
                << sprite;
        }
    }
}

// A purchased level's button loads its scene and records its id as the current scene.
struct OpenLevel {
    const char* button;
    std::int32_t id;
    int scene;
};

class MenuOpenLevel : public ::testing::TestWithParam<OpenLevel> {};

TEST_P(MenuOpenLevel, APurchasedLevelsButtonLoadsItsScene) {
    MenuSession s;
    s.start();
    engine::ConsoleCapture console;
    s.click(GetParam().button);

    EXPECT_EQ(s.engine.activeSceneIndex(), GetParam().scene);
    EXPECT_EQ(GlobalConfig::CurrentSceneID(), GetParam().id);
    EXPECT_TRUE(s.played("sounds/level_selected"));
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
    s.menu().LevelClicked(42);
    s.steps(2);

    EXPECT_TRUE(console.contains("kelvo-script: NuovoLevelManager.LevelClicked 42  not found "));
    EXPECT_EQ(s.engine.activeSceneIndex(), scenes::kMenuScene);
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
    Object& dialog = *s.menu().AreYouSureYouWantBuyPanel->children().front();
    EXPECT_EQ(dialog.children()[1]->get<ui::Text>()->text, "Buy level for 300 coins");
    EXPECT_EQ(dialog.get<ui::Image>()->sprite, "panel");
    EXPECT_EQ(s.engine.activeSceneIndex(), scenes::kMenuScene);

    s.click(names::kYesPurchase);

    const bool bought = GetParam().bought;
    EXPECT_EQ(Savings::Wallet(), bought ? 0 : GetParam().wallet);
    EXPECT_EQ(s.walletText(), bought ? "0" : std::to_string(GetParam().wallet));
    EXPECT_EQ(MenuSession::storedStatus(kReggae),
              bought ? LevelStats::State::Purchased : LevelStats::State::Blocked);
    EXPECT_EQ(s.played("sounds/level_unlocked"), bought);
    EXPECT_EQ(s.played("sounds/no_money"), !bought);
    EXPECT_EQ(MenuSession::shown(s.menu().NoMoneyPanel), !bought);
    EXPECT_FALSE(MenuSession::shown(s.menu().AreYouSureYouWantBuyPanel));
    EXPECT_FALSE(s.menu().selectedLevel.has_value());
    // The rebuilt buttons show the level open, or still locked.
    const Object* reggae = s.engine.find("btnReggae");
    ASSERT_NE(reggae, nullptr);
    EXPECT_EQ(reggae->get<ui::Image>()->sprite,
              bought ? "buttons/reggae_button" : "buttons/Blocked/Reggae_ButtonLocked");
    EXPECT_EQ(s.levelButtons().size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(Wallets, MenuPurchase,
                         ::testing::Values(Purchase{300, true}, Purchase{299, false}));

TEST(MenuScene, ConfirmingWithNothingSelectedChangesNothing) {
    MenuSession s;
    Savings::Wallet(5000);
    s.start();
    s.menu().AreYouSureYouWantBuyPanel->setActive(true);
    s.steps(1);

    s.click(names::kYesPurchase);

    EXPECT_TRUE(MenuSession::shown(s.menu().AreYouSureYouWantBuyPanel));
    EXPECT_EQ(Savings::Wallet(), 5000);
    EXPECT_FALSE(s.played("sounds/level_unlocked"));
    EXPECT_FALSE(s.played("sounds/no_money"));
}

TEST(MenuScene, TheNoticeLeadsToTheShopAndEveryPanelCloses) {
    MenuSession s;
    setStatus(kPop, LevelStats::State::Blocked);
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

    s.click("btnPop");
    s.click(names::kNoPurchase);
    EXPECT_FALSE(MenuSession::shown(s.menu().AreYouSureYouWantBuyPanel));

    s.click(names::kCoins);
    EXPECT_TRUE(MenuSession::shown(s.menu().SpecialOfferPanel));
    s.click(names::kSpecialOfferExit);
    EXPECT_FALSE(MenuSession::shown(s.menu().SpecialOfferPanel));
}

// --- claimed daily rewards ------------------------------------------------------------------

DailyReward rewardOf(DailyReward::RewardType type, std::int32_t value) {
    DailyReward reward;
    reward.ID = 1;
    reward.Order = 1;
    reward.Reward_Type = type;
    reward.Value = value;
    return reward;
}

struct Unlock {
    std::vector<std::int32_t> open;       // every other level is locked
    std::optional<std::int32_t> unlocks;  // the level the reward opens
};

class MenuUnlockReward : public ::testing::TestWithParam<Unlock> {};

TEST_P(MenuUnlockReward, TheNextLockedLevelByIdOpensAndThePanelHides) {
    MenuSession s;
    const auto& open = GetParam().open;
    const auto catalogue = GlobalConfig::SceneConfig();
    for (LevelStats& stats : *catalogue->LevelsStats) {
        const bool keep = std::find(open.begin(), open.end(), stats.LevelID) != open.end();
        stats.Status = keep ? LevelStats::State::Purchased : LevelStats::State::Blocked;
    }
    catalogue->Save();
    s.start();
    s.menu().DailyRewardPanel->setActive(true);
    const auto lockedBefore = catalogue->LevelsStats->size() - open.size();

    melorix::RewardsConfiguration::RewardSelected().raise(
        rewardOf(DailyReward::RewardType::UnlockNextLevel, 0));
    s.steps(2);

    EXPECT_FALSE(MenuSession::shown(s.menu().DailyRewardPanel));
    std::size_t locked = 0;
    for (const Object* button : s.levelButtons())
        locked += button->findChild("Price")->activeSelf() ? 1 : 0;
    EXPECT_EQ(locked, lockedBefore - (GetParam().unlocks ? 1 : 0));
    if (const auto id = GetParam().unlocks) {
        EXPECT_EQ(MenuSession::storedStatus(*id), LevelStats::State::Purchased);
    }
    EXPECT_EQ(s.levelButtons().size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(Catalogues, MenuUnlockReward,
                         ::testing::Values(Unlock{{3, 4, 5, 6, 7, 8, 9, 10},
                                                  std::nullopt},        // nothing left locked
                                           Unlock{{3, 4, 6}, kReggae},  // ids 5, 7.. locked
                                           Unlock{{3}, kPop}));

// The menu a player comes back to is the one that gets the reward: the first menu left with
// the scene, so a coin reward is credited once, and the wallet on the screen says so. Its song
// plays again.
TEST(MenuScene, ACoinRewardInASecondMenuIsCreditedOnceThere) {
    MenuSession s;
    Savings::Wallet(20);
    s.start();
    s.click("btnRock");
    ASSERT_EQ(s.engine.activeSceneIndex(), 2);
    s.steps(30);
    s.audio->clear();
    s.press(engine::Key::Escape);
    ASSERT_EQ(s.engine.activeSceneIndex(), scenes::kMenuScene);
    s.steps(2);
    // The level stopped the menu song; the menu starts it again.
    EXPECT_TRUE(s.played("musics/game_song"));
    const std::int64_t before = Savings::Wallet();

    melorix::RewardsConfiguration::RewardSelected().raise(
        rewardOf(DailyReward::RewardType::Coins, 50));
    s.steps(2);

    EXPECT_EQ(Savings::Wallet(), before + 50);
    EXPECT_EQ(s.walletText(), std::to_string(before + 50));
    EXPECT_FALSE(MenuSession::shown(s.menu().DailyRewardPanel));
}

// A coin reward is due: the panel opens at once when no video can double it (ads off, or no
// connector to ask), so a player without ads still gets the day's coins; with a connector it
// opens once the doubling video's load is reported.
struct DailyOpening {
    const char* name;
    bool adsOn;
    bool connector;
    bool atOnce;
};

class MenuDailyPanel : public ::testing::TestWithParam<DailyOpening> {};

TEST_P(MenuDailyPanel, ACoinRewardIsOfferedWithOrWithoutAVideo) {
    MenuSession s;
    s.calendarDay(1);
    const DailyReward* due = GlobalConfig::RewardConfig()->GetCurrentDailyReward();
    ASSERT_NE(due, nullptr);
    ASSERT_EQ(due->Reward_Type, DailyReward::RewardType::Coins);
    Savings::ADSEnabled(GetParam().adsOn);
    if (GetParam().connector)
        s.adsReady();
    s.start();

    EXPECT_EQ(MenuSession::shown(s.menu().DailyRewardPanel), GetParam().atOnce);
    for (int i = 0; i < 60 * 60 && !MenuSession::shown(s.menu().DailyRewardPanel); ++i)
        s.steps(1);
    ASSERT_TRUE(MenuSession::shown(s.menu().DailyRewardPanel));
    EXPECT_TRUE(s.played("sounds/show_daily"));

    // The claim pays the day's coins once and closes the panel.
    const std::string card =
        std::string(scenes::daily_buttons::kCardPrefix) + std::to_string(due->Order);
    for (int i = 0; i < 600 && s.engine.find(card) == nullptr; ++i)
        s.steps(1);
    s.steps(2);  // laid out
    const std::int64_t before = Savings::Wallet();
    s.click(card);
    EXPECT_EQ(Savings::Wallet(), before + due->Value);
    EXPECT_EQ(s.walletText(), std::to_string(before + due->Value));
    EXPECT_FALSE(MenuSession::shown(s.menu().DailyRewardPanel));
}

INSTANTIATE_TEST_SUITE_P(Ads, MenuDailyPanel,
                         ::testing::Values(DailyOpening{"AdsOff", false, false, true},
                                           DailyOpening{"NoConnector", true, false, true},
                                           DailyOpening{"VideoLoads", true, true, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// The ad SDK reports the doubling video's load on its own thread: the menu takes it to the
// main thread, where the panel opens.
TEST(MenuScene, ThreadAnAvailabilityReportFromTheSdkThreadOpensThePanelOnTheMainThread) {
    MenuSession s;
    s.calendarDay(1);
    Savings::ADSEnabled(true);
    s.adsReady();
    s.engine.start(scenes::kMenuScene);
    s.engine.step();  // the menu starts: it asks for the video and waits for its report
    ASSERT_FALSE(MenuSession::shown(s.menu().DailyRewardPanel));
    melorix::ADSManager* ads = melorix::ADSManager::Instance();
    std::thread sdk([ads] { ads->RewardVideoAvailable().raise(false); });
    sdk.join();
    ASSERT_FALSE(MenuSession::shown(s.menu().DailyRewardPanel));  // not from the SDK's thread
    s.steps(2);
    EXPECT_TRUE(MenuSession::shown(s.menu().DailyRewardPanel));
}

TEST(MenuScene, NoPanelOnTheCalendarsFirstDay) {
    MenuSession s;
    Savings::ADSEnabled(false);
    s.start();
    s.steps(30);
    EXPECT_FALSE(MenuSession::shown(s.menu().DailyRewardPanel));
}

// --- the bot ----------------------------------------------------------------------------------

TEST(MenuScene, TheBotClaimsTheDailyRewardAndOpensTheFirstOpenLevel) {
    MenuSession s;
    lockAllBut({kPop});
    s.calendarDay(1);
    Savings::ADSEnabled(false);
    const std::int32_t coins = GlobalConfig::RewardConfig()->GetCurrentDailyReward()->Value;
    s.start();
    app::Autoplay bot;
    for (int i = 0; i < 60 * 60 && s.engine.activeSceneIndex() == scenes::kMenuScene; ++i) {
        s.engine.input().inject(bot.decide(s.engine));
        s.engine.step();
    }
    EXPECT_EQ(s.engine.activeSceneIndex(), 3);  // Pop, the first open level
    EXPECT_EQ(Savings::Wallet(), coins);
}

// --- back key -------------------------------------------------------------------------------

TEST(MenuScene, EscapeAsksBeforeLeavingTheGame) {
    MenuSession s;
    s.start();
    const auto& quit = s.engine.findObjectOfType<melorix::Gm_Maneger>(true)->SurePanelQuit;
    ASSERT_FALSE(MenuSession::shown(quit));

    s.press(engine::Key::Escape);
    EXPECT_TRUE(MenuSession::shown(quit));
    EXPECT_FALSE(s.engine.quitRequested());
    s.click(names::kQuitNo);
    EXPECT_FALSE(MenuSession::shown(quit));
    EXPECT_FALSE(s.engine.quitRequested());

    s.press(engine::Key::Escape);
    s.click(names::kQuitYes);
    EXPECT_TRUE(s.engine.quitRequested());
}

// --- maintenance ----------------------------------------------------------------------------

TEST(MenuScene, AddTenCoinsCreditsAndShowsTheWallet) {
    MenuSession s;
    Savings::Wallet(7);
    s.start();
    s.menu().addTenCoins();
    s.menu().addTenCoins();
    EXPECT_EQ(Savings::Wallet(), 27);
    EXPECT_EQ(s.walletText(), "27");
}

TEST(MenuScene, ResetWalletEmptiesItAndReloadsTheMenu) {
    MenuSession s;
    Savings::Wallet(640);
    s.start();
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
    GlobalConfig::SceneConfig()->GetStatsByLevelID(kPop)->PlayedCounter = 4;
    GlobalConfig::SceneConfig()->Save();
    s.start();
    s.menu().LevelLock();
    s.steps(2);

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
    for (const auto name : {names::kLevelLock, names::kResetWallet, names::kAddTenCoins})
        EXPECT_EQ(s.engine.find(name) != nullptr, GetParam()) << name;
    if (GetParam()) {
        s.click(names::kAddTenCoins);
        EXPECT_EQ(Savings::Wallet(), 13);
    }
    const auto summary = scenes::menuSummary(s.engine);
    EXPECT_NE(std::find(summary.begin(), summary.end(),
                        std::pair<std::string, std::int64_t>{"devMenu", GetParam() ? 1 : 0}),
              summary.end());
}

INSTANTIATE_TEST_SUITE_P(Flag, MenuDevButtons, ::testing::Bool());

TEST(MenuRunner, TheDevMenuFlagShowsTheMaintenanceButtons) {
    testsupport::TempDir dir;
    const std::string base = "MELORIX_DATA_DIR=" + dir.path().string() +
                             " " MELORIX_BINARY " --headless --frames 2 --scene 1";
    for (const bool dev : {false, true}) {
        SCOPED_TRACE(dev);
        const auto run = testsupport::run(base + (dev ? " --dev-menu" : ""), false);
        ASSERT_EQ(run.exitCode, 0) << run.out;
        const auto summary = testsupport::summaryOf(run.out);
        EXPECT_EQ(summary["devMenu"], dev ? 1 : 0);
        EXPECT_EQ(summary["levelButtons"], 8);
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
    s.start(2);
    s.steps(60);
    s.click(scenes::level_buttons::kStart, 30);
    auto* gm = s.engine.findObjectOfType<melorix::Gm_Maneger>(true);
    ASSERT_NE(gm, nullptr);
    // No turns: the first ball of a colour other than the top segment's ends the run.
    for (int i = 0; i < 60 * 60 && gm->viewName.empty(); ++i)
        s.steps(1);
    ASSERT_FALSE(gm->viewName.empty()) << "the run never ended";
    s.steps(90);
    const std::int64_t wallet = Savings::Wallet();

    s.click(scenes::level_buttons::kLoseMenu, 3);

    ASSERT_EQ(s.engine.activeSceneIndex(), scenes::kMenuScene);
    EXPECT_EQ(Savings::Wallet(), wallet);
    EXPECT_EQ(s.walletText(), std::to_string(wallet));
    EXPECT_EQ(s.levelButtons().size(), 8u);
}

}  // namespace
