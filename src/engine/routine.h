#pragma once
// Frame-stepped routines: C++20 coroutines that the engine resumes once per frame.
//
//   engine::Routine blink(Object& o) {
//       o.setActive(false);
//       co_await engine::waitSeconds(0.5f);   // game time: stops while the time scale is 0
//       o.setActive(true);
//       co_await engine::waitForEndOfFrame();
//   }
//   component.startRoutine(blink(object));
//
// A routine runs at once up to its first wait, belongs to the component that started it and
// dies with it.

#include <coroutine>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, Seconds, UnscaledSeconds, EndOfFrame, Until };

struct Wait {
    WaitKind kind = WaitKind::None;
    float seconds = 0.0f;
    std::function<bool()> condition;
};

class Routine {
  public:
    struct promise_type {
        Wait wait;
        // Filled in by the engine when the wait begins.
        double resumeAt = 0.0;
        long long resumeFrame = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        auto await_transform(Wait w) {
            wait = std::move(w);
            return std::suspend_always{};
        }
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

  private:
    void reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

inline Wait waitNextFrame() {
    return {WaitKind::NextFrame, 0.0f, {}};
}
inline Wait waitSeconds(float seconds) {
    return {WaitKind::Seconds, seconds, {}};
}
inline Wait waitUnscaledSeconds(float seconds) {
    return {WaitKind::UnscaledSeconds, seconds, {}};
}
inline Wait waitForEndOfFrame() {
    return {WaitKind::EndOfFrame, 0.0f, {}};
}
// Resumes in the first frame in which the condition holds (a web request being done, say).
inline Wait waitUntil(std::function<bool()> condition) {
    return {WaitKind::Until, 0.0f, std::move(condition)};
}

}  // namespace engine
