#include "game/config/extension_methods.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace melorix {
namespace {

namespace chr = std::chrono;

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = 719'162;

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
    const chr::year_month_day date{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                   chr::day{static_cast<unsigned>(day)}};
    const std::int64_t days = chr::sys_days{date}.time_since_epoch().count() + kEpochDays;
    const std::int64_t seconds = std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
    return FromTicks(days * TicksPerDay + seconds * TicksPerSecond);
}

DateTime DateTime::Now() {
    const auto now = chr::system_clock::now();
    const std::time_t seconds = chr::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::int64_t subSecondTicks =
        chr::duration_cast<chr::microseconds>(now.time_since_epoch()).count() % 1'000'000 * 10;
    const DateTime whole = FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                     local.tm_hour, local.tm_min, local.tm_sec);
    return FromTicks(whole.Ticks + std::max<std::int64_t>(subSecondTicks, 0));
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
    return FromTicks(Ticks + days * TicksPerDay);
}

DateTime DateTime::AddSeconds(std::int64_t seconds) const {
    return FromTicks(Ticks + seconds * TicksPerSecond);
}

std::int64_t ExtensionMethods::ToJsonDateTime(const DateTime& date) {
    return date == DateTime::MinValue() ? 0 : date.Ticks;
}

DateTime ExtensionMethods::FromJsonDateTime(std::int64_t ticks) {
    return ticks <= 0 ? DateTime::MinValue() : DateTime::FromTicks(ticks);
}

}  // namespace melorix
