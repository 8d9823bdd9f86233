// The daily-reward calendar walked day by day on the bound clock: which reward is offered,
// when the calendar starts again, and what is stored.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/menus/rewards_configuration.h"
#include "rewards_fixture.h"

namespace {

using melorix::DailyReward;
using melorix::DateTime;
using melorix::RewardsConfiguration;
using rewardstest::kDay0;
using rewardstest::RewardsTest;

// The ID of today's reward, or 0 when none is offered.
int currentID(const RewardsConfiguration& config) {
    // Zero can stand for "none" because the rewards in these tests all have IDs above zero.
    const DailyReward* reward = config.GetCurrentDailyReward();
    return reward != nullptr ? reward->ID : 0;
}

// Nothing here calls Save(), yet both dates are in storage afterwards: on a first run Load()
// itself writes the fresh state. The dates are midnights although the clock stands at 15:30, so
// later comparisons count whole days.
TEST_F(RewardsTest, FirstRunOffersNothingAndStoresTodayAsFirstAndLastAccess) {
    RewardsConfiguration config = load();
    EXPECT_FALSE(config.ShowReward());
    EXPECT_EQ(config.GetCurrentDailyReward(), nullptr);
    EXPECT_EQ(stored()["FirstAccessUTC"], midnightTicks(0));
    EXPECT_EQ(stored()["LastAccessUTC"], midnightTicks(0));
    EXPECT_EQ(config.CompareDate().Ticks, midnightTicks(0));
}

TEST_F(RewardsTest, EachDayOffersTheNextRewardOnceItIsClaimed) {
    // This run on day 0 fixes the first access. Without it day 1 would itself be a first run and
    // offer nothing.
    load();
    for (int day = 1; day <= 7; ++day) {
        onDay(day);
        // The model is loaded anew for each day, so whatever one day leaves for the next has to
        // pass through storage.
        RewardsConfiguration config = load();
        ASSERT_TRUE(config.ShowReward()) << "day " << day;
        ASSERT_EQ(currentID(config), day) << "day " << day;
        config.Complete(*config.GetCurrentDailyReward());
        EXPECT_TRUE(config.GetStatsByRewardID(day)->Rewarded());
        // A claim keeps the moment on the clock, 15:30 of that day, unlike the access dates, which
        // are cut to midnight.
        EXPECT_EQ(config.GetStatsByRewardID(day)->LastRewardCompleted(), kDay0.AddDays(day));
        // Claimed: the panel is not offered again that day.
        EXPECT_FALSE(config.ShowReward()) << "day " << day;
        // Day 7 is left out because the seven rewards are claimed by then and another load starts
        // a new calendar. The load after the loop checks that case.
        if (day < 7) {
            EXPECT_FALSE(load().ShowReward()) << "day " << day;
        }
    }
    // All seven claimed: the next run, that same day, starts a new calendar whose first reward
    // is tomorrow's.
    RewardsConfiguration config = load();
    // Day 7 is the new day 0, so the reward with Order 1 falls on day 8. The restart also drops
    // the old claims, which is why reward 7 reads as not rewarded.
    EXPECT_EQ(config.FirstAccessUTC, midnightTicks(7));
    EXPECT_FALSE(config.ShowReward());
    EXPECT_FALSE(config.GetStatsByRewardID(7)->Rewarded());
    onDay(8);
    EXPECT_EQ(currentID(load()), 1);
}

// One run of the game in a walk: the model is loaded on `day` (days after kDay0), then the
// menu's part is played. Open: the save the menu makes when no reward is due (a visit counts
// as an access); Claim: today's reward is claimed; LoadOnly: the panel is left unanswered.
enum class Act { Open, Claim, LoadOnly };

// The offered ID and the panel are compared straight after the load, firstAccess only once the act
// is done. Days may repeat or go back.
struct Visit {
    int day;
    Act act;
    int offered;      // the ID of today's reward, 0 for none
    bool panel;       // whether the panel is offered (never once something was saved that day)
    int firstAccess;  // the calendar's day 0 afterwards, as a day after kDay0
};

struct Walk {
    const char* name;
    const char* remote;  // the remote calendar, or none for the built-in one
    std::vector<Visit> visits;
};

// GoogleTest finds this overload by the argument's type and prints the parameter with it;
// otherwise a failure would show the bytes of the struct.
void PrintTo(const Walk& walk, std::ostream* os) {
    *os << walk.name;
}

// A remote calendar of two coin rewards with these flags.
std::string twoDays(bool allowRestart, bool showAlways) {
    // The IDs 11 and 12 differ from the built-in 1 to 7, so an offered ID also tells which
    // calendar was in use. Order is the day the reward falls due, counted from the first access.
    return std::string(R"({"DailyRewards":[)"
                       R"({"ID":11,"Order":1,"Reward_Type":0,"Value":5},)"
                       R"({"ID":12,"Order":2,"Reward_Type":0,"Value":6}],)"
                       R"("AllowRestart":)") +
           (allowRestart ? "true" : "false") + R"(,"ShowAlways":)" +
           (showAlways ? "true" : "false") + "}";
}

// A Walk keeps only a pointer into this text, so the string has to outlive the test parameters. A
// temporary's c_str() would dangle.
const std::string kNoRestart = twoDays(false, false);
// Rewards 21 and 22 share Order 1 and so are both due on day 1; 23 follows on day 2.
const std::string kTwoRewardsOfDayOne =
    R"({"DailyRewards":[{"ID":21,"Order":1,"Reward_Type":0,"Value":5},)"
    R"({"ID":22,"Order":1,"Reward_Type":2,"RewardImage":"rewards/tesoro"},)"
    R"({"ID":23,"Order":2,"Reward_Type":1}]})";

class CalendarWalk : public RewardsTest, public ::testing::WithParamInterface<Walk> {};

// A walk replays its visits against one storage, so a wrong state left by one visit shows up in
// the rows after it.
TEST_P(CalendarWalk, OffersTheRewardOfEachDayAndRestartsByTheRules) {
    const Walk& walk = GetParam();
    // The remote text has to be served before the first load, since the calendar is built while
    // loading.
    if (walk.remote != nullptr)
        remoteCalendar(walk.remote);
    for (const Visit& visit : walk.visits) {
        SCOPED_TRACE("day " + std::to_string(visit.day));
        onDay(visit.day);
        RewardsConfiguration config = load();
        // Both checks come before the act, because claiming or saving changes what the model
        // offers for the rest of the day.
        EXPECT_EQ(currentID(config), visit.offered);
        EXPECT_EQ(config.ShowReward(), visit.panel);
        switch (visit.act) {
            // This save makes the day the last access, so a visit without a reward still counts.
            // In the completed calendar without restart, the visits on days 3 and 4 leave the
            // first access at 0, while skipping day 5 makes day 6 the new day 0.
            case Act::Open:
                if (config.GetCurrentDailyReward() == nullptr)
                    config.Save();
                break;
            case Act::Claim:
                // The assertion stops the walk here, as the next line dereferences the pointer.
                ASSERT_NE(config.GetCurrentDailyReward(), nullptr);
                config.Complete(*config.GetCurrentDailyReward());
                break;
            // Without a save this day is not an access. In AnOfferLeftUnclaimedIsNoAccess the run
            // on day 2 therefore finds day 0 as the last access, and the calendar restarts on day
            // 2.
            case Act::LoadOnly:
                break;
        }
        EXPECT_EQ(config.FirstAccessUTC, midnightTicks(visit.firstAccess));
        EXPECT_EQ(stored()["FirstAccessUTC"], midnightTicks(visit.firstAccess));
    }
}

// In the first walk the last access is day 2 and the next run is on day 4, so day 4 becomes day 0
// and reward 1 comes on day 5. A clock set back to -1, before the first access, restarts as well.
// Set back from day 1 to day 0 it does not: the claim stands, day 1 offers nothing more and day 2
// offers reward 2. Where two rewards share a day, claiming 21 makes 22 the current reward, but the
// panel stays off because that day already has a save.
INSTANTIATE_TEST_SUITE_P(
    Rewards, CalendarWalk,
    ::testing::Values(Walk{"AMissedDayRestartsOnTheDayOfReturn",
                           nullptr,
                           {{0, Act::Open, 0, false, 0},
                            {1, Act::Claim, 1, true, 0},
                            {2, Act::Claim, 2, true, 0},
                            {4, Act::Open, 0, false, 4},
                            {5, Act::Claim, 1, true, 4}}},
                      Walk{"AnOfferLeftUnclaimedIsNoAccess",
                           nullptr,
                           {{0, Act::Open, 0, false, 0},
                            {1, Act::LoadOnly, 1, true, 0},
                            {2, Act::Open, 0, false, 2}}},
                      Walk{"TheClockSetBackRestartsOnTheEarlierDay",
                           nullptr,
                           {{0, Act::Open, 0, false, 0},
                            {-1, Act::Open, 0, false, -1},
                            {0, Act::Claim, 1, true, -1}}},
                      Walk{"TheClockSetBackAfterAClaimKeepsTheClaim",
                           nullptr,
                           {{0, Act::Open, 0, false, 0},
                            {1, Act::Claim, 1, true, 0},
                            {0, Act::Open, 0, false, 0},
                            {1, Act::Open, 0, false, 0},
                            {2, Act::Claim, 2, true, 0}}},
                      Walk{"AClockFarAheadRestartsLikeAMissedDay",
                           nullptr,
                           {{0, Act::Open, 0, false, 0},
                            {1, Act::Claim, 1, true, 0},
                            {100'001, Act::Open, 0, false, 100'001},
                            {100'002, Act::Claim, 1, true, 100'001},
                            {100'003, Act::Claim, 2, true, 100'001}}},
                      Walk{"WithoutRestartACompletedCalendarOffersNothingUntilADayIsMissed",
                           kNoRestart.c_str(),
                           {{0, Act::Open, 0, false, 0},
                            {1, Act::Claim, 11, true, 0},
                            {2, Act::Claim, 12, true, 0},
                            {3, Act::Open, 0, false, 0},
                            {4, Act::Open, 0, false, 0},
                            {6, Act::Open, 0, false, 6},
                            {7, Act::Claim, 11, true, 6}}},
                      Walk{"WithoutRestartClaimsAfterTodayRestartTheCalendar",
                           kNoRestart.c_str(),
                           {{0, Act::Open, 0, false, 0},
                            {1, Act::Claim, 11, true, 0},
                            {2, Act::Claim, 12, true, 0},
                            {1, Act::Open, 0, false, 1},
                            {2, Act::Claim, 11, true, 1}}},
                      Walk{"TwoRewardsOfOneDayOfferTheEarlierInTheList",
                           kTwoRewardsOfDayOne.c_str(),
                           {{0, Act::Open, 0, false, 0},
                            {1, Act::Claim, 21, true, 0},
                            {1, Act::LoadOnly, 22, false, 0},
                            {1, Act::Claim, 22, false, 0},
                            {2, Act::Claim, 23, true, 0}}}),
    [](const auto& walkInfo) { return std::string(walkInfo.param.name); });

// Near the calendar's last day the reward dates stop at its last instant instead of
// overflowing, and no reward is offered past the end.
TEST_F(RewardsTest, TheCalendarsLastDaysNeitherOverflowNorOfferRewardsPastTheEnd) {
    const DateTime lastDay = DateTime::FromCivil(9999, 12, 31);
    clock_.set(lastDay.AddDays(-2).AddSeconds(3600));
    // Loaded only for its stored first access, 29 December. Reward 1 is then due on the 30th and
    // reward 2 on the 31st, the last day there is.
    load();
    clock_.set(lastDay.AddDays(-1).AddSeconds(3600));
    RewardsConfiguration config = load();
    EXPECT_EQ(currentID(config), 1);
    config.Complete(*config.GetCurrentDailyReward());
    clock_.set(lastDay.AddSeconds(3600));
    config = load();
    EXPECT_EQ(currentID(config), 2);
    EXPECT_EQ(config.GetRewardDate(*config.GetRewardByID(2)), lastDay);
    // Reward 3 would fall on the day after 31 December 9999, which has no date, so it and the
    // later ones get the maximum value.
    for (int id = 3; id <= 7; ++id)
        EXPECT_EQ(config.GetRewardDate(*config.GetRewardByID(id)), DateTime::MaxValue()) << id;

    // A clock beyond the calendar reads as its last instant: the last day, every time.
    clock_.set(DateTime::MaxValue());
    clock_.addDays(1'000'000);
    EXPECT_EQ(melorix::ExtensionMethods::Today(), lastDay);
    config = load();
    // Reward 2 was offered above but not claimed, so it is still the current one.
    EXPECT_EQ(currentID(config), 2);
}

// A true ShowReward() does not promise a reward: with ShowAlways set the panel is offered while
// GetCurrentDailyReward() is null, so callers have to check the pointer.
TEST_F(RewardsTest, ShowAlwaysOffersThePanelOnADayWithoutReward) {
    remoteCalendar(twoDays(true, true));
    RewardsConfiguration config = load();
    EXPECT_TRUE(config.ShowAlways);
    EXPECT_TRUE(config.ShowReward());
    EXPECT_EQ(config.GetCurrentDailyReward(), nullptr);
}

TEST_F(RewardsTest, ASpecificDateRewardOfTheRemoteCalendarStaysInTheList) {
    // Day 3 is also the day that Order 3 gives when the first access is day 0, so both ways of
    // dating reward 9 agree.
    const std::int64_t specific = midnightTicks(3);
    remoteCalendar(R"({"DailyRewards":[{"ID":1,"Order":1,"Reward_Type":0,"Value":10},)"
                   R"({"ID":2,"Order":2,"Reward_Type":0,"Value":15},)"
                   R"({"ID":9,"Order":3,"Reward_Type":2,"RewardImage":"rewards/tesoro",)"
                   R"("RewardSpecificDate":)" +
                   std::to_string(specific) + R"(,"Title":"Spring"}]})");
    RewardsConfiguration config = load();
    ASSERT_EQ(config.DailyRewards.size(), 3u);
    const DailyReward* special = config.GetRewardByID(9);
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(melorix::SpecificDate(*special), DateTime::FromTicks(specific));
    EXPECT_EQ(special->Title, "Spring");
    // A reward without a RewardSpecificDate gives no value rather than a date of zero ticks.
    EXPECT_EQ(melorix::SpecificDate(*config.GetRewardByID(1)), std::nullopt);
    ASSERT_NE(config.GetStatsByRewardID(9), nullptr);
    onDay(1);
    config = load();
    // The claims on days 1 and 2 also record an access for each day. Without them day 3 would come
    // after a missed day and restart the calendar.
    config.Complete(*config.GetCurrentDailyReward());
    onDay(2);
    config = load();
    config.Complete(*config.GetCurrentDailyReward());
    onDay(3);
    EXPECT_EQ(currentID(load()), 9);
}

TEST_F(RewardsTest, CompleteWithNoneSavesAndNotifiesWithNone) {
    load();
    onDay(1);
    RewardsConfiguration config = load();
    // A copy taken before either call, to show that no claim existed beforehand.
    const auto before = config.DailyRewardsStats;
    std::vector<std::optional<DailyReward>> heard;
    const int subscriber = 0;
    // The event is shared by all models and holds a lambda that refers to the local list, with the
    // subscriber's address as its key. It has to be unsubscribed before this function returns.
    ASSERT_TRUE(RewardsConfiguration::RewardSelected().subscribe(
        &subscriber, [&](const std::optional<DailyReward>& r) { heard.push_back(r); }));
    config.Complete(std::nullopt);
    // The save made by the call before does not block a claim on the same day; it only turns the
    // panel off.
    config.Complete(*config.GetRewardByID(1));
    RewardsConfiguration::RewardSelected().unsubscribe(&subscriber);

    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::nullopt);
    EXPECT_EQ(heard[1], *config.GetRewardByID(1));
    EXPECT_EQ(stored()["LastAccessUTC"], midnightTicks(1));
    // The saves of both calls are one day's access; only the second claimed anything.
    ASSERT_TRUE(before.has_value());
    for (const auto& stats : *before)
        EXPECT_FALSE(stats.Rewarded());
    EXPECT_TRUE(config.GetStatsByRewardID(1)->Rewarded());
    EXPECT_FALSE(load().ShowReward());
}

TEST_F(RewardsTest, RewardSelectedKeepsItsOneSubscriber) {
    auto& event = RewardsConfiguration::RewardSelected();
    // Only the two addresses matter, as keys; the values are not used.
    const int menu = 0, other = 0;
    int menuHeard = 0, otherHeard = 0;
    EXPECT_TRUE(event.subscribe(&menu, [&](const auto&) { ++menuHeard; }));
    // A second subscriber is refused rather than replacing the first, and removing it by its own
    // key leaves the first in place.
    EXPECT_FALSE(event.subscribe(&other, [&](const auto&) { ++otherHeard; }));
    EXPECT_FALSE(event.unsubscribe(&other));
    load().Complete(std::nullopt);
    EXPECT_EQ(menuHeard, 1);
    EXPECT_EQ(otherHeard, 0);
    EXPECT_TRUE(event.unsubscribe(&menu));
    // With nobody subscribed Complete() still runs, and the count stays at 1.
    load().Complete(std::nullopt);
    EXPECT_EQ(menuHeard, 1);
}

}  // namespace
