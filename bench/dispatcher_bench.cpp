// The dispatcher's queue beside a plain mutex-and-vector queue doing the same (posting from 1
// and 8 threads, one thread draining), and what the dispatcher adds to a frame with nothing
// queued.

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "game/util/dispatcher.h"

namespace {

using melorix::Dispatcher;

// The posting thread drains the queue after this many of its own posts.
constexpr int kDrainEvery = 256;

// The peer: a mutex guarding a vector of actions, swapped out and run by one thread.
class PlainQueue {
  public:
    void post(std::function<void()> action) {
        std::lock_guard lock(mutex_);
        backlog_.push_back(std::move(action));
    }
    void drain() {
        {
            std::lock_guard lock(mutex_);
            backlog_.swap(running_);
        }
        for (const auto& action : running_)
            action();
        running_.clear();
    }

  private:
    std::mutex mutex_;
    std::vector<std::function<void()>> backlog_;
    std::vector<std::function<void()>> running_;
};

// An engine with its dispatcher and the console silenced, for one benchmark run.
struct DispatcherRig {
    DispatcherRig() : previousSink(engine::console::setSink([](engine::Channel, auto) {})) {
        Dispatcher::Initialize(engine);
        engine.step();
    }
    ~DispatcherRig() { engine::console::setSink(previousSink); }

    engine::console::Sink previousSink;
    engine::Engine engine;
};

int ran = 0;  // written by the draining thread only

void BM_DispatcherPost(benchmark::State& state) {
    static std::unique_ptr<DispatcherRig> rig;
    if (state.thread_index() == 0)
        rig = std::make_unique<DispatcherRig>();
    int posted = 0;
    for (auto _ : state) {
        Dispatcher::RunOnMainThread([] { ++ran; });
        if (state.thread_index() == 0 && ++posted % kDrainEvery == 0)
            Dispatcher::Instance()->Update();
    }
    if (state.thread_index() == 0) {
        Dispatcher::Instance()->Update();
        rig.reset();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PlainQueuePost(benchmark::State& state) {
    static std::unique_ptr<PlainQueue> queue;
    if (state.thread_index() == 0)
        queue = std::make_unique<PlainQueue>();
    int posted = 0;
    for (auto _ : state) {
        queue->post([] { ++ran; });
        if (state.thread_index() == 0 && ++posted % kDrainEvery == 0)
            queue->drain();
    }
    if (state.thread_index() == 0) {
        queue->drain();
        queue.reset();
    }
    state.SetItemsProcessed(state.iterations());
}

// An object that does nothing each frame, so frames have some ordinary work beside.
struct Idle : engine::Component {
    void onFrame() override { benchmark::ClobberMemory(); }
};

void addIdleObjects(engine::Engine& e, int count) {
    for (int i = 0; i < count; ++i)
        e.create("idle").add<Idle>();
}

void BM_DispatcherIdleFrame(benchmark::State& state) {
    DispatcherRig rig;
    addIdleObjects(rig.engine, static_cast<int>(state.range(0)));
    rig.engine.step();
    for (auto _ : state)
        rig.engine.step();
}

void BM_EngineIdleFrame(benchmark::State& state) {
    engine::Engine e;
    addIdleObjects(e, static_cast<int>(state.range(0)));
    e.step();
    for (auto _ : state)
        e.step();
}

// The dispatcher's own part of an idle frame beside the one atomic read it should cost.
void BM_DispatcherIdleUpdate(benchmark::State& state) {
    DispatcherRig rig;
    Dispatcher& dispatcher = *Dispatcher::Instance();
    for (auto _ : state) {
        dispatcher.Update();
        benchmark::ClobberMemory();
    }
}

void BM_AtomicFlagRead(benchmark::State& state) {
    std::atomic<bool> queued{false};
    for (auto _ : state) {
        benchmark::DoNotOptimize(queued.load(std::memory_order_acquire));
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_DispatcherPost)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_PlainQueuePost)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_DispatcherIdleFrame)->Arg(0)->Arg(100);
BENCHMARK(BM_EngineIdleFrame)->Arg(0)->Arg(100);
BENCHMARK(BM_DispatcherIdleUpdate)->Threads(1);
BENCHMARK(BM_AtomicFlagRead)->Threads(1);
