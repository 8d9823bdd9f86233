#include "game/util/dispatcher.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "game/diagnostics/kelvo_logger.h"

namespace melorix {

namespace {

// A failure becomes one error line "kelvo-script: Dispatcher.<operation> ...".
[[gnu::cold, gnu::noinline]] void reportFailure(std::string_view operation, const char* what) {
    KelvoLogger::ErrorLog("kelvo-script: Dispatcher." + std::string(operation) + " " +
                          (what != nullptr ? what : "unknown exception"));
}

// Runs an action, reporting a failure.
void runGuarded(const Dispatcher::Action& action, std::string_view operation) {
    try {
        action();
    } catch (const std::exception& e) {
        reportFailure(operation, e.what());
    } catch (...) {
        reportFailure(operation, nullptr);
    }
}

// Runs a batch in order, each action once: a failing action is reported and the run goes on
// with the next. One guard covers the whole run, so an action costs only its call.
void runBatch(const std::vector<Dispatcher::Action>& actions) {
    std::size_t next = 0;
    while (next < actions.size()) {
        try {
            while (next < actions.size())
                actions[next++]();
        } catch (const std::exception& e) {
            reportFailure("Update", e.what());
        } catch (...) {
            reportFailure("Update", nullptr);
        }
    }
}

// A fixed set of worker threads fed by one queue. At exit the workers finish the action they
// are running and are joined; actions not yet started are dropped.
class WorkerPool {
  public:
    WorkerPool() {
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
        for (unsigned i = 0; i < count; ++i)
            workers_.emplace_back([this](std::stop_token stop) { work(stop); });
    }

    void post(Dispatcher::Action action) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(action));
        }
        wake_.notify_one();
    }

  private:
    void work(std::stop_token stop) {
        while (true) {
            Dispatcher::Action action;
            {
                std::unique_lock lock(mutex_);
                if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); }))
                    return;
                action = std::move(queue_.front());
                queue_.pop_front();
            }
            runGuarded(action, "RunAsync");
        }
    }

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Dispatcher::Action> queue_;
    std::vector<std::jthread> workers_;  // last: stopped and joined before the queue goes
};

WorkerPool& pool() {
    static WorkerPool instance;
    return instance;
}

// Clears a batch however its run ends, so that no action is ever run twice.
struct ClearOnExit {
    std::vector<Dispatcher::Action>& list;
    ~ClearOnExit() { list.clear(); }
};

constexpr std::size_t kInitialCapacity = 8;

}  // namespace

Dispatcher* Dispatcher::_instance = nullptr;
alignas(64) std::mutex Dispatcher::_lock;
alignas(64) std::vector<Dispatcher::Action> Dispatcher::_backlog;
alignas(64) std::atomic<bool> Dispatcher::_queued{false};
alignas(64) std::vector<Dispatcher::Action> Dispatcher::_actions;

void Dispatcher::Initialize(engine::Engine& engine) {
    if (_instance != nullptr)
        return;
    engine::Object& object = engine.create("Dispatcher");
    _instance = &object.add<Dispatcher>();
    object.keepAcrossLoads();
}

void Dispatcher::RunOnMainThread(Action action) {
    if (!action) {
        KelvoLogger::ErrorLog("kelvo-script: Dispatcher.RunOnMainThread empty action");
        return;
    }
    std::lock_guard lock(_lock);
    if (_backlog.capacity() == 0)
        _backlog.reserve(kInitialCapacity);
    _backlog.push_back(std::move(action));
    // Only the first post of a frame writes the flag the main thread polls; it is cleared
    // under the lock, so a later post finds it set.
    if (!_queued.load(std::memory_order_relaxed))
        _queued.store(true, std::memory_order_release);
}

void Dispatcher::RunAsync(Action action) {
    if (!action) {
        KelvoLogger::ErrorLog("kelvo-script: Dispatcher.RunAsync empty action");
        return;
    }
    pool().post(std::move(action));
}

void Dispatcher::RunAsync(std::function<void(std::any)> action, std::any state) {
    if (!action) {
        KelvoLogger::ErrorLog("kelvo-script: Dispatcher.RunAsync empty action");
        return;
    }
    pool().post([action = std::move(action), state = std::move(state)] { action(state); });
}

void Dispatcher::Update() {
    if (!_queued.load(std::memory_order_acquire))
        return;
    // Only the remembered dispatcher runs work, and never inside its own batch (an action
    // that steps the engine again would otherwise swap the list it is being run from).
    if (this != _instance || !_actions.empty())
        return;
    KelvoLogger::DebugLog("Dispatcher started ");
    {
        std::lock_guard lock(_lock);
        KelvoLogger::DebugLog("Dispatcher locking _backlog");
        _backlog.swap(_actions);
        _queued.store(false, std::memory_order_relaxed);
    }
    KelvoLogger::DebugLog("Dispatcher running actions");
    {
        ClearOnExit clear{_actions};
        runBatch(_actions);
    }
    KelvoLogger::DebugLog("Dispatcher completed ");
}

void Dispatcher::onCreate() {
    std::lock_guard lock(_lock);
    _backlog.reserve(kInitialCapacity);
    _actions.reserve(kInitialCapacity);
}

void Dispatcher::onDestroy() {
    if (_instance != this)
        return;
    _instance = nullptr;
    // Work still queued was meant for this engine's scene; it must not run in another one.
    std::vector<Action> dropped;
    {
        std::lock_guard lock(_lock);
        dropped.swap(_backlog);
        _queued.store(false, std::memory_order_relaxed);
    }
    if (!dropped.empty())
        KelvoLogger::WarningLog("kelvo-script: Dispatcher.OnDestroy dropped " +
                                std::to_string(dropped.size()) + " queued actions");
}

}  // namespace melorix
