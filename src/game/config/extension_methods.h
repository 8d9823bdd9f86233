#pragma once
// Dates as the game stores them: 64-bit tick counts (100 ns since 0001-01-01 00:00:00 of the
// proleptic Gregorian calendar) of a local date-time, 0 meaning no date.

#include <compare>
#include <cstdint>
#include <string>

namespace melorix {

// A local date-time held as its tick count; MinValue() (ticks 0) is the empty date.
struct DateTime {
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 end

    std::int64_t Ticks = 0;

    static constexpr DateTime MinValue() { return {}; }
    static constexpr DateTime MaxValue() { return {MaxTicks}; }
    // Ticks outside 0 to MaxTicks are clamped.
    static DateTime FromTicks(std::int64_t ticks);
    // A calendar date and time of day (month 1-12, day 1-31).
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0);
    // The local date and time now, from the bound clock (platform::services()), else the
    // machine's (see ExtensionMethods::Now).
    static DateTime Now();
    // The date and time of a local wall-clock count (platform::Clock::localMicroseconds).
    static DateTime FromLocalMicroseconds(std::int64_t micros);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    // Midnight of the same day.
    DateTime Date() const;
    // Held at MinValue and MaxValue, however far the step goes.
    DateTime AddDays(std::int64_t days) const;
    DateTime AddSeconds(std::int64_t seconds) const;
    // "2027-01-02 13:05:00": the local date and time, for log lines and reports.
    std::string ToString() const;

    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;
};

// The date helpers every stored JSON date goes through.
class ExtensionMethods {
  public:
    // The empty date gives 0; any other date its tick count.
    static std::int64_t ToJsonDateTime(const DateTime& date);
    // 0 or less gives the empty date; any other value the date with that tick count.
    static DateTime FromJsonDateTime(std::int64_t ticks);
    // The local date and time now. The clock is the bound one (a test's, or the QA run's
    // shifted by --clock-offset-days), else the machine's: never game time, only dates.
    static DateTime Now();
    // Midnight of today's local date.
    static DateTime Today();
};

}  // namespace melorix
