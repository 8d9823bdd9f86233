// The game's "now" and "today" come from the bound clock, so tests and QA runs choose the day.

#include "game/config/extension_methods.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "platform/clock.h"
#include "platform/services.h"

namespace {

using melorix::DateTime;
using melorix::ExtensionMethods;

// Ticks of 100 ns from 1 January of year 1 to 1 January 1970: 719,162 days of 864,000,000,000
// ticks each.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// A clock that reads whatever local date and time the test sets.
class FixedClock final : public platform::Clock {
  public:
    explicit FixedClock(DateTime local) { set(local); }
    // Ten ticks make a microsecond, so one second past the epoch, 10,000,000 ticks, is stored as
    // 1,000,000. Anything finer than a microsecond is lost in the division.
    void set(DateTime local) { micros_ = (local.Ticks - kUnixEpochTicks) / 10; }
    std::int64_t localMicroseconds() const override { return micros_; }

  private:
    std::int64_t micros_ = 0;
};

TEST(GameClock, NowAndTodayReadTheBoundClock) {
    FixedClock clock(DateTime::FromCivil(2024, 2, 29, 23, 59, 58));
    // The binding holds the clock's address, so the clock is declared first and outlives it.
    platform::ScopedServices bound({.clock = &clock});
    EXPECT_EQ(ExtensionMethods::Now(), DateTime::FromCivil(2024, 2, 29, 23, 59, 58));
    EXPECT_EQ(DateTime::Now(), ExtensionMethods::Now());
    EXPECT_EQ(ExtensionMethods::Today(), DateTime::FromCivil(2024, 2, 29));
    // Three seconds later by the clock, and no new binding: Today must read the clock again and
    // not keep the earlier day.
    clock.set(DateTime::FromCivil(2024, 3, 1, 0, 0, 1));  // the day changes under the game
    EXPECT_EQ(ExtensionMethods::Today(), DateTime::FromCivil(2024, 3, 1));
}

TEST(GameClock, WithoutABoundClockTheMachinesDateIsUsed) {
    platform::ScopedServices bound({});
    // The reverse of FixedClock::set: microseconds times ten, plus the epoch.
    const DateTime before =
        DateTime::FromTicks(kUnixEpochTicks + platform::systemClock()->localMicroseconds() * 10);
    const DateTime now = ExtensionMethods::Now();
    EXPECT_GE(now, before);
    // The machine's clock runs on between the two readings, so an exact match cannot be expected;
    // a minute leaves room for a slow run.
    EXPECT_LT(now, before.AddSeconds(60));
}

struct ShiftCase {
    const char* name;
    DateTime local;
    std::int64_t days;
    DateTime shifted;
};

void PrintTo(const ShiftCase& c, std::ostream* os) {
    *os << c.name;
}

class ShiftedDay : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftedDay, MovesTheLocalDateByWholeDaysAndKeepsTheTime) {
    // The shifted clock shares ownership of the one it reads, hence the shared pointer, whereas
    // the binding below takes a plain address.
    auto clock = std::make_shared<FixedClock>(GetParam().local);
    const platform::ShiftedClock shifted(clock, GetParam().days);
    platform::ScopedServices bound({.clock = &shifted});
    EXPECT_EQ(ExtensionMethods::Now(), GetParam().shifted);
}

// The shift is a whole number of days on the local time, so the hour stays while the calendar sets
// the date: one day after 28 February 2024 and one day before 1 March are both the 29th, and seven
// days from 30 March at 1:30 is 6 April at 1:30.
INSTANTIATE_TEST_SUITE_P(
    GameClock, ShiftedDay,
    ::testing::Values(ShiftCase{"NoShift", DateTime::FromCivil(2024, 5, 1, 12), 0,
                                DateTime::FromCivil(2024, 5, 1, 12)},
                      ShiftCase{"IntoALeapDay", DateTime::FromCivil(2024, 2, 28, 23, 59, 59), 1,
                                DateTime::FromCivil(2024, 2, 29, 23, 59, 59)},
                      ShiftCase{"OverTheYearsEnd", DateTime::FromCivil(2023, 12, 31, 0, 0, 0), 1,
                                DateTime::FromCivil(2024, 1, 1, 0, 0, 0)},
                      ShiftCase{"BackOverAMonth", DateTime::FromCivil(2024, 3, 1, 6), -1,
                                DateTime::FromCivil(2024, 2, 29, 6)},
                      ShiftCase{"AWeekAhead", DateTime::FromCivil(2024, 3, 30, 1, 30), 7,
                                DateTime::FromCivil(2024, 4, 6, 1, 30)}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
