#include "engine/console.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/adaptive_mutex.h"

namespace engine {
namespace {

// The console's lock. Lines come from many threads at once and the leveled logger keeps its
// buffer behind this lock too; it is held for a few dozen nanoseconds.
AdaptiveMutex& sinkMutex() {
    static AdaptiveMutex mutex;
    return mutex;
}

console::Sink& currentSink() {
    static console::Sink sink;
    return sink;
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

void defaultSink(Channel channel, std::string_view text) {
    if (channel == Channel::Plain && !debugLinesShown())
        return;
    const char* prefix = channel == Channel::Error     ? "error: "
                         : channel == Channel::Warning ? "warning: "
                                                       : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

}  // namespace

namespace console {

void write(Channel channel, std::string_view text) {
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        currentSink()(channel, text);
    } else {
        defaultSink(channel, text);
    }
}

void writeThen(Channel channel, std::string_view text, void (*then)(void*), void* context) {
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        currentSink()(channel, text);
    } else {
        defaultSink(channel, text);
    }
    then(context);
}

void withLock(void (*work)(void*), void* context) {
    std::lock_guard lock(sinkMutex());
    work(context);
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

Sink setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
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
