/*
 * Turns a log record into the JSON text that is posted, and its moment into two texts, a full
 * timestamp and a day. A record stores that moment once, in universal time; local time comes from
 * adding an offset, either the one given with a local time or the machine's own, looked up on
 * demand. Both texts are computed from the universal moment, so the machine's zone has no part in
 * them.
 */
#include "game/diagnostics/elk_data.h"

#include <cstdio>
#include <ctime>
#include <exception>

#include <nlohmann/json.hpp>

namespace melorix {
namespace {

using namespace std::chrono;
using Clock = ELKData::Clock;

// The local zone's offset from universal time at `when`.
seconds localOffset(ELKData::UtcTime when) {
    const std::time_t moment = Clock::to_time_t(when);
    std::tm local{};
    // Gives the offset in force at that moment, daylight saving included, or zero when the
    // conversion fails. localtime_r fills the caller's own struct, so threads share no result.
    if (localtime_r(&moment, &local) == nullptr)
        return seconds{0};
    return seconds{local.tm_gmtoff};
}

// 100-nanosecond units, the finest step a timestamp carries.
using Ticks = duration<std::int64_t, std::ratio<1, 10'000'000>>;

nlohmann::ordered_json text(const std::optional<std::string>& value) {
    // An unset field becomes null and an empty string stays "", so the member is present either
    // way.
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

ELKData::ELKData() : utc_(Clock::now()) {}

std::chrono::seconds ELKData::UtcOffset() const {
    // Without a stored offset the lookup uses the record's own moment, so a summer record read in
    // winter still gets its summer offset.
    return utcOffset_ ? *utcOffset_ : localOffset(utc_);
}

void ELKData::ClientDateTime(LocalTime local, std::chrono::seconds utcOffset) {
    // For example, 01:30 on 3 May with an offset of 7200 seconds is kept as 23:30 on 2 May.
    utc_ = UtcTime(local.time_since_epoch() - utcOffset);
    utcOffset_ = utcOffset;
}

std::string isoUtcText(ELKData::UtcTime time) {
    // Rounding down rather than toward zero keeps moments before 1970 right: one tick before the
    // epoch gives 1969-12-31T23:59:59.9999999Z.
    const auto ticks = floor<Ticks>(time);
    const auto day = floor<days>(ticks);
    const year_month_day date(day);
    const hh_mm_ss clock(floor<seconds>(ticks - day));
    const auto fraction = (ticks - floor<seconds>(ticks)).count();

    char buffer[48];
    int length = std::snprintf(
        buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()));
    std::string out(buffer, static_cast<std::size_t>(length));
    if (fraction != 0) {
        // Padded to seven digits before the trailing zeros go: 1200000 ticks becomes .1200000,
        // then .12. The loop stops at a nonzero digit, which a nonzero fraction must have.
        length = std::snprintf(buffer, sizeof buffer, ".%07lld", static_cast<long long>(fraction));
        std::string digits(buffer, static_cast<std::size_t>(length));
        while (digits.back() == '0')
            digits.pop_back();
        out += digits;
    }
    return out + "Z";
}

std::string utcDayText(ELKData::UtcTime time) {
    const year_month_day date(floor<days>(time));
    char buffer[16];
    const int length =
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string ELKData::ToJson() const {
    try {
        nlohmann::ordered_json document;
        document["AppPackage"] = text(AppPackage);
        document["OS"] = text(OS);
        document["LogLevel"] = LogLevel;
        document["LogType"] = text(LogType);
        document["UserID"] = text(UserID);
        document["Message"] = text(Message);
        document["Device_Type"] = text(Device_Type);
        document["Device_Name"] = text(Device_Name);
        document["Device_Model"] = text(Device_Model);
        document["UTCDateTime"] = isoUtcText(utc_);
        // A message with broken UTF-8 is still shipped, its bad bytes shown as U+FFFD.
        std::string json = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

        // The index names the time member "@timestamp"; the whole text is rewritten, so the
        // word inside a message changes too.
        constexpr std::string_view from = "UTCDateTime";
        constexpr std::string_view to = "@timestamp";
        for (auto at = json.find(from); at != std::string::npos; at = json.find(from, at)) {
            json.replace(at, from.size(), to);
            at += to.size();
        }
        return json;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace melorix
