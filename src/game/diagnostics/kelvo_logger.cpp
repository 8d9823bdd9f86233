#include "game/diagnostics/kelvo_logger.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

#include "engine/console.h"
#include "engine/device_info.h"
#include "game/config/constants.h"
#include "game/config/savings.h"
#include "game/diagnostics/elkapi.h"

namespace melorix {
namespace {

bool isErrorClass(std::int32_t level) {
    return level <= static_cast<std::int32_t>(LogLevel::Error);
}

// The record buffer behind the logger's one lock. Kept for the whole process (never
// destroyed), so a thread that logs while the process exits finds it intact.
struct Buffer {
    std::mutex mutex;
    std::deque<ELKData> records;
    std::size_t errors = 0;   // error-class records in `records`
    std::size_t dropped = 0;  // oldest records dropped by the cap since the last flush
};

Buffer& buffer() {
    static auto* state = new Buffer;
    return *state;
}

ELKData makeRecord(std::string message, std::int32_t level) {
    const engine::DeviceInfo& device = Savings::Device();
    ELKData record;
    record.AppPackage = device.packageIdentifier;
    record.OS = device.platformName;
    record.LogLevel = level;
    record.LogType = logLevelName(level);
    record.UserID = Savings::UserID();
    record.Message = std::move(message);
    record.Device_Type = std::string(engine::deviceKindName(device.deviceKind));
    record.Device_Name = device.deviceName;
    record.Device_Model = device.deviceModel;
    return record;
}

std::string droppedLine(std::size_t count) {
    return "kelvo-script: Log buffer full (" + std::to_string(KelvoLogger::kBufferCapacity) +
           " records), dropped the " + std::to_string(count) + " oldest";
}

}  // namespace

std::string logLevelName(std::int32_t level) {
    switch (static_cast<LogLevel>(level)) {
        case LogLevel::IAPError:
            return "IAPError";
        case LogLevel::ADSError:
            return "ADSError";
        case LogLevel::Error:
            return "Error";
        case LogLevel::IAPWarning:
            return "IAPWarning";
        case LogLevel::ADSWarning:
            return "ADSWarning";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::IAPDebug:
            return "IAPDebug";
        case LogLevel::ADSDebug:
            return "ADSDebug";
        case LogLevel::Debug:
            return "Debug";
    }
    return std::to_string(level);
}

void KelvoLogger::Log(std::string_view message, std::int32_t level) {
    if (level > Constants::LogLevel)
        return;
    try {
        std::string text = std::string(Constants::LogTag) + " ";
        text.append(message);
        if (level >= 18 && level <= 20) {
            engine::console::error(text);
        } else if (level >= 28 && level <= 30) {
            engine::console::warning(text);
        } else {
            engine::console::plain(text);
        }

        // Everything that reads other state happens before the lock is taken.
        ELKData record = makeRecord(std::move(text), level);
        const std::vector<int> levels = Savings::ELKLogLevels();
        const bool listed = std::find(levels.begin(), levels.end(), level) != levels.end();

        std::vector<ELKData> toShip;
        std::size_t dropped = 0;
        {
            Buffer& state = buffer();
            std::lock_guard lock(state.mutex);
            if (listed)
                toShip.push_back(record);
            state.errors += isErrorClass(level) ? 1 : 0;
            state.records.push_back(std::move(record));
            if (state.records.size() > kBufferCapacity) {
                state.errors -= isErrorClass(state.records.front().LogLevel) ? 1 : 0;
                state.records.pop_front();
                ++state.dropped;
            }
            if (!listed && state.errors > 0) {
                toShip.assign(std::make_move_iterator(state.records.begin()),
                              std::make_move_iterator(state.records.end()));
                state.records.clear();
                state.errors = 0;
                dropped = std::exchange(state.dropped, 0);
            }
        }
        if (dropped > 0)
            engine::console::plain(droppedLine(dropped));
        if (!toShip.empty())
            ELKAPI(std::move(toShip)).SendAsync();
    } catch (...) {
        // Logging never fails its caller.
    }
}

std::vector<ELKData> KelvoLogger::BufferedRecords() {
    Buffer& state = buffer();
    std::lock_guard lock(state.mutex);
    return {state.records.begin(), state.records.end()};
}

void KelvoLogger::ClearBuffer() {
    Buffer& state = buffer();
    std::lock_guard lock(state.mutex);
    state.records.clear();
    state.errors = 0;
    state.dropped = 0;
}

bool KelvoLogger::WaitForShipments(std::chrono::milliseconds grace) {
    std::size_t dropped = 0;
    {
        Buffer& state = buffer();
        std::lock_guard lock(state.mutex);
        dropped = std::exchange(state.dropped, 0);
    }
    if (dropped > 0)
        engine::console::plain(droppedLine(dropped));
    return ELKAPI::WaitForShipments(grace);
}

}  // namespace melorix
