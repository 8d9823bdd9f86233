// Log records as they are shipped: every text of a record may carry any bytes (a message quotes
// what it reports), the level any number and the time any moment the clock can give. The
// document is always one JSON object with every member, its time under "@timestamp".

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/diagnostics/elk_data.h"
#include "game/diagnostics/elkapi.h"
#include "support.h"

namespace {

using fuzzsupport::check;
using melorix::ELKData;

// Takes the input apart: fixed-size numbers, then texts each led by a length byte; the rest of
// the input is the message. What runs short reads as zeros and empty texts.
class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <class T>
    T number() {
        T value{};
        const std::size_t n = std::min(sizeof value, size_);
        std::memcpy(&value, data_, n);
        skip(n);
        return value;
    }
    // None for a length byte of 255.
    std::optional<std::string> text() {
        const auto length = number<std::uint8_t>();
        if (length == 255)
            return std::nullopt;
        const std::size_t n = std::min<std::size_t>(length, size_);
        std::string out(reinterpret_cast<const char*>(data_), n);
        skip(n);
        return out;
    }
    std::string rest() {
        std::string out(reinterpret_cast<const char*>(data_), size_);
        skip(size_);
        return out;
    }

  private:
    void skip(std::size_t n) {
        data_ += n;
        size_ -= n;
    }
    const std::uint8_t* data_;
    std::size_t size_;
};

bool isUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace std::chrono;
    fuzzsupport::quietProcess();
    Reader in(data, size);

    ELKData record;
    record.LogLevel = in.number<std::int32_t>();
    // Any moment a system clock can show, two days clear of its ends, in any zone of the world.
    constexpr std::int64_t kMarginNs = 2 * 86'400'000'000'000;
    const auto ns = in.number<std::int64_t>();
    const std::int64_t clamped =
        std::clamp<std::int64_t>(ns, ELKData::Clock::duration::min().count() + kMarginNs,
                                 ELKData::Clock::duration::max().count() - kMarginNs);
    const seconds offset{in.number<std::int32_t>() % (26 * 3600)};
    record.ClientDateTime(ELKData::LocalTime(ELKData::Clock::duration(clamped)), offset);
    record.AppPackage = in.text();
    record.OS = in.text();
    record.LogType = in.text();
    record.UserID = in.text();
    record.Device_Type = in.text();
    record.Device_Name = in.text();
    record.Device_Model = in.text();
    record.Message = in.rest();

    const std::string json = record.ToJson();
    check(!json.empty(), "every record can be written");
    const auto document = nlohmann::ordered_json::parse(json, nullptr, false);
    check(document.is_object(), "a record is one JSON object");
    check(document.size() == 10, "a record has its ten members");
    for (const char* name : {"AppPackage", "OS", "LogLevel", "LogType", "UserID", "Message",
                             "Device_Type", "Device_Name", "Device_Model", "@timestamp"})
        check(document.contains(name), "a record has every member");
    check(document["LogLevel"] == record.LogLevel, "a record keeps its level");
    const std::string timestamp = melorix::isoUtcText(record.UTCDateTime());
    check(document["@timestamp"] == timestamp, "the time is the record's, in universal time");
    check(timestamp.starts_with(melorix::utcDayText(record.UTCDateTime())),
          "the index day is the day of the timestamp");
    if (isUtf8(*record.Message) && record.Message->find("UTCDateTime") == std::string::npos)
        check(document["Message"] == *record.Message, "a message in UTF-8 is shipped as it is");

    melorix::elkIndexUrl("https://logs.example", record);
    return 0;
}
