/*
 * Decides which daily reward is due today and keeps the record of claims as JSON in Savings.
 * Loading reads the stored text, replaces its reward list with the remote or built-in calendar,
 * gives each reward a stats row and then restarts the calendar if the run of days is broken or
 * finished. Each step relies on the one before it. Dates are compared with the day taken at
 * construction, so an object kept past midnight still works with its old day. A claim goes through
 * Complete, which stamps the row, saves, and then raises the shared event.
 */
#include "game/menus/rewards_configuration.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/util/json_members.h"

namespace melorix {
namespace {

using ordered_json = nlohmann::ordered_json;
using RewardType = DailyReward::RewardType;
namespace jm = json_members;

// The built-in calendar: one reward a day for seven days, the last unlocking a level.
struct RewardRow {
    std::int32_t id;
    RewardType type;
    std::int32_t value;
    const char* image;
};
constexpr RewardRow kBuiltInCalendar[] = {
    {1, RewardType::Coins, 10, "rewards/moneta"},
    {2, RewardType::Coins, 15, "rewards/moneta"},
    {3, RewardType::Coins, 22, "rewards/moneta"},
    {4, RewardType::Coins, 34, "rewards/mucchiomonete"},
    {5, RewardType::Coins, 47, "rewards/mucchiomonete"},
    {6, RewardType::Coins, 100, "rewards/tesoro"},
    {7, RewardType::UnlockNextLevel, 0, ""},
};

// What a stored or remote document holds; members that are absent keep these defaults.
struct RewardsDocument {
    // Optional, to tell an absent list from an empty one: BuildRewards accepts a remote document
    // with an empty list but falls back to the built-in calendar when the list is absent.
    std::optional<std::vector<DailyReward>> rewards;
    std::optional<std::vector<DailyRewardStats>> stats;
    std::int64_t lastAccess = 0;
    std::int64_t firstAccess = 0;
    bool allowRestart = true;
    bool showAlways = false;
};

RewardType rewardTypeMember(const ordered_json& entry) {
    const std::int32_t type = jm::int32Member(entry, "Reward_Type");
    // The check relies on Coins being the lowest and ClaimCoins the highest enumerator, with no
    // gaps between. A type added outside that range would be refused here until the bounds are
    // moved.
    if (type < static_cast<std::int32_t>(RewardType::Coins) ||
        type > static_cast<std::int32_t>(RewardType::ClaimCoins))
        throw std::runtime_error("member \"Reward_Type\" is " + std::to_string(type) +
                                 ", not a reward type");
    return static_cast<RewardType>(type);
}

DailyReward rewardEntry(const ordered_json& entry, std::size_t index) {
    // The index goes into the message so that the log can point to the faulty entry without
    // quoting its content.
    jm::requireObject(entry, "DailyRewards entry " + std::to_string(index));
    DailyReward reward;
    reward.ID = jm::int32Member(entry, "ID");
    reward.Order = jm::int32Member(entry, "Order");
    reward.Reward_Type = rewardTypeMember(entry);
    reward.Value = jm::int32Member(entry, "Value");
    reward.ExternalConfig = jm::stringMember(entry, "ExternalConfig");
    reward.RewardImage = jm::stringMember(entry, "RewardImage");
    reward.RewardSpecificDate = jm::int64Member(entry, "RewardSpecificDate");
    reward.Title = jm::stringMember(entry, "Title");
    return reward;
}

DailyRewardStats statsEntry(const ordered_json& entry, std::size_t index) {
    jm::requireObject(entry, "DailyRewardsStats entry " + std::to_string(index));
    DailyRewardStats stats;
    stats.RewardID = jm::int32Member(entry, "RewardID");
    stats.LastRewardCompletedUTC = jm::int64Member(entry, "LastRewardCompletedUTC");
    return stats;
}

// The document in `text`; none for an empty text or JSON null. Throws, with a message that
// quotes nothing of the document, when it cannot be read whole.
std::optional<RewardsDocument> parseDocument(const std::string& text) {
    // The size limit applies to stored and remote text alike, as both are read through this
    // function.
    const std::optional<ordered_json> document =
        jm::parseDocument(text, RewardsConfiguration::kMaxDocumentBytes);
    if (!document)
        return std::nullopt;
    const ordered_json& root = *document;

    RewardsDocument doc;
    if (const ordered_json* list = jm::arrayMember(root, "DailyRewards")) {
        doc.rewards.emplace();
        // One bad entry throws and discards the whole document, so a calendar is never taken over
        // in part.
        for (std::size_t i = 0; i < list->size(); ++i)
            doc.rewards->push_back(rewardEntry((*list)[i], i));
    }
    if (const ordered_json* list = jm::arrayMember(root, "DailyRewardsStats")) {
        doc.stats.emplace();
        for (std::size_t i = 0; i < list->size(); ++i)
            doc.stats->push_back(statsEntry((*list)[i], i));
    }
    doc.lastAccess = jm::int64Member(root, "LastAccessUTC");
    doc.firstAccess = jm::int64Member(root, "FirstAccessUTC");
    doc.allowRestart = jm::boolMember(root, "AllowRestart", true);
    doc.showAlways = jm::boolMember(root, "ShowAlways", false);
    return doc;
}

ordered_json rewardJson(const DailyReward& reward) {
    ordered_json out = ordered_json::object();
    out["ID"] = reward.ID;
    out["Order"] = reward.Order;
    // Written as a number because rewardTypeMember reads it back as one; renumbering the
    // enumerators would change the meaning of texts already stored.
    out["Reward_Type"] = static_cast<std::int32_t>(reward.Reward_Type);
    out["Value"] = reward.Value;
    out["ExternalConfig"] = reward.ExternalConfig;
    out["RewardImage"] = reward.RewardImage;
    out["RewardSpecificDate"] = reward.RewardSpecificDate;
    out["Title"] = reward.Title;
    return out;
}

ordered_json statsJson(const DailyRewardStats& stats) {
    ordered_json out = ordered_json::object();
    out["RewardID"] = stats.RewardID;
    out["LastRewardCompletedUTC"] = stats.LastRewardCompletedUTC;
    return out;
}

}  // namespace

DateTime DailyRewardStats::LastRewardCompleted() const {
    return ExtensionMethods::FromJsonDateTime(LastRewardCompletedUTC);
}

void DailyRewardStats::LastRewardCompleted(const DateTime& when) {
    LastRewardCompletedUTC = ExtensionMethods::ToJsonDateTime(when);
}

bool DailyRewardStats::Rewarded() const {
    // The earliest date stands for "not claimed". It is what a stored 0 turns into, which is why
    // Reset and new rows write 0.
    return LastRewardCompleted() != DateTime::MinValue();
}

void DailyRewardStats::Reset() {
    LastRewardCompletedUTC = 0;
}

std::optional<DateTime> SpecificDate(const DailyReward& reward) {
    // A stored 0 means the reward has no date of its own and gives an empty result.
    const DateTime date = ExtensionMethods::FromJsonDateTime(reward.RewardSpecificDate);
    if (date == DateTime::MinValue())
        return std::nullopt;
    return date;
}

// The day is fixed once here, so all checks made on one object agree even if midnight passes
// between them.
RewardsConfiguration::RewardsConfiguration() : dt_(ExtensionMethods::Today()) {}

RewardsConfiguration RewardsConfiguration::Load() {
    return load(true);
}

RewardsConfiguration RewardsConfiguration::Inspect() {
    // Runs the same steps as Load, restart included, but Save then changes only the object and
    // leaves the stored text alone.
    return load(false);
}

RewardsConfiguration RewardsConfiguration::load(bool store) {
    const std::string text = Savings::RewardsConfiguration();
    RewardsConfiguration config;
    try {
        if (const auto doc = parseDocument(text)) {
            // BuildRewards below clears this list again; what lasts from the stored text is the
            // claim rows and the access dates.
            config.DailyRewards = doc->rewards.value_or(std::vector<DailyReward>{});
            config.DailyRewardsStats = doc->stats;
            config.LastAccessUTC = doc->lastAccess;
            config.FirstAccessUTC = doc->firstAccess;
            config.AllowRestart = doc->allowRestart;
            config.ShowAlways = doc->showAlways;
        }
    } catch (const std::exception& e) {
        KelvoLogger::ErrorLog(std::string("kelvo-script: RewardsConfiguration.LoadRewards ") +
                              e.what());
        // Starts over from defaults so that nothing half-read remains. The damaged text is
        // attached afterwards, since this assignment would wipe it.
        config = RewardsConfiguration();
        config.damagedText_ = text;
    }
    // Must be set before CheckRewardStatus, which may call Save and would otherwise write during
    // an inspection.
    config.readOnly_ = !store;
    // The order matters: the stats rows are made from the reward list, and the restart check reads
    // both.
    config.BuildRewards();
    config.BuildRewardsStats();
    config.CheckRewardStatus();
    return config;
}

void RewardsConfiguration::BuildRewards() {
    DailyRewards.clear();
    const std::string remote = Savings::DailyRewards();
    if (!remote.empty()) {
        try {
            auto doc = parseDocument(remote);
            // Only the rewards and the two switches are taken from the remote document; claim rows
            // and access dates in it are ignored, so it cannot alter the player's progress.
            if (doc && doc->rewards) {
                ShowAlways = doc->showAlways;
                AllowRestart = doc->allowRestart;
                DailyRewards = std::move(*doc->rewards);
                return;
            }
        } catch (const std::exception& e) {
            KelvoLogger::ErrorLog(
                std::string(
                    "kelvo-script: RewardsConfiguration.BuildRewards deserialize remote daily "
                    "rewards ") +
                e.what());
        }
    }
    // Reached when the remote text is empty, unreadable or without a reward list. ShowAlways is
    // not set on this path and keeps the value the object already had.
    AllowRestart = true;
    for (const RewardRow& row : kBuiltInCalendar) {
        DailyReward reward;
        reward.ID = row.id;
        // The id doubles as the day offset, so row 1 falls one day after the first access and row
        // 7 seven days after it.
        reward.Order = row.id;
        reward.Reward_Type = row.type;
        reward.Value = row.value;
        reward.RewardImage = row.image;
        DailyRewards.push_back(std::move(reward));
    }
}

void RewardsConfiguration::BuildRewardsStats() {
    if (!DailyRewardsStats)
        DailyRewardsStats.emplace();
    // A first access is needed before the checks that follow, because each reward's date is
    // counted from it.
    if (FirstAccess() == DateTime::MinValue())
        FirstAccessUTC = ExtensionMethods::ToJsonDateTime(dt_);
    for (const DailyReward& reward : DailyRewards) {
        // Rows are added, never removed, so claims survive a change of calendar. Two rewards with
        // the same ID share one row, as the second lookup finds the row just added.
        if (GetStatsByRewardID(reward.ID) == nullptr)
            DailyRewardsStats->push_back({reward.ID, 0});
    }
}

void RewardsConfiguration::CheckRewardStatus() {
    const DateTime lastAccess = LastAccess();
    // Yesterday is still in time. On the 10th, a last access on the 9th keeps the run going, while
    // one on the 8th restarts it. No recorded access, as on a first run, counts as missed too.
    const bool missedDay =
        lastAccess == DateTime::MinValue() || lastAccess.Date() < dt_.AddDays(-1);
    // Dates ahead of today appear when the device clock has been set back. Reward days counted
    // from such a start would lie too far off, so the calendar begins again from today.
    const bool firstAccessAhead = FirstAccess().Date() > dt_;
    const bool claimsAhead = GetFirstRewardedDate() > dt_;
    bool restart = missedDay || firstAccessAhead || claimsAhead;
    if (AllowRestart && !restart) {
        // True when no reward is left unclaimed, so a finished calendar starts over. It also holds
        // for an empty list, because none_of over nothing is true.
        restart = std::none_of(DailyRewards.begin(), DailyRewards.end(), [&](const auto& r) {
            const DailyRewardStats* stats = GetStatsByRewardID(r.ID);
            return stats == nullptr || !stats->Rewarded();
        });
    }
    if (restart) {
        restarted_ = true;
        // After a restart on the 1st, the built-in rewards fall on the 2nd to the 8th. Save then
        // records the 1st as the last access, so ShowReward offers nothing more that day unless
        // ShowAlways is set.
        ResetRewards();
        Save();
    }
}

void RewardsConfiguration::ResetRewards() {
    KelvoLogger::DebugLog("kelvo-script: Reset rewards");
    FirstAccessUTC = ExtensionMethods::ToJsonDateTime(dt_);
    // Public callers may reset an object whose rows were never built, so the list is created
    // before the loop.
    if (!DailyRewardsStats)
        DailyRewardsStats.emplace();
    for (DailyRewardStats& stats : *DailyRewardsStats)
        stats.Reset();
}

bool RewardsConfiguration::ShowReward() {
    const DateTime lastAccess = LastAccess();
    const DailyReward* current = GetCurrentDailyReward();
    bool show = ShowAlways;
    // Without ShowAlways, a reward shows only if the last recorded access lies before today and an
    // unclaimed reward falls on today. Since Save moves the last access to today, saving before
    // this check would hide the reward.
    if (lastAccess != DateTime::MinValue() && lastAccess.Date() < dt_ && current != nullptr)
        show = true;
    KelvoLogger::DebugLog(
        "kelvo-script:  FirstAccess=" + FirstAccess().ToString() +
        " LastAccess=" + lastAccess.ToString() + " CompareDate=" + dt_.ToString() +
        " GetCurrentDailyReward=" + (current != nullptr ? current->ToString() : std::string()));
    return show;
}

const DailyReward* RewardsConfiguration::GetCurrentDailyReward() const {
    // If several rewards fall on today, the first unclaimed one in list order wins. The pointer
    // leads into DailyRewards and is good only until that list changes.
    const auto it = std::find_if(DailyRewards.begin(), DailyRewards.end(),
                                 [this](const DailyReward& r) { return IsRewardActive(r); });
    return it == DailyRewards.end() ? nullptr : &*it;
}

bool RewardsConfiguration::IsRewardActive(const DailyReward& reward) const {
    // Only today's reward can be active; one left unclaimed on an earlier day is not caught up.
    // With a first access on the 1st, Order 3 is active on the 4th alone.
    if (GetRewardDate(reward) != dt_)
        return false;
    const DailyRewardStats* stats = GetStatsByRewardID(reward.ID);
    return stats == nullptr || !stats->Rewarded();
}

DateTime RewardsConfiguration::GetRewardDate(const DailyReward& reward) const {
    // Past the calendar's last day the date is held at its last instant, which is no midnight
    // and so never the day of a reward.
    return FirstAccess().AddDays(reward.Order);
}

const DailyReward* RewardsConfiguration::GetRewardByID(std::int32_t id) const {
    const auto it = std::find_if(DailyRewards.begin(), DailyRewards.end(),
                                 [id](const DailyReward& r) { return r.ID == id; });
    return it == DailyRewards.end() ? nullptr : &*it;
}

DailyRewardStats* RewardsConfiguration::GetStatsByRewardID(std::int32_t id) {
    // The result points into the vector, so it must not be kept across an added row, which can
    // move the elements.
    if (!DailyRewardsStats)
        return nullptr;
    const auto it = std::find_if(DailyRewardsStats->begin(), DailyRewardsStats->end(),
                                 [id](const DailyRewardStats& s) { return s.RewardID == id; });
    return it == DailyRewardsStats->end() ? nullptr : &*it;
}

const DailyRewardStats* RewardsConfiguration::GetStatsByRewardID(std::int32_t id) const {
    // The lookup itself changes nothing, and the result goes back as a pointer to const, so the
    // cast does not open the object to callers.
    return const_cast<RewardsConfiguration*>(this)->GetStatsByRewardID(id);
}

DateTime RewardsConfiguration::GetFirstRewardedDate() const {
    if (!DailyRewardsStats || DailyRewardsStats->empty())
        return DateTime::MinValue();
    DateTime first = DateTime::MaxValue();
    for (const DailyRewardStats& stats : *DailyRewardsStats) {
        const DateTime claimed = stats.LastRewardCompleted();
        // A single unclaimed row ends the search with the earliest date, which never counts as
        // ahead of today. The claims check in CheckRewardStatus therefore takes effect only when
        // every row is claimed.
        if (claimed == DateTime::MinValue())
            return DateTime::MinValue();
        first = std::min(first, claimed);
    }
    return first;
}

std::string RewardsConfiguration::ToJson() const {
    ordered_json out = ordered_json::object();
    out["DailyRewards"] = ordered_json::array();
    for (const DailyReward& reward : DailyRewards)
        out["DailyRewards"].push_back(rewardJson(reward));
    out["DailyRewardsStats"] = ordered_json::array();
    // The empty array is written even without rows, so a later read finds a list rather than none.
    if (DailyRewardsStats) {
        for (const DailyRewardStats& stats : *DailyRewardsStats)
            out["DailyRewardsStats"].push_back(statsJson(stats));
    }
    out["LastAccessUTC"] = LastAccessUTC;
    out["FirstAccessUTC"] = FirstAccessUTC;
    out["AllowRestart"] = AllowRestart;
    out["ShowAlways"] = ShowAlways;
    // The replace handler puts a substitute character in place of invalid UTF-8; the default
    // handler would throw and the save would fail over one bad title.
    return out.dump(4, ' ', false, ordered_json::error_handler_t::replace);
}

void RewardsConfiguration::Save() {
    // Moved to today even for a read-only object, so ShowReward on it answers as it would after a
    // real save.
    LastAccessUTC = ExtensionMethods::ToJsonDateTime(dt_);
    if (readOnly_)
        return;
    try {
        // A stored text that could not be read is kept aside once, before it is replaced; when
        // it cannot be kept, it is not replaced either.
        if (damagedText_ && Savings::RewardsConfiguration() == *damagedText_ &&
            Savings::KeepAside("RewardsConfiguration", *damagedText_).empty())
            throw std::runtime_error("the unreadable stored text could not be kept aside");
        // Failure is raised as an exception to share the one log line below; callers are not told,
        // and the object keeps its values in memory.
        if (!Savings::RewardsConfiguration(ToJson()))
            throw std::runtime_error("the preference store did not take the text");
        // Cleared only after the new text was accepted, so a failed attempt leaves the damaged
        // text in place for the next Save to deal with.
        damagedText_.reset();
    } catch (const std::exception& e) {
        KelvoLogger::ErrorLog(std::string("kelvo-script: RewardsConfiguration.SaveRewards ") +
                              e.what());
    }
}

void RewardsConfiguration::Complete(const std::optional<DailyReward>& reward) {
    if (reward) {
        // A reward whose ID has no row is not stamped, yet it is still saved and announced.
        if (DailyRewardStats* stats = GetStatsByRewardID(reward->ID))
            stats->LastRewardCompleted(ExtensionMethods::Now());
    }
    // Saved before the event, so the claim is already recorded when the menu hands out the coins
    // or the level. With no reward this still records the access, and the event lets the menu
    // close its panel.
    Save();
    RewardSelected().raise(reward);
}

DateTime RewardsConfiguration::LastAccess() const {
    return ExtensionMethods::FromJsonDateTime(LastAccessUTC);
}

DateTime RewardsConfiguration::FirstAccess() const {
    return ExtensionMethods::FromJsonDateTime(FirstAccessUTC);
}

engine::SingleEvent<const std::optional<DailyReward>&>& RewardsConfiguration::RewardSelected() {
    // One event shared by all objects and created on first use, so the menu can subscribe without
    // holding a configuration and stays subscribed when that configuration is replaced.
    static engine::SingleEvent<const std::optional<DailyReward>&> event;
    return event;
}

}  // namespace melorix
