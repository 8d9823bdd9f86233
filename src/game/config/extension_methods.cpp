/*
 * Converts between tick counts and calendar fields, with FromTicks clamping what is built or
 * stepped to the years 1 to 9999. Civil fields and clock microseconds are first counted from 1970,
 * then shifted to the year 1 origin and scaled to ticks. Reading splits the count again: civilOf
 * gives the date, tickOfDay the time. Both Now methods share one choice of clock.
 */
#include "game/config/extension_methods.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/clock.h"
#include "platform/services.h"

namespace melorix {
namespace {

namespace chr = std::chrono;

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = 719'162;

// Needs ticks of 0 or more: the division truncates toward zero, so a negative count would come out
// a day late. Day 719162 gives 1970-01-01.
chr::year_month_day civilOf(std::int64_t ticks) {
    const auto days = ticks / DateTime::TicksPerDay - kEpochDays;
    return chr::year_month_day{chr::sys_days{chr::days{days}}};
}

std::int64_t tickOfDay(std::int64_t ticks) {
    return ticks % DateTime::TicksPerDay;
}

}  // namespace

DateTime DateTime::FromTicks(std::int64_t ticks) {
    return {std::clamp<std::int64_t>(ticks, 0, MaxTicks)};
}

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second) {
    // A day past the month's end rolls over in sys_days: 30 February 2027 becomes 2 March. Hours,
    // minutes and seconds carry over too, since they are simply summed.
    const chr::year_month_day date{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                   chr::day{static_cast<unsigned>(day)}};
    const std::int64_t days = chr::sys_days{date}.time_since_epoch().count() + kEpochDays;
    const std::int64_t seconds = std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
    return FromTicks(days * TicksPerDay + seconds * TicksPerSecond);
}

DateTime DateTime::Now() {
    return ExtensionMethods::Now();
}

DateTime DateTime::FromLocalMicroseconds(std::int64_t micros) {
    // Floor division, so that a time before 1970 keeps its time of day.
    const std::int64_t below = micros % 1'000'000 < 0 ? 1 : 0;
    // For -1 microsecond, seconds is -1 and rest is 999999, which gives 1969-12-31
    // 23:59:59.999999.
    const std::int64_t seconds = micros / 1'000'000 - below;
    const std::int64_t rest = micros % 1'000'000 + below * 1'000'000;
    // A clock beyond the calendar's ends reads as its first or last instant.
    constexpr std::int64_t kMaxSeconds = MaxTicks / TicksPerSecond;
    const std::int64_t sinceStart = seconds + kEpochDays * 86'400;
    // Both ends are checked in seconds, because scaling an extreme clock value to ticks first
    // would overflow 64 bits.
    if (sinceStart > kMaxSeconds)
        return MaxValue();
    if (sinceStart < 0)
        return MinValue();
    return FromTicks(sinceStart * TicksPerSecond + rest * 10);
}

int DateTime::Year() const {
    return static_cast<int>(civilOf(Ticks).year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(civilOf(Ticks).month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(civilOf(Ticks).day()));
}
int DateTime::Hour() const {
    return static_cast<int>(tickOfDay(Ticks) / (3600 * TicksPerSecond));
}
int DateTime::Minute() const {
    return static_cast<int>(tickOfDay(Ticks) / (60 * TicksPerSecond) % 60);
}
int DateTime::Second() const {
    return static_cast<int>(tickOfDay(Ticks) / TicksPerSecond % 60);
}

DateTime DateTime::Date() const {
    return {Ticks - tickOfDay(Ticks)};
}

DateTime DateTime::AddDays(std::int64_t days) const {
    // A step longer than the whole calendar lands at one of its ends; a shorter one cannot
    // overflow.
    constexpr std::int64_t kCalendarDays = MaxTicks / TicksPerDay + 1;
    // At most 3652059 days, about 3.16e18 ticks, are added, so even from MaxTicks the sum stays
    // near 6.3e18, below the 64-bit limit of about 9.2e18.
    return FromTicks(Ticks + std::clamp(days, -kCalendarDays, kCalendarDays) * TicksPerDay);
}

DateTime DateTime::AddSeconds(std::int64_t seconds) const {
    constexpr std::int64_t kCalendarSeconds = MaxTicks / TicksPerSecond + 1;
    return FromTicks(Ticks +
                     std::clamp(seconds, -kCalendarSeconds, kCalendarSeconds) * TicksPerSecond);
}

std::string DateTime::ToString() const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(),
                  Hour(), Minute(), Second());
    return text;
}

std::int64_t ExtensionMethods::ToJsonDateTime(const DateTime& date) {
    return date == DateTime::MinValue() ? 0 : date.Ticks;
}

DateTime ExtensionMethods::FromJsonDateTime(std::int64_t ticks) {
    return ticks <= 0 ? DateTime::MinValue() : DateTime::FromTicks(ticks);
}

DateTime ExtensionMethods::Now() {
    // The local pointer keeps this set of services alive until the clock has been read.
    const auto bound = platform::services();
    const platform::Clock& clock =
        bound->clock != nullptr ? *bound->clock : *platform::systemClock();
    return DateTime::FromLocalMicroseconds(clock.localMicroseconds());
}

DateTime ExtensionMethods::Today() {
    return Now().Date();
}

}  // namespace melorix
