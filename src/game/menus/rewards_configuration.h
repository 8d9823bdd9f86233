#pragma once
// The seven-day calendar of daily rewards: counted from the day of first access, the reward of
// Order k can be claimed on day k, one reward a day. Missing a day, finishing the calendar or a
// clock that went back starts a new calendar. The list comes from the remote setting
// "DailyRewards_Config" or the built-in table; the claims and the access dates are stored as
// JSON under "RewardsConfiguration". Main thread only.
//
// Dates are local dates read through the bound clock (ExtensionMethods::Today), so a test or a
// QA run (--clock-offset-days) can walk the calendar. "Today" is fixed when the object is made.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/events.h"
#include "game/config/extension_methods.h"
#include "game/menus/daily_reward.h"

namespace melorix {

// Whether and when one reward was claimed.
struct DailyRewardStats {
    std::int32_t RewardID = 0;
    std::int64_t LastRewardCompletedUTC = 0;  // ticks of the local date-time claimed; 0 = not

    // The claim's date-time, or the empty date.
    DateTime LastRewardCompleted() const;
    void LastRewardCompleted(const DateTime& when);
    bool Rewarded() const;
    void Reset();

    friend bool operator==(const DailyRewardStats&, const DailyRewardStats&) = default;
};

class RewardsConfiguration {
  public:
    std::vector<DailyReward> DailyRewards;
    std::optional<std::vector<DailyRewardStats>> DailyRewardsStats;  // absent until built
    std::int64_t LastAccessUTC = 0;
    std::int64_t FirstAccessUTC = 0;
    bool AllowRestart = true;
    bool ShowAlways = false;

    // A fresh calendar state: today is now, no rewards, AllowRestart on.
    RewardsConfiguration();

    // The stored state with the remote or built-in list, its records completed and the
    // restart rules applied. Never fails: unreadable stored or remote text is one error line
    // and a fresh state or the built-in list.
    static RewardsConfiguration Load();
    // The state Load() gives today, but nothing is stored, not even a restart: for looking at
    // the calendar from outside a run (maintenance commands). Its Save() stores nothing either.
    static RewardsConfiguration Inspect();
    // Whether loading started a new calendar (a missed day, a clock set back, a finished one).
    bool Restarted() const { return restarted_; }
    // Records today as the last access and stores the JSON (one error line if it cannot).
    void Save();
    // The stored form: indented JSON with the members in their documented order.
    std::string ToJson() const;

    void BuildRewards();
    void BuildRewardsStats();
    void CheckRewardStatus();
    // A new calendar from today: every record unclaimed, first access today.
    void ResetRewards();

    // Whether the daily-reward panel is to be offered now (also logs the dates).
    bool ShowReward();
    // The first reward in list order that is active today, or none.
    const DailyReward* GetCurrentDailyReward() const;
    bool IsRewardActive(const DailyReward& reward) const;
    // First access plus Order days.
    DateTime GetRewardDate(const DailyReward& reward) const;
    const DailyReward* GetRewardByID(std::int32_t id) const;
    DailyRewardStats* GetStatsByRewardID(std::int32_t id);
    const DailyRewardStats* GetStatsByRewardID(std::int32_t id) const;
    // The earliest claim over all records; the empty date while any reward is unclaimed.
    DateTime GetFirstRewardedDate() const;

    // Marks the reward claimed now (none: nothing marked), saves, then raises RewardSelected.
    void Complete(const std::optional<DailyReward>& reward);

    DateTime LastAccess() const;
    DateTime FirstAccess() const;
    // Today as this object sees it (midnight; fixed when it was made or loaded).
    DateTime CompareDate() const { return dt_; }

    // One subscriber at most: the menu that is open.
    static engine::SingleEvent<const std::optional<DailyReward>&>& RewardSelected();

    // The longest stored or remote document read; a longer one is refused as unreadable.
    static constexpr std::size_t kMaxDocumentBytes = std::size_t{1} << 20;

  private:
    static RewardsConfiguration load(bool store);

    DateTime dt_;
    bool restarted_ = false;
    bool readOnly_ = false;
    // The stored text, when it could not be read: kept aside before Save replaces it.
    std::optional<std::string> damagedText_;
};

// A reward's specific date, or none (0 or less).
std::optional<DateTime> SpecificDate(const DailyReward& reward);

}  // namespace melorix
