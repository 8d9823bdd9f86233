#pragma once
// One log record as the remote log index stores it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace melorix {

class ELKData {
  public:
    using Clock = std::chrono::system_clock;
    using UtcTime = std::chrono::sys_time<Clock::duration>;
    using LocalTime = std::chrono::local_time<Clock::duration>;

    // Made now, in the machine's time zone.
    ELKData();
    // Made at `made`, in the machine's time zone.
    explicit ELKData(UtcTime made) : utc_(made) {}

    std::optional<std::string> AppPackage;
    std::optional<std::string> OS;
    std::int32_t LogLevel = 0;
    std::optional<std::string> LogType;
    std::optional<std::string> UserID;
    std::optional<std::string> Message;
    std::optional<std::string> Device_Type;
    std::optional<std::string> Device_Name;
    std::optional<std::string> Device_Model;

    // When the record was made: local date and time, and the zone's offset from universal time.
    LocalTime ClientDateTime() const { return LocalTime(utc_.time_since_epoch() + UtcOffset()); }
    std::chrono::seconds UtcOffset() const;
    void ClientDateTime(LocalTime local, std::chrono::seconds utcOffset);
    // ClientDateTime in universal time.
    UtcTime UTCDateTime() const { return utc_; }

    // Compact JSON document with "@timestamp" in universal time; empty text if it cannot be
    // written.
    std::string ToJson() const;

  private:
    UtcTime utc_;
    std::optional<std::chrono::seconds> utcOffset_;  // none: the machine's zone, looked up on use
};

// "2024-05-02T23:30:00.1234567Z": ISO 8601 in universal time, up to seven fractional digits.
std::string isoUtcText(ELKData::UtcTime time);
// "2024-05-02": the universal-time day, as the per-day index names it.
std::string utcDayText(ELKData::UtcTime time);

}  // namespace melorix
