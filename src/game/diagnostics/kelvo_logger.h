#pragma once
// The game's single logging entry point: every message gets a numeric level, goes to the
// console on the channel of its level, and becomes a log record that may be shipped to the
// remote log index. Safe to call from any thread.
//
// What a call costs its caller: no lock shared with other callers. Each thread stages its
// records in an area of its own, under a lock only that thread takes for its calls. A record's
// number is taken as its console line is written (in the line's place, engine::console::
// writeThen), so the buffer, the merge of the areas by number, holds the records in the order
// of the console lines. The flush decisions are made once per record, in number order, by one
// ledger that a call consults only when it may flush (an error-class record is held) or when
// its area needs emptying of what the cap dropped. The device, the user and the levels shipped
// at once are read once per configuration (they are cached until Savings::Generation() moves);
// a buffered record keeps only its text, level and time beside a shared reference to that
// configuration, and is completed with every field when it is shipped. The areas are rings
// whose texts keep their storage, so a call with its ring grown frees and allocates nothing.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/diagnostics/elk_data.h"

namespace melorix {

// Three classes (error, warning, debug); in each, 8 is for purchases, 9 for ads, 0 for the rest.
enum class LogLevel : std::int32_t {
    IAPError = 18,
    ADSError = 19,
    Error = 20,
    IAPWarning = 28,
    ADSWarning = 29,
    Warning = 30,
    IAPDebug = 48,
    ADSDebug = 49,
    Debug = 50,
};

// "ADSDebug" and so on; the decimal number for a level outside the table.
std::string logLevelName(std::int32_t level);

class KelvoLogger {
  public:
    static void Log(std::string_view message, std::int32_t level);
    static void Log(std::string_view message, LogLevel level) {
        Log(message, static_cast<std::int32_t>(level));
    }

    static void DebugLog(std::string_view message) { Log(message, LogLevel::Debug); }
    static void DebugADSLog(std::string_view message) { Log(message, LogLevel::ADSDebug); }
    static void DebugIAPLog(std::string_view message) { Log(message, LogLevel::IAPDebug); }
    static void ErrorLog(std::string_view message) { Log(message, LogLevel::Error); }
    static void ErrorADSLog(std::string_view message) { Log(message, LogLevel::ADSError); }
    static void ErrorIAPLog(std::string_view message) { Log(message, LogLevel::IAPError); }
    static void WarningLog(std::string_view message) { Log(message, LogLevel::Warning); }
    static void WarningADSLog(std::string_view message) { Log(message, LogLevel::ADSWarning); }

    // The buffer keeps at most this many records; beyond it the oldest are dropped, counted in
    // one console line when the buffer is next shipped (or at WaitForShipments).
    static constexpr std::size_t kBufferCapacity = 2000;

    // Call before the process exits: waits up to `grace` for log shipments still pending, then
    // drops the rest with one console line. True when everything was sent.
    static bool WaitForShipments(std::chrono::milliseconds grace = std::chrono::seconds(2));

    // The records waiting in the buffer, oldest first (tests and maintenance tools).
    static std::vector<ELKData> BufferedRecords();
    // Empties the buffer without shipping it (tests).
    static void ClearBuffer();
};

}  // namespace melorix
