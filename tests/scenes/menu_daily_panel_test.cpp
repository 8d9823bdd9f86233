// The daily-reward panel as the menu shows it: the seven cards of the calendar, today's card,
// a dated reward that takes a day's place, claims, and the double button with the doubling
// video (watched, closed early, failed, ads off), paid by the menu's level controller.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui.h"
#include "game/config/extension_methods.h"
#include "game/gameplay/gm_maneger_fixture.h"
#include "game/menus/rewards_configuration.h"
#include "game/menus/rewards_manager.h"
#include "platform/clock.h"
#include "scenes/kit/contrast.h"
#include "scenes/kit/elements.h"
#include "scenes/menu.h"
#include "scenes/menu_daily_panel.h"

namespace {

namespace ui = engine::ui;
using engine::Object;
using melorix::DailyReward;
using melorix::DateTime;
using melorix::GlobalConfig;
using melorix::RewardsConfiguration;
using melorix::RewardsManager;
using melorix::Savings;
using Type = DailyReward::RewardType;
using Kind = testsupport::FakeAdSdk::Kind;

// Builds the real menu scene on a fake clock and a fake ad SDK, then checks what a claim leaves
// behind. A test first puts a calendar, a stored ads setting or a loaded video in place and then
// opens the menu, because the panel is filled from that state as the scene starts. Results are
// read from the panel's objects, the wallet, the reward stats and the recorded social events.
// Those stores are global or belong to the fixture, so tests that loop over cases set them again
// for each case or compare with a count taken beforehand.
constexpr const char* kDoublePlacement = "double";
// The calendar's day 0.
const DateTime kDayZero = DateTime::FromCivil(2027, 1, 4);

// A local clock standing at noon of a chosen day.
class DayClock : public platform::Clock {
  public:
    void day(int n) { day_ = n; }
    // DateTime ticks are 100 ns long, so dividing by 10 gives microseconds since 1970, and the
    // last term adds twelve hours. With day_ = 3 the result is 7 January 2027, 12:00. Noon keeps
    // the time well away from both midnights, where a small shift would change the day.
    std::int64_t localMicroseconds() const override {
        const std::int64_t epoch = DateTime::FromCivil(1970, 1, 1).Ticks;
        return (kDayZero.AddDays(day_).Ticks - epoch) / 10 + 12LL * 3'600'000'000LL;
    }

  private:
    int day_ = 0;
};

class DailyPanelTest : public gmtest::GmTest {
  protected:
    // The base fixture goes first, because the clock, the ad configuration and the menu scene are
    // laid over what it sets up. The placement name has to be in the configuration before the menu
    // runs, or the doubling video would have no placement to load under.
    void SetUp() override {
        GmTest::SetUp();
        platform::updateServices([this](platform::Services& bound) { bound.clock = &clock_; });
        nlohmann::json config = gmtest::gmAdsConfig();
        config["Placement_Name_DoubledDailyReward"] = kDoublePlacement;
        answer(config);
        engine_->registerScene(gmtest::kMenu, "menu",
                               [](engine::Engine& e) { melorix::scenes::buildMenu(e, {}); });
    }
    void TearDown() override {
        // The services hold a bare pointer to clock_, a member of this fixture, so it is cleared
        // before the fixture is destroyed.
        platform::updateServices([](platform::Services& bound) { bound.clock = nullptr; });
        GmTest::TearDown();
    }

    // The built-in calendar, its day 0 kDayZero, seen on `day`; `extra` rewards appended.
    RewardsConfiguration& calendarOn(int day, const std::vector<DailyReward>& extra = {}) {
        clock_.day(day);
        auto config = std::make_shared<RewardsConfiguration>();
        config->BuildRewards();
        // Extra rewards go in before BuildRewardsStats, so that they get stats of their own and
        // GetStatsByRewardID can find them later.
        for (const DailyReward& r : extra)
            config->DailyRewards.push_back(r);
        config->FirstAccessUTC = kDayZero.Ticks;
        // The last access is the day before `day`, so the menu sees a first visit of the day with
        // that day's reward still unclaimed. For day 3 that is 6 January.
        config->LastAccessUTC = kDayZero.AddDays(day - 1).Ticks;
        config->BuildRewardsStats();
        // The local shared pointer ends with this method, so the returned reference is good only
        // while GlobalConfig keeps this configuration. The next calendarOn replaces it.
        GlobalConfig::RewardConfig(config);
        return *config;
    }
    // Every level bought but the one with this catalogue id (0: none locked).
    void lockOnly(std::int32_t levelId) {
        // This writes into the shared catalogue, so the lock stays in force for later cases until
        // the next call. The day 7 card depends on it, since its title and picture come from the
        // level still to be unlocked.
        auto catalogue = GlobalConfig::SceneConfig();
        for (auto& stats : *catalogue->LevelsStats)
            stats.Status = stats.LevelID == levelId ? melorix::LevelStats::State::Blocked
                                                    : melorix::LevelStats::State::Purchased;
    }
    // A doubling video that has loaded for today's reward.
    void doublingVideoReady() {
        // Call calendarOn first, since the payload is taken from the current reward of the global
        // configuration. With nothing to claim the video is loaded without a payload. A failed
        // ASSERT here leaves this helper only, and the calling test runs on.
        const DailyReward* current = GlobalConfig::RewardConfig()->GetCurrentDailyReward();
        melorix::ADSManager::Instance()->LoadRewardVideo(
            current ? melorix::RewardPayload(*current) : std::nullopt, kDoublePlacement);
        ASSERT_NE(video(), nullptr);
        video()->fireLoaded();
    }
    std::shared_ptr<testsupport::FakeAdSdk::Ad> video() const {
        return sdk_.latest(Kind::Rewarded, kDoublePlacement);
    }
    // The menu, past the frames in which it starts and opens the panel.
    void openMenu() {
        start(gmtest::kMenu);
        frames(2);
    }
    // Opens the panel as the menu does (when it would wait for a video that never loads).
    void showPanel() {
        // The dialog's parent is what gets switched on, the same object panelOpen reads. The
        // frames that follow give the panel time to fill its cards and settle the double button.
        dialog().parent()->setActive(true);
        frames(2);
    }

    // The panel's dialog, which RewardsManager fills; the menu shows and hides its parent.
    Object& dialog() const { return engine_->findObjectOfType<RewardsManager>(true)->object(); }
    bool panelOpen() const { return dialog().parent()->activeSelf(); }
    Object& cards() const { return *dialog().findChild("ParentPanel"); }
    // Looks a card up by its name, counted from 1, while cards().child() goes by position from 0.
    // The result is a pointer because the name may not be found.
    Object* card(int order) const {
        return cards().findChild(melorix::scenes::daily_buttons::kCardPrefix +
                                 std::to_string(order));
    }
    ui::Button& doubleButton() const {
        return *dialog().findChild(melorix::scenes::daily_buttons::kDouble)->get<ui::Button>();
    }
    // The object, the button component and its image can each be off separately, and a player sees
    // a usable button only when all three are on.
    bool doubleShown() const {
        const Object& o = doubleButton().object();
        return o.activeInHierarchy() && doubleButton().enabled() && o.get<ui::Image>()->enabled();
    }
    static std::string textOf(const Object& card, std::size_t child) {
        return card.child(child).get<ui::Text>()->text;
    }
    void click(Object& card) {
        card.get<ui::Button>()->click();
        frames(1);
    }
    // Matching from the start of the text with the colon included keeps "Double Daily Reward"
    // events out of the "Daily Reward" count. Events pile up over a test, so looping tests compare
    // with an earlier count.
    std::vector<std::string> events(const std::string& name) const {
        std::vector<std::string> out;
        for (const std::string& e : social_.events()) {
            if (e.starts_with(name + ":"))
                out.push_back(e);
        }
        return out;
    }

    DayClock clock_;
};

// --- the cards ------------------------------------------------------------------------------

TEST_F(DailyPanelTest, OnDayThreeSevenCardsInOrderAndOnlyTodaysTakesAClick) {
    struct Case {
        const char* name;
        std::int32_t lockedLevel;  // 0: every level bought
        std::string daySevenTitle;
        std::string daySevenPicture;
    };
    std::string popUnlocked;
    for (const auto& scene : GlobalConfig::SceneConfig()->Scenes) {
        if (scene.Title == "Pop")
            popUnlocked = scene.ButtonImageUnlocked;
    }
    // Also guards popId below: without a scene titled "Pop" it would be 0, and the first case
    // would silently become the second one.
    ASSERT_FALSE(popUnlocked.empty());
    const std::int32_t popId = [] {
        for (const auto& scene : GlobalConfig::SceneConfig()->Scenes) {
            if (scene.Title == "Pop")
                return scene.ID;
        }
        return 0;
    }();
    const std::vector<Case> cases = {
        {"a level to unlock", popId, "Day 7", popUnlocked},
        {"nothing locked", 0, "No level to unlock", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calendarOn(3);
        lockOnly(c.lockedLevel);
        Savings::ADSEnabled(false);  // the menu opens the panel at once
        openMenu();
        ASSERT_TRUE(panelOpen());
        ASSERT_EQ(cards().childCount(), 7u);
        // The amounts of days 1 to 7. Day 7 has an empty one because it unlocks a level instead of
        // paying coins.
        const std::vector<std::string> values = {"10", "15", "22", "34", "47", "100", ""};
        for (int order = 1; order <= 7; ++order) {
            SCOPED_TRACE(order);
            Object& o = cards().child(order - 1);
            EXPECT_EQ(o.name(), "btnRewardDay_" + std::to_string(order));
            EXPECT_EQ(textOf(o, 0), order == 7 ? c.daySevenTitle : "Day " + std::to_string(order));
            EXPECT_EQ(textOf(o, 1), values[order - 1]);
            const ui::Image& picture = *o.child(2).get<ui::Image>();
            // A card without a sprite must have its image switched off. This happens on day 7 when
            // no level is locked.
            EXPECT_EQ(picture.enabled(), !picture.sprite.empty());
            // Cards of past days refuse a click just as those of coming days do. Today's card is
            // also told apart by its half-transparent face, checked next.
            EXPECT_EQ(o.get<ui::Button>()->enabled(), order == 3);
            EXPECT_FLOAT_EQ(o.get<ui::Image>()->color.a, order == 3 ? 0.5f : 1.0f);
        }
        EXPECT_EQ(card(1)->child(2).get<ui::Image>()->sprite, "rewards/moneta");
        EXPECT_EQ(card(4)->child(2).get<ui::Image>()->sprite, "rewards/mucchiomonete");
        EXPECT_EQ(card(6)->child(2).get<ui::Image>()->sprite, "rewards/tesoro");
        EXPECT_EQ(card(7)->child(2).get<ui::Image>()->sprite, c.daySevenPicture);
    }
}

TEST_F(DailyPanelTest, ARewardForTheDateOfDayFiveTakesThatCardAndItsClaim) {
    DailyReward dated;
    dated.ID = 50;
    dated.Order = 5;
    dated.Reward_Type = Type::Coins;
    dated.Value = 99;
    dated.Title = "Bonus";
    dated.RewardImage = "rewards/tesoro";
    // Day 5 of the calendar is 9 January 2027, the date on which this reward competes with the
    // built-in one of the same order.
    dated.RewardSpecificDate = kDayZero.AddDays(5).Ticks;
    calendarOn(5, {dated});
    Savings::Wallet(0);
    Savings::ADSEnabled(false);
    openMenu();
    ASSERT_EQ(cards().childCount(), 7u);  // the dated reward has no card of its own
    Object& fifth = cards().child(4);
    EXPECT_EQ(fifth.name(), "btnRewardDay_5");
    EXPECT_EQ(textOf(fifth, 0), "Bonus");
    EXPECT_EQ(textOf(fifth, 1), "99");
    click(fifth);
    const auto& config = *GlobalConfig::RewardConfig();
    EXPECT_TRUE(config.GetStatsByRewardID(50)->Rewarded());
    // The built-in reward stays unclaimed, and the wallet holds 99 rather than 99 + 47, so the
    // dated reward replaces it and is not added to it.
    EXPECT_FALSE(config.GetStatsByRewardID(5)->Rewarded());
    EXPECT_EQ(Savings::Wallet(), 99);
}

TEST_F(DailyPanelTest, AClaimPaysOnceAndAClaimedOrUnknownRewardOnlyLogs) {
    calendarOn(3);
    Savings::Wallet(0);
    Savings::ADSEnabled(false);
    openMenu();
    ASSERT_TRUE(panelOpen());
    // Cleared after the menu has opened, so that the records read below come from the claims
    // alone.
    melorix::KelvoLogger::ClearBuffer();
    RewardsManager& manager = *dialog().get<RewardsManager>();
    click(*card(3));
    // The first claim goes through the card, and these calls go straight to the manager. They
    // therefore reach its own checks even though the panel has closed and the card of day 5 takes
    // no click.
    manager.RewardClicked(3);  // claimed already
    manager.RewardClicked(3);
    manager.RewardClicked(77);
    manager.RewardClicked(5);  // another day's
    EXPECT_EQ(Savings::Wallet(), 22);
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(events("Daily Reward").size(), 1u);
    const auto played = heard(engine::headless::AudioAction::Play);
    EXPECT_EQ(std::count(played.begin(), played.end(), "sounds/hide_daily"), 1);
    std::vector<std::string> clicked;
    for (const auto& record : melorix::KelvoLogger::BufferedRecords()) {
        std::string text = record.Message.value_or("");
        // Cuts 15 characters from the front by length, without looking at what they are. The rest
        // still begins with the "kelvo-script: " that the expected lines carry.
        if (text.find("RewardsManager.RewardClicked") != std::string::npos)
            clicked.push_back(text.erase(0, std::string_view("kelvo-script:  ").size()));
    }
    const std::string prefix = "kelvo-script: RewardsManager.RewardClicked ";
    // Five calls give five lines in call order. A known reward is logged with its type even when
    // nothing is paid, as for 3 the second and third time and for 5, so the log is no sign of a
    // payment.
    EXPECT_EQ(clicked,
              (std::vector<std::string>{prefix + "3 Coins", prefix + "3 Coins", prefix + "3 Coins",
                                        prefix + "77 not found ", prefix + "5 Coins"}));
    // The days to come are still to come.
    EXPECT_FALSE(GlobalConfig::RewardConfig()->GetStatsByRewardID(4)->Rewarded());
    EXPECT_FALSE(GlobalConfig::RewardConfig()->GetStatsByRewardID(5)->Rewarded());
}

TEST_F(DailyPanelTest, TheDoubleButtonShowsOnlyForACoinRewardWithAVideoReady) {
    struct Case {
        const char* name;
        int day;
        bool adsOn;
        bool videoReady;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"coins, no video loaded", 3, true, false, false},  // first: a video stays loaded
        {"coins, video ready", 3, true, true, true},
        {"ads off", 3, false, true, false},
        {"unlock the next level", 7, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calendarOn(c.day);
        lockOnly(2);
        // The video is loaded while ads are still on, which the end of the loop restores. In the
        // "ads off" case a video is therefore ready, and the setting alone has to hide the button.
        if (c.videoReady)
            doublingVideoReady();
        Savings::ADSEnabled(c.adsOn);
        openMenu();
        if (!panelOpen())
            showPanel();  // the menu waits for a video that never loads
        EXPECT_EQ(doubleShown(), c.shown);
        // doubleShown can be false for any of three reasons, so the image is checked by itself: a
        // hidden button must not leave its face on the panel.
        EXPECT_EQ(doubleButton().object().get<ui::Image>()->enabled(), c.shown);
        // The claim button (today's card) is there whatever the double button does.
        EXPECT_TRUE(card(c.day)->get<ui::Button>()->enabled());
        Savings::ADSEnabled(true);
    }
}

TEST_F(DailyPanelTest, AVideoLoadedFromTheSdkThreadOpensThePanelWithTheDoubleButton) {
    calendarOn(3);
    openMenu();
    EXPECT_FALSE(panelOpen());  // the menu asked for the video and waits for it
    auto ad = video();
    ASSERT_NE(ad, nullptr);
    // The lambda holds its own shared pointer to the ad, which keeps it alive on the other thread.
    // The load is reported from there, so the test runs frames until the button appears instead of
    // expecting it at once.
    sdk_.onSdkThread([ad] { ad->fireLoaded(); });
    EXPECT_TRUE(framesUntil([&] { return doubleShown(); }));
}

// Here the panel is already open without the button when the video arrives, so the button has to
// be refreshed in place rather than set once on opening.
TEST_F(DailyPanelTest, AVideoLoadedFromTheSdkThreadWhileThePanelIsOpenShowsTheDoubleButton) {
    calendarOn(3);
    openMenu();
    showPanel();
    EXPECT_FALSE(doubleShown());
    auto ad = video();
    ASSERT_NE(ad, nullptr);
    sdk_.onSdkThread([ad] { ad->fireLoaded(); });
    EXPECT_TRUE(framesUntil([&] { return doubleShown(); }));
}

TEST_F(DailyPanelTest, TheDoubleButtonWithNoRewardOnlySavesAndCloses) {
    RewardsConfiguration& config = calendarOn(3);
    // Marks the reward of day 3 as completed on day 3 itself, which leaves nothing to claim today.
    config.GetStatsByRewardID(3)->LastRewardCompleted(kDayZero.AddDays(3));
    config.ShowAlways = true;  // the panel opens with nothing to claim
    doublingVideoReady();
    Savings::Wallet(5);
    openMenu();
    ASSERT_TRUE(panelOpen());
    ASSERT_TRUE(doubleButton().enabled());
    // The show count is compared with its value before the click, to prove that the click does not
    // start the loaded video.
    const int shown = video()->shows.load();
    doubleButton().click();
    frames(1);
    EXPECT_EQ(Savings::Wallet(), 5);
    EXPECT_EQ(video()->shows.load(), shown);
    EXPECT_FALSE(panelOpen());
    // calendarOn left the last access at day 2, so this proves the save. The stored value is
    // midnight of day 3, although the clock stands at noon.
    EXPECT_EQ(GlobalConfig::RewardConfig()->LastAccessUTC, kDayZero.AddDays(3).Ticks);
    EXPECT_TRUE(events("Double Daily Reward").empty());
}

// --- the doubling video ---------------------------------------------------------------------

TEST_F(DailyPanelTest, TheDoublingVideoFromTheSdkThreadAddsTheSecondHalfOnlyWhenWatched) {
    struct Case {
        const char* name;
        enum class Ending { Watched, ClosedEarly, FailedToShow } ending;
        std::int64_t paid;  // of the day's 22 coins
    };
    using Ending = Case::Ending;
    const std::vector<Case> cases = {
        {"watched to its end", Ending::Watched, 44},
        {"closed early", Ending::ClosedEarly, 22},
        {"failed to show", Ending::FailedToShow, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t claims = events("Daily Reward").size();
        const std::size_t doubles = events("Double Daily Reward").size();
        calendarOn(3);
        doublingVideoReady();
        Savings::Wallet(100);
        openMenu();
        ASSERT_TRUE(doubleShown());
        const int shown = video()->shows.load();
        // The click pays the plain reward and starts the video in one go: 100 + 22 = 122 before
        // any ad callback has come.
        doubleButton().click();
        // Claimed at once, paid once, panel closed: the video cannot lose the reward.
        EXPECT_EQ(Savings::Wallet(), 122);
        EXPECT_FALSE(panelOpen());
        EXPECT_TRUE(GlobalConfig::RewardConfig()->GetStatsByRewardID(3)->Rewarded());
        auto ad = video();
        EXPECT_EQ(ad->shows.load(), shown + 1);
        // Fires the callbacks of one showing in order. A failed show reports nothing else, and a
        // video closed early differs from a watched one only by the missing earned-reward call.
        sdk_.onSdkThread([ad, ending = c.ending] {
            if (ending == Ending::FailedToShow) {
                ad->fireFailedToShow("no fill");
                return;
            }
            ad->fireOpening();
            if (ending == Ending::Watched)
                ad->fireEarnedReward();
            ad->fireClosed();
        });
        // Waits until the SDK thread has run the callbacks, then gives the game frames to act on
        // them. Without both steps the wallet could be read too early, and the two cases that pay
        // no more would pass without proving anything.
        sdk_.drainSdkThread();
        frames(3);
        // Watched gives 122 + 22 = 144, and the other endings stay at 122. The plain claim is
        // counted once in all three, and the double event appears only with the second payment.
        EXPECT_EQ(Savings::Wallet(), 100 + c.paid);
        EXPECT_EQ(events("Daily Reward").size(), claims + 1);
        EXPECT_EQ(events("Double Daily Reward").size(),
                  doubles + (c.ending == Ending::Watched ? 1u : 0u));
    }
}

// Raises the completion event directly, with no ad shown, to cover orders and repeats the double
// button does not produce. A completion adds 22 to a claimed reward and pays 44 for an unclaimed
// one, so both paths end at 44, and a second completion changes nothing.
TEST_F(DailyPanelTest, ACompletionNeverPaysADailyRewardTwice) {
    struct Case {
        const char* name;
        bool claimedFirst;  // the double button's claim happened
        int completions;
        std::int64_t paid;  // of the day's 22 coins
    };
    const std::vector<Case> cases = {
        {"claimed, one completion", true, 1, 44},
        {"claimed, the completion raised twice", true, 2, 44},
        {"not claimed: claimed by the completion", false, 1, 44},
        {"not claimed, raised twice", false, 2, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t doubles = events("Double Daily Reward").size();
        calendarOn(3);
        Savings::Wallet(0);
        openMenu();
        // A copy, taken before the claim, so that the ID and the payload stay those of day 3
        // whatever the configuration then gives as the current reward.
        const DailyReward today = *GlobalConfig::RewardConfig()->GetCurrentDailyReward();
        if (c.claimedFirst)
            dialog().get<RewardsManager>()->RewardClicked(today.ID);
        auto* manager = melorix::ADSManager::Instance();
        for (int i = 0; i < c.completions; ++i)
            manager->RewardVideoCompleted().raise(melorix::RewardPayload(today));
        frames(2);
        EXPECT_EQ(Savings::Wallet(), c.paid);
        EXPECT_TRUE(GlobalConfig::RewardConfig()->GetStatsByRewardID(today.ID)->Rewarded());
        EXPECT_EQ(events("Double Daily Reward").size(), doubles + 1);
    }
}

// --- legibility -----------------------------------------------------------------------------

TEST_F(DailyPanelTest, CardTextsAndTheDoubleLabelStandOutOnTheirFaces) {
    calendarOn(3);
    Savings::ADSEnabled(false);
    openMenu();
    ASSERT_TRUE(panelOpen());
    namespace kit = melorix::scenes::kit;
    // The darkest corner of a graphic under its gradient.
    auto darkest = [](const ui::Graphic& graphic) {
        engine::Color dark = engine::Color::white();
        for (const ui::UIVertex& v : graphic.buildMesh()) {
            const engine::Color c = ui::fromColor32(v.color);
            // Less-or-equal lets a pure white vertex replace the starting white, so the result is
            // a colour taken from the mesh, with its own alpha, whenever the mesh has a vertex.
            if (kit::relativeLuminance(c) <= kit::relativeLuminance(dark))
                dark = c;
        }
        return dark;
    };
    // Whatever the panel's art, a black one at worst.
    const engine::Color under = engine::Color::black();
    // One ordinary card and today's, whose half-transparent face lets the black beneath darken it
    // and so changes the contrast of its texts.
    for (int order : {1, 3}) {
        SCOPED_TRACE(order);
        Object& o = *card(order);
        const engine::Color face = kit::over(darkest(*o.get<ui::Image>()), under);
        for (std::size_t child : {0u, 1u})
            EXPECT_GE(kit::contrastRatio(o.child(child).get<ui::Text>()->color, face), 4.5f);
    }
    Savings::ADSEnabled(true);
    const engine::Color face = darkest(*doubleButton().object().get<ui::Image>());
    EXPECT_GE(kit::contrastRatio(kit::labelOf(doubleButton())->color, face), 4.5f);
}

}  // namespace
