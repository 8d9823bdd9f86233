#pragma once
// Savings in a temp data folder plus a calendar clock the test moves, so that the daily
// rewards can be walked day by day.

#include <nlohmann/json.hpp>
#include <string>

#include "game/config/savings_fixture.h"
#include "game/menus/rewards_configuration.h"
#include "platform/services.h"
#include "support/fixed_clock.h"

namespace rewardstest {

using melorix::DateTime;

// Day 0 of most walks: an ordinary day, in the afternoon.
inline const DateTime kDay0 = DateTime::FromCivil(2026, 3, 10, 15, 30);

class RewardsTest : public configtest::SavingsTest {
  protected:
    void SetUp() override {
        SavingsTest::SetUp();
        platform::updateServices([this](platform::Services& s) { s.clock = &clock_; });
    }
    void TearDown() override {
        platform::updateServices([](platform::Services& s) { s.clock = nullptr; });
        SavingsTest::TearDown();
    }

    // The clock on day `day` after kDay0, at the same time of day.
    void onDay(int day) { clock_.set(kDay0.AddDays(day)); }
    // Midnight of day `day` after kDay0, as stored ticks.
    static std::int64_t midnightTicks(int day) { return kDay0.Date().AddDays(day).Ticks; }

    // A run on this day: the model as the start-up scene loads it.
    melorix::RewardsConfiguration load() { return melorix::RewardsConfiguration::Load(); }

    // The stored document, parsed.
    nlohmann::ordered_json stored() const {
        return nlohmann::ordered_json::parse(melorix::Savings::RewardsConfiguration());
    }

    // Serves this text as the remote "DailyRewards_Config".
    void remoteCalendar(const std::string& text) { answer({{"DailyRewards_Config", text}}); }

    testsupport::FixedClock clock_{kDay0};
};

}  // namespace rewardstest
