#include "engine/console.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/adaptive_mutex.h"

namespace engine {
namespace {

// Each writing thread holds a lock of its own while it writes, and replacing the sink takes
// every thread's: a write sees one whole sink, and a sink that has been replaced is no longer
// being called. A thread's own lock is taken by nobody else but setSink, so a write moves no
// cache line between cores for it.
struct alignas(64) WriterLock {
    std::mutex mutex;
    bool inUse = false;  // held by a live thread; guarded by Writers::mutex
};

// Every writer lock ever made, kept for the whole process (never destroyed, so a thread that
// writes while the process exits finds them intact). A thread's lock is handed on to a later
// thread when it ends.
struct alignas(64) Writers {
    std::mutex mutex;
    std::vector<std::unique_ptr<WriterLock>> locks;
};

Writers& writers() {
    static auto* all = new Writers;
    return *all;
}

// Gives the thread's lock back when the thread ends.
struct WriterRelease {
    WriterLock* lock = nullptr;
    ~WriterRelease() {
        if (lock == nullptr)
            return;
        std::lock_guard guard(writers().mutex);
        lock->inUse = false;
    }
};

// The thread's lock, taken from the free ones or made on its first write. After the thread's
// release has run (a write from a destructor at thread exit), the thread keeps the lock it had:
// two threads sharing one lock only take turns.
WriterLock& writerLock() {
    thread_local WriterLock* mine = nullptr;
    if (mine != nullptr)
        return *mine;
    {
        Writers& all = writers();
        std::lock_guard guard(all.mutex);
        for (const auto& lock : all.locks) {
            if (!lock->inUse) {
                mine = lock.get();
                break;
            }
        }
        if (mine == nullptr)
            mine = all.locks.emplace_back(std::make_unique<WriterLock>()).get();
        mine->inUse = true;
    }
    thread_local WriterRelease release;
    release.lock = mine;
    return *mine;
}

// The sink and how it may be called. Read under the writer's own lock, replaced under all of
// them.
struct alignas(64) CurrentSink {
    console::Sink sink;
    console::Calls calls = console::Calls::Serialized;
};

CurrentSink& currentSink() {
    static auto* current = new CurrentSink;
    return *current;
}

// Serializes the calls of a sink that asks for it. Held for the length of one line.
AdaptiveMutex& serialMutex() {
    static AdaptiveMutex mutex;
    return mutex;
}

// Asked for by showDebugLines; MELORIX_LOG=debug shows them whatever this says.
std::atomic<bool>& debugLinesAsked() {
    static std::atomic<bool> asked{false};
    return asked;
}

// True when MELORIX_LOG asks for every line ("debug", in any case). Read once: the setting is
// the process's, and the default sink asks for every line.
bool debugLinesByEnvironment() {
    static const bool debug = [] {
        const char* value = std::getenv("MELORIX_LOG");
        if (value == nullptr)
            return false;
        std::string text(value);
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text == "debug";
    }();
    return debug;
}

bool debugLinesShown() {
    return debugLinesAsked().load(std::memory_order_relaxed) || debugLinesByEnvironment();
}

// The terminal: standard error, whose stream lock orders the lines; `then` runs under it.
void writeToTerminal(Channel channel, std::string_view text, void (*then)(void*), void* context) {
    if (channel == Channel::Plain && !debugLinesShown()) {
        if (then != nullptr)
            then(context);
        return;
    }
    const char* prefix = channel == Channel::Error     ? "error: "
                         : channel == Channel::Warning ? "warning: "
                                                       : "";
    flockfile(stderr);
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    if (then != nullptr)
        then(context);
    funlockfile(stderr);
}

void writeLine(Channel channel, std::string_view text, void (*then)(void*), void* context) {
    std::lock_guard own(writerLock().mutex);
    const CurrentSink& current = currentSink();
    if (!current.sink) {
        writeToTerminal(channel, text, then, context);
    } else if (current.calls == console::Calls::Serialized) {
        std::lock_guard serial(serialMutex());
        current.sink(channel, text);
        if (then != nullptr)
            then(context);
    } else {
        current.sink(channel, text);
        if (then != nullptr)
            then(context);
    }
}

}  // namespace

namespace console {

void write(Channel channel, std::string_view text) {
    writeLine(channel, text, nullptr, nullptr);
}

void writeThen(Channel channel, std::string_view text, void (*then)(void*), void* context) {
    writeLine(channel, text, then, context);
}

void plain(std::string_view text) {
    write(Channel::Plain, text);
}
void warning(std::string_view text) {
    write(Channel::Warning, text);
}
void error(std::string_view text) {
    write(Channel::Error, text);
}

Sink setSink(Sink sink, Calls calls) {
    Writers& all = writers();
    std::lock_guard guard(all.mutex);
    for (const auto& lock : all.locks)
        lock->mutex.lock();
    CurrentSink& current = currentSink();
    Sink previous = std::exchange(current.sink, std::move(sink));
    current.calls = calls;
    for (const auto& lock : all.locks)
        lock->mutex.unlock();
    return previous;
}

void showDebugLines(bool show) {
    debugLinesAsked().store(show, std::memory_order_relaxed);
}

}  // namespace console

ConsoleCapture::ConsoleCapture() {
    previous_ = console::setSink([this](Channel channel, std::string_view text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({channel, std::string(text)});
    });
}

ConsoleCapture::~ConsoleCapture() {
    // Nested captures must end in reverse order, since each puts back the sink it found. Taking
    // the console's lock here also waits out a line still being delivered to this object.
    console::setSink(std::move(previous_));
}

std::vector<ConsoleLine> ConsoleCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> ConsoleCapture::texts(Channel channel) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& line : lines_) {
        if (line.channel == channel)
            out.push_back(line.text);
    }
    return out;
}

bool ConsoleCapture::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
        if (line.text.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

void ConsoleCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
