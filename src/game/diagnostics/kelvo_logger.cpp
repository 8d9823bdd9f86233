#include "game/diagnostics/kelvo_logger.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/console.h"
#include "game/config/constants.h"
#include "game/diagnostics/elkapi.h"
#include "game/diagnostics/log_context.h"

namespace melorix {
namespace {

using Context = LogContext;

bool isErrorClass(std::int32_t level) {
    return level <= static_cast<std::int32_t>(LogLevel::Error);
}

// A buffered record: only what differs from call to call, and its number, which is its place
// among the console lines. Its context is held by its area's runs below, and the record is
// completed when it is shipped. One cache line each.
struct alignas(64) Slot {
    std::uint64_t number = 0;
    std::string message;
    std::int32_t level = 0;
    bool listed = false;
    ELKData::UtcTime made;
    const Context* context = nullptr;
};

// Consecutive records of one area that share one context.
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

// Records taken out of the buffer to be shipped (or read), in the order of their numbers, with
// the contexts they point to kept alive.
struct Batch {
    std::vector<Slot> slots;
    std::vector<std::shared_ptr<const Context>> contexts;
    std::size_t dropped = 0;  // oldest records the cap dropped before this batch's first

    void sort() {
        std::sort(slots.begin(), slots.end(),
                  [](const Slot& a, const Slot& b) { return a.number < b.number; });
    }
    std::vector<ELKData> records() const {
        std::vector<ELKData> out;
        out.reserve(slots.size());
        for (const Slot& slot : slots)
            out.push_back(completed(slot));
        return out;
    }
};

// One thread's records, in the order of their numbers: the buffer is the merge of every
// thread's area by number. The area's lock is taken by its thread for each call and by the
// ledger below when it reads or takes records, which is rare, so a call's lock stays on the
// caller's core.
//
// The caller's text is swapped into its slot, and the slot's old text, with its storage,
// becomes the caller's scratch: once the ring has its size, a call allocates nothing.
struct alignas(64) Area {
    std::mutex mutex;
    std::vector<Slot> ring;
    std::size_t head = 0;   // the oldest record
    std::size_t count = 0;  // records held
    std::deque<Run> runs;   // the contexts of the held records, oldest first
    bool inUse = false;     // held by a live thread; guarded by the registry's lock

    Slot& at(std::size_t i) { return ring[(head + i) % ring.size()]; }

    // Makes room for one more record under `context`; whatever may fail (allocation) happens
    // here, before the record is numbered, so that a numbered record is always staged.
    void prepare(const std::shared_ptr<const Context>& context) {
        if (count == ring.size()) {
            std::vector<Slot> grown(std::max<std::size_t>(64, ring.size() * 2));
            for (std::size_t i = 0; i < count; ++i)
                grown[i] = std::move(at(i));
            ring.swap(grown);
            head = 0;
        }
        if (runs.empty() || runs.back().context != context)
            runs.push_back({context, 0});
    }

    // Stages a record prepared for; leaves the replaced text in `text`.
    void push(std::uint64_t number, std::string& text, std::int32_t level, bool listed,
              ELKData::UtcTime made) noexcept {
        Slot& slot = at(count);
        slot.number = number;
        slot.message.swap(text);
        slot.level = level;
        slot.listed = listed;
        slot.made = made;
        slot.context = runs.back().context.get();
        ++runs.back().count;
        ++count;
    }

    // Frees the records numbered below `number`.
    void freeBelow(std::uint64_t number) {
        while (count > 0 && at(0).number < number)
            popFront(nullptr);
    }

    // Removes the oldest record, moving it into `into` when given.
    void popFront(Batch* into) {
        while (runs.size() > 1 && runs.front().count == 0)
            runs.pop_front();
        Run& run = runs.front();
        if (into != nullptr) {
            if (into->contexts.empty() || into->contexts.back() != run.context)
                into->contexts.push_back(run.context);
            into->slots.push_back(std::move(at(0)));
        }
        --run.count;
        head = (head + 1) % ring.size();
        --count;
    }
};

// Every area ever made, kept for the whole process (never destroyed, so a thread that logs
// while the process exits finds them intact). A thread's area, with the records it holds, is
// handed on to a later thread when the thread ends.
struct alignas(64) Registry {
    std::mutex mutex;
    std::vector<std::unique_ptr<Area>> areas;
};

Registry& registry() {
    static auto* all = new Registry;
    return *all;
}

struct AreaRelease {
    Area* area = nullptr;
    ~AreaRelease() {
        if (area == nullptr)
            return;
        std::lock_guard lock(registry().mutex);
        area->inUse = false;
    }
};

// The calling thread's area. After the thread's release has run (a call from a destructor at
// thread exit), the thread keeps the area it had: two threads sharing one only take turns.
Area& threadArea() {
    thread_local Area* mine = nullptr;
    if (mine != nullptr)
        return *mine;
    {
        Registry& all = registry();
        std::lock_guard lock(all.mutex);
        for (const auto& area : all.areas) {
            if (!area->inUse) {
                mine = area.get();
                break;
            }
        }
        if (mine == nullptr)
            mine = all.areas.emplace_back(std::make_unique<Area>()).get();
        mine->inUse = true;
    }
    thread_local AreaRelease release;
    release.area = mine;
    return *mine;
}

// A call takes its record's number as its console line is written, so the numbers are the
// order of the lines. Every numbered record is staged, so the numbers have no gaps.
alignas(64) std::atomic<std::uint64_t> lineNumbers{0};

// Error-class records that may still be in the buffer: counted by their caller before the
// record is numbered, and let go by the ledger when the record is shipped or dropped. While it
// is 0, no record before a caller's own is an error, so an unlisted record cannot flush and
// its caller is done once it is staged. Read by every call and written by few, so its line
// stays shared among the cores.
alignas(64) std::atomic<std::uint64_t> errorsHeld{0};

// Records numbered below this are gone from the buffer (shipped or dropped) and no reader
// needs them: an area's thread frees its own, in its own cache, on its next call.
alignas(64) std::atomic<std::uint64_t> freedBelow{0};

// An area holding this many records asks the ledger to drop the ones the cap has pushed out.
constexpr std::size_t kTrimAt = KelvoLogger::kBufferCapacity + KelvoLogger::kBufferCapacity / 4;

// The flush decisions, made once per record and in the order of the numbers, by whichever
// caller needs one first: a call that may flush, a call whose area is full, and the readers.
// A decision needs every record before it staged; a record that is numbered but not yet
// staged belongs to a thread holding its area's lock, so reading the areas waits for it.
//
// Lock order: the ledger's, the registry's, then one area's at a time. A call holds only its
// own area's lock, and the console's locks inside it while its line is written; it takes the
// ledger's after letting its area go, and never a lock of its caller (the dispatcher's).
struct alignas(64) Ledger {
    // The records numbered from `from` up to `to` (not included) shipped as one batch, after a
    // line counting the `dropped` oldest records the cap dropped before them.
    struct Flush {
        std::uint64_t from;
        std::uint64_t to;
        std::size_t dropped;
    };

    std::mutex mutex;
    std::uint64_t undecided = 0;      // the first record not yet decided
    std::uint64_t base = 0;           // records numbered below this are gone (shipped or dropped)
    bool errorHeld = false;           // an error-class record decided and still in the buffer
    std::uint64_t lastError = 0;      // the newest such record
    std::uint64_t errorsCounted = 0;  // decided error-class records still in errorsHeld
    std::size_t dropped = 0;          // records the cap dropped since the last flush

    // The first number still in the buffer once `end` records have been numbered.
    static std::uint64_t windowStart(std::uint64_t end) {
        return end > KelvoLogger::kBufferCapacity ? end - KelvoLogger::kBufferCapacity : 0;
    }

    void letErrorsGo() {
        errorsHeld.fetch_sub(errorsCounted, std::memory_order_seq_cst);
        errorsCounted = 0;
        errorHeld = false;
    }

    // Decides every record numbered below `end`, in order; every flush becomes a batch in
    // `out`. Then drops what the cap has pushed out of the buffer.
    void settle(std::uint64_t end, std::vector<Batch>& out) {
        if (end <= undecided) {
            trim(end, out);
            return;
        }
        // With no error held or numbered before `end` (its callers count it before they number
        // it, and `end` was read before this), no record below `end` flushes: nothing to read.
        if (!errorHeld && errorsHeld.load(std::memory_order_seq_cst) == 0) {
            undecided = end;
            trim(end, out);
            return;
        }
        struct Seen {
            std::uint64_t number;
            bool error;
            bool listed;
        };
        std::vector<Seen> seen;
        seen.reserve(end - undecided);
        {
            std::lock_guard lock(registry().mutex);
            for (const auto& area : registry().areas) {
                std::lock_guard own(area->mutex);
                for (std::size_t i = area->count; i-- > 0;) {
                    const Slot& slot = area->at(i);
                    if (slot.number < undecided)
                        break;
                    if (slot.number < end)
                        seen.push_back({slot.number, isErrorClass(slot.level), slot.listed});
                }
            }
        }
        std::sort(seen.begin(), seen.end(),
                  [](const Seen& a, const Seen& b) { return a.number < b.number; });

        std::vector<Flush> flushes;
        for (const Seen& record : seen) {
            const std::uint64_t from = windowStart(record.number + 1);
            if (errorHeld && lastError < from)
                letErrorsGo();  // pushed out by the cap
            if (record.error) {
                errorHeld = true;
                lastError = record.number;
                ++errorsCounted;
            }
            if (!record.listed && errorHeld) {
                const std::uint64_t first = std::max(base, from);
                dropped += first - base;
                flushes.push_back({first, record.number + 1, std::exchange(dropped, 0)});
                base = record.number + 1;
                letErrorsGo();
            }
        }
        undecided = end;
        trim(end, out, flushes);
    }

    // Moves the buffer's start past what the cap has pushed out, takes each flush's records out
    // of the areas into its batch, and lets the areas' threads free the rest below `base`.
    void trim(std::uint64_t end, std::vector<Batch>& out, const std::vector<Flush>& flushes = {}) {
        const std::uint64_t start = windowStart(end);
        if (start > base) {
            dropped += start - base;
            base = start;
        }
        if (!flushes.empty()) {
            const std::size_t first = out.size();
            for (const Flush& flush : flushes)
                out.emplace_back().dropped = flush.dropped;
            std::lock_guard lock(registry().mutex);
            for (const auto& area : registry().areas) {
                std::lock_guard own(area->mutex);
                while (area->count > 0 && area->at(0).number < flushes.back().to) {
                    const std::uint64_t number = area->at(0).number;
                    Batch* into = nullptr;
                    for (std::size_t i = 0; i < flushes.size(); ++i) {
                        if (number >= flushes[i].from && number < flushes[i].to)
                            into = &out[first + i];
                    }
                    area->popFront(into);
                }
            }
            for (std::size_t i = first; i < out.size(); ++i)
                out[i].sort();
        }
        freedBelow.store(base, std::memory_order_release);
    }
};

Ledger& ledger() {
    static auto* state = new Ledger;
    return *state;
}

// The end of the records numbered so far: every one of them is staged or being staged.
std::uint64_t numberedSoFar() {
    return lineNumbers.load(std::memory_order_seq_cst);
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

// Ships the batches, each after the line that counts what the cap dropped before it.
void ship(std::vector<Batch>& batches) {
    for (Batch& batch : batches) {
        if (batch.dropped > 0)
            engine::console::plain(droppedLine(batch.dropped));
        if (!batch.slots.empty())
            ELKAPI(batch.records()).SendAsync();
    }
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
        const std::shared_ptr<const Context>& context = currentLogContext();
        thread_local std::string scratch;
        std::string& text = scratch;  // keeps its storage from call to call
        text.assign(Constants::LogTag);
        text.push_back(' ');
        text.append(message);
        const bool listed = context->listed(level);
        const bool error = isErrorClass(level);
        const auto made =
            std::chrono::time_point_cast<ELKData::Clock::duration>(ELKData::Clock::now());

        std::vector<ELKData> toShip;
        if (listed)
            toShip.push_back(completed(Slot{0, text, level, listed, made, context.get()}));

        // The error is counted before it is numbered, so that every later record sees it.
        struct ErrorCount {
            bool counted = false;
            ~ErrorCount() {
                if (counted)
                    errorsHeld.fetch_sub(1, std::memory_order_seq_cst);
            }
        } uncounted;
        if (error) {
            errorsHeld.fetch_add(1, std::memory_order_seq_cst);
            uncounted.counted = true;
        }

        // The console line and the record's number together, then the record staged in the
        // thread's own area, all under the area's lock: a reader of the buffer waits for it.
        Area& area = threadArea();
        std::uint64_t number = 0;
        std::size_t held = 0;
        {
            std::lock_guard own(area.mutex);
            area.freeBelow(freedBelow.load(std::memory_order_acquire));
            area.prepare(context);
            engine::console::writeThen(channelOf(level), text, [&] {
                number = lineNumbers.fetch_add(1, std::memory_order_seq_cst);
            });
            area.push(number, text, level, listed, made);  // `text` now holds an older record's
            held = area.count;
        }
        uncounted.counted = false;  // staged: the ledger lets it go

        // A listed record never flushes; an unlisted one may only while an error is held.
        std::vector<Batch> flushed;
        if ((!listed && errorsHeld.load(std::memory_order_seq_cst) > 0) || held >= kTrimAt) {
            Ledger& decisions = ledger();
            std::lock_guard lock(decisions.mutex);
            decisions.settle(number + 1, flushed);
        }

        ship(flushed);
        if (!toShip.empty())
            ELKAPI(std::move(toShip)).SendAsync();
    } catch (...) {
        // Logging never fails its caller.
    }
}

std::vector<ELKData> KelvoLogger::BufferedRecords() {
    std::vector<Batch> flushed;
    Batch held;
    {
        Ledger& decisions = ledger();
        std::lock_guard lock(decisions.mutex);
        decisions.settle(numberedSoFar(), flushed);
        std::lock_guard areas(registry().mutex);
        for (const auto& area : registry().areas) {
            std::lock_guard own(area->mutex);
            for (std::size_t i = 0; i < area->count; ++i) {
                const Slot& slot = area->at(i);
                if (slot.number >= decisions.undecided)
                    break;  // numbered after this read began
                if (slot.number < decisions.base)
                    continue;  // gone, not yet freed
                held.slots.push_back(slot);
            }
            for (const Run& run : area->runs)
                held.contexts.push_back(run.context);
        }
    }
    ship(flushed);
    held.sort();
    return held.records();
}

void KelvoLogger::ClearBuffer() {
    std::vector<Batch> flushed;
    {
        Ledger& decisions = ledger();
        std::lock_guard lock(decisions.mutex);
        const std::uint64_t end = numberedSoFar();
        decisions.settle(end, flushed);
        decisions.base = std::max(decisions.base, end);
        decisions.letErrorsGo();
        decisions.trim(end, flushed);
        decisions.dropped = 0;
    }
    ship(flushed);
}

bool KelvoLogger::WaitForShipments(std::chrono::milliseconds grace) {
    std::vector<Batch> flushed;
    std::size_t dropped = 0;
    {
        Ledger& decisions = ledger();
        std::lock_guard lock(decisions.mutex);
        decisions.settle(numberedSoFar(), flushed);
        dropped = std::exchange(decisions.dropped, 0);
    }
    ship(flushed);
    if (dropped > 0)
        engine::console::plain(droppedLine(dropped));
    return ELKAPI::WaitForShipments(grace);
}

}  // namespace melorix
