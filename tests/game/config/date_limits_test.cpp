// Dates at the calendar's ends: steps and clocks far out stop at the first or last instant
// instead of overflowing, and the text form.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

#include "game/config/extension_methods.h"

namespace {

using melorix::DateTime;

// As a number of days, seconds or microseconds these lie far outside years 1 to 9999, and turning
// them into ticks of 100 ns would overflow 64 bits for days and seconds alike.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

struct StepCase {
    const char* name;
    DateTime from;
    std::int64_t days;
    DateTime to;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class DateSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(DateSteps, AddDaysStopsAtTheCalendarsEnds) {
    EXPECT_EQ(GetParam().from.AddDays(GetParam().days), GetParam().to);
}

// IntoTheLastDay lands on the midnight that begins 31 December 9999, a normal result. One more day
// from there overshoots and gives MaxValue, the end of that same day. A hundred thousand days are
// 8,640,000,000 seconds, more than 32 bits can hold. The lambda turns each case's name into the
// test's name, so names must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateSteps,
    ::testing::Values(
        StepCase{"OneDay", DateTime::FromCivil(2026, 12, 31), 1, DateTime::FromCivil(2027, 1, 1)},
        StepCase{"HundredThousandDays", DateTime::FromCivil(2026, 1, 1), 100'000,
                 DateTime::FromCivil(2299, 10, 17)},
        StepCase{"IntoTheLastDay", DateTime::FromCivil(9999, 12, 30), 1,
                 DateTime::FromCivil(9999, 12, 31)},
        StepCase{"PastTheLastDay", DateTime::FromCivil(9999, 12, 31), 1, DateTime::MaxValue()},
        StepCase{"LargestOrder", DateTime::FromCivil(2026, 1, 1),
                 std::numeric_limits<std::int32_t>::max(), DateTime::MaxValue()},
        StepCase{"LargestStep", DateTime::FromCivil(2026, 1, 1), kMax, DateTime::MaxValue()},
        StepCase{"SmallestStep", DateTime::FromCivil(2026, 1, 1), kMin, DateTime::MinValue()},
        StepCase{"BeforeTheFirstDay", DateTime::FromCivil(1, 1, 2), -2, DateTime::MinValue()}),
    [](const auto& stepInfo) { return std::string(stepInfo.param.name); });

TEST(Dates, AddSecondsStopsAtTheCalendarsEnds) {
    EXPECT_EQ(DateTime::FromCivil(2026, 1, 1).AddSeconds(kMax), DateTime::MaxValue());
    EXPECT_EQ(DateTime::FromCivil(2026, 1, 1).AddSeconds(kMin), DateTime::MinValue());
    // An ordinary step for contrast: 90 seconds carry over into one minute and thirty seconds.
    EXPECT_EQ(DateTime::FromCivil(2026, 1, 1).AddSeconds(90),
              DateTime::FromCivil(2026, 1, 1, 0, 1, 30));
}

TEST(Dates, AClockBeyondTheCalendarReadsAsItsEnds) {
    EXPECT_EQ(DateTime::FromLocalMicroseconds(kMax), DateTime::MaxValue());
    EXPECT_EQ(DateTime::FromLocalMicroseconds(kMin), DateTime::MinValue());
    // Zero is the Unix epoch, and earlier times are negative: -1,500,000 microseconds is
    // 23:59:58.5 on the last day of 1969, where the half second is 5,000,000 ticks.
    EXPECT_EQ(DateTime::FromLocalMicroseconds(0), DateTime::FromCivil(1970, 1, 1));
    // Half a second before the last second of 1969.
    EXPECT_EQ(DateTime::FromLocalMicroseconds(-1'500'000).Ticks,
              DateTime::FromCivil(1969, 12, 31, 23, 59, 58).Ticks + 5'000'000);
}

// Every field is padded with zeros, the year to four digits. The last instant still reads
// 23:59:59, as its fraction of a second is dropped and not rounded up.
TEST(Dates, TextFormShowsTheLocalDateAndTime) {
    EXPECT_EQ(DateTime::FromCivil(2027, 1, 2, 13, 5, 9).ToString(), "2027-01-02 13:05:09");
    EXPECT_EQ(DateTime::MinValue().ToString(), "0001-01-01 00:00:00");
    EXPECT_EQ(DateTime::MaxValue().ToString(), "9999-12-31 23:59:59");
}

}  // namespace
