// The daily rewards as RewardsConfiguration::Load reads them: the input is the stored
// "RewardsConfiguration" text and, after a NUL byte when there is one, the remote
// "DailyRewards_Config" text (else the same bytes serve as both). Whatever they hold, every
// reward has its record, the reward offered today is active, and saving and loading again on
// the same day gives the same state.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/preference_store.h"
#include "game/config/extension_methods.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/menus/rewards_configuration.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "support.h"

namespace {

using fuzzsupport::check;
using melorix::DateTime;
using melorix::RewardsConfiguration;
using melorix::Savings;

engine::PreferenceStore& preferences() {
    static engine::PreferenceStore store(fuzzsupport::scratchDirectory() / "rewards");
    return store;
}

// One fixed afternoon, so that every input is judged on the same day.
class FixedClock final : public platform::Clock {
  public:
    std::int64_t localMicroseconds() const override { return 1'767'000'000'000'000; }
};

void checkComplete(const RewardsConfiguration& config) {
    check(config.DailyRewardsStats.has_value(), "a loaded calendar has records");
    for (const auto& reward : config.DailyRewards)
        check(config.GetStatsByRewardID(reward.ID) != nullptr, "every reward has its record");
    check(config.FirstAccess() != DateTime::MinValue(), "a loaded calendar has its day 0");
    if (const auto* current = config.GetCurrentDailyReward()) {
        check(config.IsRewardActive(*current), "the reward offered today is active");
        check(config.GetRewardDate(*current) == config.CompareDate(),
              "the reward offered today is today's");
    }
    check(melorix::ExtensionMethods::FromJsonDateTime(config.FirstAccessUTC).Date() <=
              config.CompareDate(),
          "the calendar never starts after today");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietProcess();
    static const FixedClock clock;
    platform::updateServices([](platform::Services& s) { s.clock = &clock; });

    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto nul = input.find('\0');
    const std::string stored = nul == std::string::npos ? input : input.substr(0, nul);
    const std::string remote = nul == std::string::npos ? input : input.substr(nul + 1);

    fuzzsupport::HeldRemoteConfig service(nlohmann::json{{"DailyRewards_Config", remote}});
    Savings::Unbind();
    Savings::Bind({&preferences(), nullptr, &service, &fuzzsupport::device()});
    Savings::ConfigManager_FetchCompleted(
        {platform::ConfigOrigin::Remote, platform::ConfigRequestStatus::Success});
    Savings::RewardsConfiguration(stored);

    RewardsConfiguration loaded = RewardsConfiguration::Load();
    checkComplete(loaded);
    loaded.ShowReward();
    loaded.GetFirstRewardedDate();
    loaded.Save();
    const RewardsConfiguration reloaded = RewardsConfiguration::Load();
    checkComplete(reloaded);
    check(reloaded.DailyRewards == loaded.DailyRewards, "the list is the same on every load");
    check(reloaded.DailyRewardsStats == loaded.DailyRewardsStats &&
              reloaded.FirstAccessUTC == loaded.FirstAccessUTC &&
              reloaded.LastAccessUTC == loaded.LastAccessUTC,
          "a saved calendar loads with the state it was saved with");

    for (const auto& entry : preferences().entries())
        preferences().remove(entry.first);
    Savings::Unbind();
    platform::updateServices([](platform::Services& s) { s.clock = nullptr; });
    melorix::KelvoLogger::ClearBuffer();
    return 0;
}
