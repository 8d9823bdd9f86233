#pragma once
// The console: error, warning and plain channels, safe to write from any thread.
// Tests capture it with ConsoleCapture. By default lines go to the terminal's standard error:
// warnings and errors always, the plain channel's debug lines only when asked for (standard
// output stays free for a program's answer).

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

enum class Channel { Plain, Warning, Error };

struct ConsoleLine {
    Channel channel;
    std::string text;
};

namespace console {

void plain(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(Channel channel, std::string_view text);

// Writes the line and runs `then(context)` before the console lock is released, so whatever
// `then` records is in the same order as the lines themselves. The console's lock is the one
// lock this takes: the leveled logger keeps its record buffer behind it. `then` must not write
// to the console.
void writeThen(Channel channel, std::string_view text, void (*then)(void*), void* context);
template <class F>
void writeThen(Channel channel, std::string_view text, F&& then) {
    writeThen(
        channel, text, [](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); },
        static_cast<void*>(&then));
}
// Runs `work(context)` under the console's lock and writes nothing.
void withLock(void (*work)(void*), void* context);
template <class F>
void withLock(F&& work) {
    withLock([](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); },
             static_cast<void*>(&work));
}

// Replaces the sink that receives every line; an empty function restores the default.
// Returns the previous sink.
using Sink = std::function<void(Channel, std::string_view)>;
Sink setSink(Sink sink);

// Whether the default sink (the terminal) shows the plain channel's debug lines as well as the
// warnings and errors: when `show`, or when the environment sets MELORIX_LOG=debug. A sink set
// with setSink (a ConsoleCapture, say) gets every line either way.
void showDebugLines(bool show);

}  // namespace console

// Collects every console line written while it lives (and keeps them off the terminal).
class ConsoleCapture {
  public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::vector<ConsoleLine> lines() const;
    std::vector<std::string> texts(Channel channel) const;
    bool contains(std::string_view fragment) const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<ConsoleLine> lines_;
    console::Sink previous_;
};

}  // namespace engine
