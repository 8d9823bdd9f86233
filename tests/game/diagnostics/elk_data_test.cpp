// The log record's JSON document and the per-day index it goes to.

#include "game/diagnostics/elk_data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "game/diagnostics/elkapi.h"

namespace {

using namespace std::chrono;
using melorix::ELKData;

// Pins the record's document text, its timestamp format and its index address against exact
// strings. Local times are given as a clock reading plus an offset from universal time, so an
// expected value can be worked out by hand and does not depend on the machine's time zone. The
// tests share nothing but the two helpers, and each builds its own records. The last test compares
// a fresh record with the system clock.
ELKData::LocalTime localAt(year_month_day day, hours h, minutes m) {
    return ELKData::LocalTime(local_days(day).time_since_epoch() + h + m);
}

ELKData filledRecord() {
    ELKData record;
    record.AppPackage = "com.melorix.game";
    record.OS = "Linux";
    record.LogLevel = 49;
    record.LogType = "ADSDebug";
    record.UserID = "u-1";
    record.Message = "kelvo-script:  hello \"world\"";
    record.Device_Type = "Desktop";
    record.Device_Name = "box";
    record.Device_Model = "PC";
    // 14:05 at two hours ahead is 12:05 universal time, the value the JSON test expects.
    record.ClientDateTime(localAt(2024y / May / 3, 14h, 5min), hours(2));
    return record;
}

TEST(ELKDataJson, IsCompactWithMembersInOrderAndTheTimestampInUniversalTime) {
    EXPECT_EQ(filledRecord().ToJson(),
              R"({"AppPackage":"com.melorix.game","OS":"Linux","LogLevel":49,)"
              R"("LogType":"ADSDebug","UserID":"u-1","Message":"kelvo-script:  hello \"world\"",)"
              R"("Device_Type":"Desktop","Device_Name":"box","Device_Model":"PC",)"
              R"("@timestamp":"2024-05-03T12:05:00Z"})");
}

TEST(ELKDataJson, AbsentTextsAreNull) {
    ELKData record;
    record.LogLevel = 20;
    const std::string json = record.ToJson();
    // A search from the end that may only match at position 0 is a prefix test. The text has to
    // stop at the timestamp, because this record carries the time it was made.
    EXPECT_EQ(json.rfind(R"({"AppPackage":null,"OS":null,"LogLevel":20,"LogType":null,)"
                         R"("UserID":null,"Message":null,"Device_Type":null,"Device_Name":null,)"
                         R"("Device_Model":null,"@timestamp":")",
                         0),
              0u)
        << json;
}

TEST(ELKDataJson, TheWordUTCDateTimeIsReplacedEverywhereInTheText) {
    ELKData record = filledRecord();
    record.Message = "UTCDateTime and UTCDateTimeUTCDateTime";
    const std::string json = record.ToJson();
    // The replacement reaches into message text as well, and two adjacent occurrences are both
    // replaced.
    EXPECT_NE(json.find(R"("Message":"@timestamp and @timestamp@timestamp")"), std::string::npos)
        << json;
    EXPECT_EQ(json.find("UTCDateTime"), std::string::npos);
}

TEST(ELKDataJson, BrokenUtf8InAMessageStillGivesADocument) {
    ELKData record = filledRecord();
    record.Message = std::string("bad \xff byte");
    // The byte ff cannot occur in UTF-8. It comes out as the replacement character U+FFFD, bytes
    // ef bf bd, and the text around it is kept.
    EXPECT_NE(record.ToJson().find("\"Message\":\"bad \xef\xbf\xbd byte\""), std::string::npos);
}

TEST(ELKDataTime, TimestampTextKeepsUpToSevenFractionalDigits) {
    const sys_days day = 2024y / February / 29;
    struct Case {
        ELKData::UtcTime time;
        const char* text;
    };
    // Trailing zeros are left out, so 500 ms gives .5, and a whole second has no fraction at all.
    // Extra digits are cut, not rounded: 123456789 ns ends in 4567, not 4568. The last row lies
    // before 1970, where the count since the epoch is negative.
    const Case cases[] = {
        {day + 23h + 59min + 59s, "2024-02-29T23:59:59Z"},
        {day + 1s + 500ms, "2024-02-29T00:00:01.5Z"},
        {day + 1s + 123456700ns, "2024-02-29T00:00:01.1234567Z"},
        {day + 1s + 123456789ns, "2024-02-29T00:00:01.1234567Z"},  // 100 ns is the finest step
        {day + 1s + 100ns, "2024-02-29T00:00:01.0000001Z"},
        {sys_days(1969y / December / 31) + 23h + 30min, "1969-12-31T23:30:00Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(melorix::isoUtcText(c.time), c.text);
}

TEST(ELKDataTime, TheIndexDayIsTheUniversalTimeDay) {
    struct Case {
        ELKData::LocalTime local;
        seconds offset;
        const char* url;
    };
    const Case cases[] = {
        // 01:30 on 3 May, two hours ahead of universal time: still 2 May there.
        {localAt(2024y / May / 3, 1h, 30min), hours(2), "https://logs/app.logs-2024-05-02/logs"},
        {localAt(2024y / May / 3, 2h, 0min), hours(2), "https://logs/app.logs-2024-05-03/logs"},
        // 22:30 on 31 December, five hours behind: already the new year.
        {localAt(2023y / December / 31, 22h, 30min), hours(-5),
         "https://logs/app.logs-2024-01-01/logs"},
    };
    for (const Case& c : cases) {
        ELKData record;
        record.ClientDateTime(c.local, c.offset);
        // Reading back gives the local time as it was set, not the universal one.
        EXPECT_EQ(record.ClientDateTime(), c.local);
        EXPECT_EQ(melorix::elkIndexUrl("https://logs", record), c.url);
    }
}

TEST(ELKDataTime, ANewRecordIsStampedNow) {
    const auto before = system_clock::now();
    const ELKData record;
    const auto after = system_clock::now();
    EXPECT_GE(record.UTCDateTime(), before);
    EXPECT_LE(record.UTCDateTime(), after);
    // Taken as plain durations since their epochs, local minus universal time is the offset
    // itself.
    EXPECT_EQ(record.ClientDateTime().time_since_epoch() - record.UTCDateTime().time_since_epoch(),
              record.UtcOffset());
}

}  // namespace
