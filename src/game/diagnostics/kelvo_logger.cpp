#include "game/diagnostics/kelvo_logger.h"

#include <algorithm>
#include <deque>
#include <memory>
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

// What every record made under one configuration shares: the device, the user and the list of
// levels shipped at once. Kept per thread and rebuilt only when Savings::Generation() moves,
// so a log call reads no setting and takes no lock for them.
struct Context {
    std::string appPackage;
    std::string os;
    std::string deviceType;
    std::string deviceName;
    std::string deviceModel;
    std::string userId;
    std::vector<int> levels;

    bool listed(std::int32_t level) const {
        return std::find(levels.begin(), levels.end(), level) != levels.end();
    }
    bool operator==(const Context&) const = default;
};

std::shared_ptr<const Context> makeContext() {
    auto context = std::make_shared<Context>();
    const engine::DeviceInfo& device = Savings::Device();
    context->appPackage = device.packageIdentifier;
    context->os = device.platformName;
    context->deviceType = std::string(engine::deviceKindName(device.deviceKind));
    context->deviceName = device.deviceName;
    context->deviceModel = device.deviceModel;
    context->userId = Savings::UserID();
    context->levels = Savings::ELKLogLevels();
    return context;
}

// One thread's reusable pieces: the console text of the call under way and its cached context.
struct ThreadState {
    std::string text;
    std::uint64_t generation = 0;
    std::shared_ptr<const Context> context;
    bool building = false;
};

ThreadState& threadState() {
    thread_local ThreadState state;
    return state;
}

// The context every thread adopts, so that consecutive records share one context however many
// threads log. Guarded by the logger's lock.
struct SharedContext {
    std::uint64_t generation = 0;
    std::shared_ptr<const Context> context;
};

SharedContext& sharedContext() {
    static auto* shared = new SharedContext;
    return *shared;
}

// The settings are read outside the lock (reading them may log); the lock only settles which
// context of this generation everybody uses. An unchanged context keeps its identity.
std::shared_ptr<const Context> contextOf(std::uint64_t generation) {
    std::shared_ptr<const Context> made = makeContext();
    std::shared_ptr<const Context> chosen;
    engine::console::withLock([&] {
        SharedContext& shared = sharedContext();
        if (shared.context && (shared.generation == generation || *shared.context == *made)) {
            chosen = shared.context;
        } else {
            chosen = made;
        }
        if (generation >= shared.generation) {
            shared.generation = generation;
            shared.context = chosen;
        }
    });
    return chosen;
}

const std::shared_ptr<const Context>& currentContext(ThreadState& thread) {
    const std::uint64_t generation = Savings::Generation();
    if ((!thread.context || thread.generation != generation) && !thread.building) {
        // Reading the settings may log (a failed preference write); that call keeps what this
        // thread had, or an empty context, instead of coming back here.
        thread.building = true;
        try {
            thread.context = contextOf(generation);
            thread.generation = generation;
        } catch (...) {
            thread.building = false;
            throw;
        }
        thread.building = false;
    }
    if (!thread.context) {
        static const auto* const empty =
            new std::shared_ptr<const Context>(std::make_shared<const Context>());
        return *empty;
    }
    return thread.context;
}

// A buffered record: only what differs from call to call. Its context is held by the buffer's
// runs below, and the record is completed when it is shipped. One cache line each.
struct alignas(64) Slot {
    std::string message;
    std::int32_t level = 0;
    ELKData::UtcTime made;
    const Context* context = nullptr;
};

// Consecutive buffered records that share one context.
struct Run {
    std::shared_ptr<const Context> context;
    std::uint64_t count = 0;
};

ELKData completed(const Slot& slot) {
    ELKData record(slot.made);
    const Context& context = *slot.context;
    record.AppPackage = context.appPackage;
    record.OS = context.os;
    record.LogLevel = slot.level;
    record.LogType = logLevelName(slot.level);
    record.UserID = context.userId;
    record.Message = slot.message;
    record.Device_Type = context.deviceType;
    record.Device_Name = context.deviceName;
    record.Device_Model = context.deviceModel;
    return record;
}

// The record buffer, guarded by the logger's one lock: the console's, so that the buffer is in
// the order of the console lines (engine::console::writeThen). Kept for the whole process
// (never destroyed), so a thread that logs while the process exits finds it intact.
//
// The records live in a ring of at most kBufferCapacity slots. The caller's text is swapped
// into its slot, and the slot's old text, with its storage, becomes the caller's scratch: the
// work under the lock touches no text bytes, and once the ring is full a call allocates
// nothing. A shipped ring's storage comes back as `spare` for a later one.
//
// What a call reads and writes under the lock fits the buffer's first cache line, so a call
// moves three lines between cores: the lock's, this one and its slot.
struct alignas(64) Buffer {
    std::vector<Slot> ring;
    std::uint32_t head = 0;     // the oldest record, once the ring is full
    std::uint32_t count = 0;    // records held
    std::uint32_t errors = 0;   // error-class records held
    std::uint32_t dropped = 0;  // oldest records dropped by the cap since the last flush
    Run newest;                 // the run of the newest records
    std::deque<Run> older;      // the runs before it, oldest first
    std::vector<Slot> spare;

    const Slot& at(std::size_t i) const { return ring[(head + i) % ring.size()]; }

    // Appends, dropping the oldest record when full, and leaves the replaced text in `text`.
    // Whatever may fail (allocation) happens before anything is changed.
    void append(std::string& text, std::int32_t level, ELKData::UtcTime made,
                const std::shared_ptr<const Context>& context) {
        if (ring.capacity() == 0)
            ring.reserve(KelvoLogger::kBufferCapacity);
        const bool full = count == KelvoLogger::kBufferCapacity;
        if (!full && count == ring.size())
            ring.emplace_back();
        if (newest.context != context) {
            if (newest.count > 0)
                older.push_back(std::move(newest));
            newest = {context, 0};
        }

        Slot& slot = full ? ring[head] : ring[count];
        if (full) {
            errors -= isErrorClass(slot.level) ? 1 : 0;
            Run& oldest = older.empty() ? newest : older.front();
            if (--oldest.count == 0 && !older.empty())
                older.pop_front();
            head = (head + 1) % ring.size();
            ++dropped;
        } else {
            ++count;
        }
        slot.message.swap(text);
        slot.level = level;
        slot.made = made;
        slot.context = context.get();
        ++newest.count;
        errors += isErrorClass(level) ? 1 : 0;
    }

    void clear() {
        head = 0;
        count = 0;
        errors = 0;
        dropped = 0;
        newest = {};
        older.clear();
    }
};

Buffer& buffer() {
    static auto* state = new Buffer;
    return *state;
}

// The held records, taken out of the buffer in one step under the lock.
struct Taken {
    std::vector<Slot> ring;
    std::size_t head = 0;
    std::size_t count = 0;
    Run newest;
    std::deque<Run> older;  // keep the records' contexts alive

    std::vector<ELKData> records() const {
        std::vector<ELKData> out;
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            out.push_back(completed(ring[(head + i) % ring.size()]));
        return out;
    }
};

std::unique_ptr<Taken> takeAll(Buffer& state) {
    auto taken = std::make_unique<Taken>();
    Taken& out = *taken;
    out.ring.swap(state.ring);
    state.ring.swap(state.spare);
    out.head = state.head;
    out.count = state.count;
    out.newest = std::exchange(state.newest, {});
    out.older.swap(state.older);
    state.head = 0;
    state.count = 0;
    state.errors = 0;
    return taken;
}

std::string droppedLine(std::size_t count) {
    return "kelvo-script: Log buffer full (" + std::to_string(KelvoLogger::kBufferCapacity) +
           " records), dropped the " + std::to_string(count) + " oldest";
}

engine::Channel channelOf(std::int32_t level) {
    if (level >= 18 && level <= 20)
        return engine::Channel::Error;
    if (level >= 28 && level <= 30)
        return engine::Channel::Warning;
    return engine::Channel::Plain;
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
        ThreadState& thread = threadState();
        const std::shared_ptr<const Context>& context = currentContext(thread);
        std::string& text = thread.text;  // keeps its storage from call to call
        text.assign(Constants::LogTag);
        text.push_back(' ');
        text.append(message);
        const bool listed = context->listed(level);
        const auto made =
            std::chrono::time_point_cast<ELKData::Clock::duration>(ELKData::Clock::now());

        std::vector<ELKData> toShip;
        if (listed)
            toShip.push_back(completed(Slot{text, level, made, context.get()}));

        // The console line, the append and the flush decision happen under the one lock, so
        // the buffer holds the records in the order of the lines.
        Buffer& state = buffer();
        std::unique_ptr<Taken> flushed;
        std::size_t dropped = 0;
        engine::console::writeThen(channelOf(level), text, [&] {
            state.append(text, level, made, context);  // `text` now holds an older record's
            if (!listed && state.errors > 0) {
                flushed = takeAll(state);
                dropped = std::exchange(state.dropped, 0);
            }
        });

        if (dropped > 0)
            engine::console::plain(droppedLine(dropped));
        if (flushed) {
            toShip = flushed->records();
            // The shipped ring's texts keep their storage for a later ring.
            engine::console::withLock([&] {
                if (state.spare.empty())
                    state.spare.swap(flushed->ring);
            });
        }
        if (!toShip.empty())
            ELKAPI(std::move(toShip)).SendAsync();
    } catch (...) {
        // Logging never fails its caller.
    }
}

std::vector<ELKData> KelvoLogger::BufferedRecords() {
    std::vector<ELKData> out;
    engine::console::withLock([&] {
        const Buffer& state = buffer();
        out.reserve(state.count);
        for (std::size_t i = 0; i < state.count; ++i)
            out.push_back(completed(state.at(i)));
    });
    return out;
}

void KelvoLogger::ClearBuffer() {
    engine::console::withLock([] { buffer().clear(); });
}

bool KelvoLogger::WaitForShipments(std::chrono::milliseconds grace) {
    std::size_t dropped = 0;
    engine::console::withLock([&] { dropped = std::exchange(buffer().dropped, 0); });
    if (dropped > 0)
        engine::console::plain(droppedLine(dropped));
    return ELKAPI::WaitForShipments(grace);
}

}  // namespace melorix
