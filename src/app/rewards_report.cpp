/*
 * Turns the reward calendar's state into a text report or a JSON object. Both reports take the
 * date, status and claim of a reward from the same small helpers, so the two agree on what counts
 * as claimed, missed or without a day. The helpers turn the calendar's sentinel dates into empty
 * optionals, which become words in the text and null in the JSON. Nothing is cached: each report
 * reads the configuration afresh.
 */
#include "app/rewards_report.h"

#include <optional>

namespace app {
namespace {

using melorix::DailyReward;
using melorix::DateTime;
using melorix::RewardsConfiguration;

// The calendar date alone, "2027-01-02".
std::string dayText(const DateTime& date) {
    // The date-time text starts with the ten characters of YYYY-MM-DD, so cutting there drops the
    // time.
    return date.ToString().substr(0, 10);
}

// The date-time, or none for the empty date.
std::optional<std::string> dateOrNone(const DateTime& date) {
    // MinValue is the marker for a date that was never set.
    if (date == DateTime::MinValue())
        return std::nullopt;
    return date.ToString();
}

nlohmann::ordered_json jsonOf(const std::optional<std::string>& text) {
    // A default-constructed JSON value is null, which keeps the key present in the output even
    // when there is no date.
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json();
}

// Past the calendar's end a reward has no day.
std::optional<std::string> rewardDay(const RewardsConfiguration& config,
                                     const DailyReward& reward) {
    const DateTime date = config.GetRewardDate(reward);
    // Calendar days fall on midnight, so a date that carries a time of day is not taken for one.
    if (date != date.Date())
        return std::nullopt;
    return dayText(date);
}

DateTime claimOf(const RewardsConfiguration& config, const DailyReward& reward) {
    // A reward without stats and one whose stats hold the empty date both come out as MinValue, so
    // callers have one test for unclaimed.
    const auto* stats = config.GetStatsByRewardID(reward.ID);
    return stats != nullptr ? stats->LastRewardCompleted() : DateTime::MinValue();
}

}  // namespace

std::string rewardStatus(const RewardsConfiguration& config, const DailyReward& reward) {
    // The claim is tested first, so a reward already taken today reads as claimed and not as due.
    if (claimOf(config, reward) != DateTime::MinValue())
        return "claimed";
    if (config.IsRewardActive(reward))
        return "due";
    // The comparison is strict: an unclaimed, inactive reward dated exactly at the compare date
    // reads as upcoming, not missed.
    return config.GetRewardDate(reward) < config.CompareDate() ? "missed" : "upcoming";
}

std::string rewardsReportText(RewardsConfiguration& config) {
    const auto yesNo = [](bool b) { return std::string(b ? "yes" : "no"); };
    std::string out;
    out += "today: " + dayText(config.CompareDate()) + "\n";
    out += "first access: " + dateOrNone(config.FirstAccess()).value_or("none") + "\n";
    out += "last access: " + dateOrNone(config.LastAccess()).value_or("none") + "\n";
    out += "new calendar today: " + yesNo(config.Restarted()) + "\n";
    out += "panel offered: " + yesNo(config.ShowReward()) + "\n";
    out += "allow restart: " + yesNo(config.AllowRestart) +
           ", show always: " + yesNo(config.ShowAlways) + "\n";
    for (const DailyReward& reward : config.DailyRewards) {
        out += "reward " + std::to_string(reward.ID) + " (day " + std::to_string(reward.Order) +
               ", " + std::string(melorix::rewardTypeName(reward.Reward_Type)) + " " +
               std::to_string(reward.Value) +
               "): " + rewardDay(config, reward).value_or("past the calendar's end");
        if (const auto special = melorix::SpecificDate(reward))
            out += ", special date " + dayText(*special);
        const std::string status = rewardStatus(config, reward);
        // The claim is printed with its time, unlike the day and the special date, which are cut
        // to the date.
        if (status == "claimed")
            out += ", claimed " + claimOf(config, reward).ToString();
        else
            out += ", " + status;
        out += "\n";
    }
    return out;
}

nlohmann::ordered_json rewardsReportJson(RewardsConfiguration& config) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["Today"] = dayText(config.CompareDate());
    out["FirstAccess"] = jsonOf(dateOrNone(config.FirstAccess()));
    out["FirstAccessUTC"] = config.FirstAccessUTC;
    out["LastAccess"] = jsonOf(dateOrNone(config.LastAccess()));
    out["LastAccessUTC"] = config.LastAccessUTC;
    out["Restarted"] = config.Restarted();
    out["ShowReward"] = config.ShowReward();
    out["AllowRestart"] = config.AllowRestart;
    out["ShowAlways"] = config.ShowAlways;
    // There may be no current reward; its ID is then written as null.
    const DailyReward* current = config.GetCurrentDailyReward();
    out["CurrentRewardID"] =
        current != nullptr ? nlohmann::ordered_json(current->ID) : nlohmann::ordered_json();
    out["Rewards"] = nlohmann::ordered_json::array();
    for (const DailyReward& reward : config.DailyRewards) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["ID"] = reward.ID;
        entry["Order"] = reward.Order;
        entry["Reward_Type"] = std::string(melorix::rewardTypeName(reward.Reward_Type));
        entry["Value"] = reward.Value;
        entry["Date"] = jsonOf(rewardDay(config, reward));
        const auto special = melorix::SpecificDate(reward);
        entry["SpecificDate"] =
            special ? nlohmann::ordered_json(dayText(*special)) : nlohmann::ordered_json();
        // Status is derived from this same claim, so a date here goes with the status claimed and
        // null with one of the other three.
        entry["Claimed"] = jsonOf(dateOrNone(claimOf(config, reward)));
        entry["Status"] = rewardStatus(config, reward);
        out["Rewards"].push_back(entry);
    }
    return out;
}

}  // namespace app
