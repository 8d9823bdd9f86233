#pragma once
// The console: error, warning and plain channels, safe to write from any thread. Writers share
// no lock unless their sink asks for its calls to be serialized (ConsoleCapture does; the
// terminal orders its lines with its own stream lock).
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

// Writes the line and runs `then(context)` at the line's place in the console's order: while
// the line's writer still holds what orders the lines (the lock of a serialized sink, the
// terminal stream's lock), or, where nothing orders them (a concurrent sink, a debug line the
// terminal does not show), right after the write. So whatever `then` numbers or records is in
// the order of the lines themselves. When the sink throws, `then` is not run. `then` must not
// write to the console.
void writeThen(Channel channel, std::string_view text, void (*then)(void*), void* context);
template <class F>
void writeThen(Channel channel, std::string_view text, F&& then) {
    writeThen(
        channel, text, [](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); },
        static_cast<void*>(&then));
}

// How a sink may be called: one line at a time (the console serializes the calls, and the
// lines' order is the order of the calls), or from many threads at once (a sink that drops its
// lines or keeps no order among them).
enum class Calls { Serialized, Concurrent };

// Replaces the sink that receives every line; an empty function restores the default.
// Returns the previous sink, which is no longer being called when this returns.
using Sink = std::function<void(Channel, std::string_view)>;
Sink setSink(Sink sink, Calls calls = Calls::Serialized);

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
