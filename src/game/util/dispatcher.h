#pragma once
// Hands work from any thread to the main thread (run at the next frame, in the order it was
// queued) and runs background work on a small pool of worker threads.

#include <any>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"

namespace melorix {

// The single main-thread dispatcher component, kept on the "Dispatcher" object for the whole
// game.
class Dispatcher : public engine::Component {
  public:
    using Action = std::function<void()>;

    // Creates the "Dispatcher" object (kept across scene loads) unless a dispatcher exists.
    // Registered as an engine start-up hook.
    static void Initialize(engine::Engine& engine);
    // Any thread: queues the action for the next frame of the main thread. Returns at once.
    static void RunOnMainThread(Action action);
    // Any thread: runs the action on a pool thread; it must not touch scene state.
    static void RunAsync(Action action);
    static void RunAsync(std::function<void(std::any)> action, std::any state);

    // The live dispatcher, or nullptr before Initialize and after its engine is torn down.
    static Dispatcher* Instance() { return _instance; }

    // Main thread: runs the batch queued since the last frame. The engine calls it every frame.
    void Update();

  protected:
    void onCreate() override;
    void onFrame() override { Update(); }
    void onDestroy() override;

  private:
    static Dispatcher* _instance;
    static std::mutex _lock;
    static std::atomic<bool> _queued;
    static std::vector<Action> _backlog;
    static std::vector<Action> _actions;
};

}  // namespace melorix
