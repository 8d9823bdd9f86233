// The menu and the daily rewards claimed in it, driven headless: coins and unlocked levels
// credited once, the panel offered with or without a doubling video, and the bot's way through.

#include <gtest/gtest.h>

#include "menu_session.h"

namespace {

using namespace menusession;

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

}  // namespace
