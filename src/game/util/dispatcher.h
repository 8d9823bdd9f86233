#pragma once
// Hands work from any thread to the main thread (run at the next frame, in the order it was
// queued) and runs background work on a small pool of worker threads.

#include <any>
#include <atomic>
#include <concepts>
#include <functional>
#include <mutex>
#include <utility>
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
    // The same, for work that belongs to an owner: an engine::Ref to a component or object, or
    // a std::weak_ptr. When its turn comes the action runs only if the owner still lives, so a
    // completion posted just before a scene unloads never reaches the scene's freed objects.
    // Make the Ref on the main thread (where the request that will complete is made); copies
    // of it may travel to any thread.
    template <engine::LifetimeOwner Owner>
    static void RunOnMainThread(const Owner& owner, Action action) {
        if (!action) {
            RunOnMainThread(std::move(action));  // refused with the usual line
            return;
        }
        RunOnMainThread([alive = engine::lifetimeOf(owner).alive, action = std::move(action)] {
            if (alive())
                action();
        });
    }
    // A component or object owner, seen through an engine::Ref.
    template <class T>
    requires std::derived_from<T, engine::Component> || std::same_as<T, engine::Object>
    static void RunOnMainThread(T& owner, Action action) {
        RunOnMainThread(engine::Ref<T>(owner), std::move(action));
    }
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
    // What posting threads touch (the lock and the backlog) sits on its own cache lines, apart
    // from the flag the main thread reads every frame and the batch it runs, so a batch being
    // run does not pull the posters' lines back and forth.
    static Dispatcher* _instance;
    // A plain std::mutex: a poster that finds it taken sleeps at once. Over several runs on a
    // loaded machine it gave more posts per second at 8 threads than glibc's adaptive mutex,
    // whose spinning waiters take the time slices the lock's holder needs.
    alignas(64) static std::mutex _lock;
    alignas(64) static std::vector<Action> _backlog;
    alignas(64) static std::atomic<bool> _queued;
    alignas(64) static std::vector<Action> _actions;
};

}  // namespace melorix
