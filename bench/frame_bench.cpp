// The cost of one headless frame beside a plain loop doing the same per-object work; the ratio
// of the two is the engine's overhead per object.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/engine.h"

namespace {

// The trivial per-frame work: move along a velocity and wrap around.
struct Mover {
    float x = 0, y = 0, vx = 0.5f, vy = -1.0f;
    void update(float dt) {
        x += vx * dt;
        y += vy * dt;
        if (y < -10.0f)
            y += 20.0f;
    }
};

struct MoverComponent : engine::Component {
    Mover state;
    void onFrame() override { state.update(engine().time().deltaTime); }
};

void BM_EngineFrame(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < state.range(0); ++i)
        e.create("mover").add<MoverComponent>();
    e.step();  // starts the components
    for (auto _ : state)
        e.step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Objects whose components have no per-frame work (sprites, colliders, markers): the frame
// should cost the same however many there are.
struct Marker : engine::Component {};

void BM_EngineFrameIdleComponents(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < state.range(0); ++i)
        e.create("marker").add<Marker>();
    e.step();
    for (auto _ : state)
        e.step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainLoop(benchmark::State& state) {
    std::vector<Mover> movers(static_cast<std::size_t>(state.range(0)));
    const float dt = engine::Time::kFrameSeconds;
    for (auto _ : state) {
        for (auto& m : movers)
            m.update(dt);
        benchmark::DoNotOptimize(movers.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor of any design whose components are objects of their own with a virtual hook: the
// same work called through a virtual function on separately allocated objects, with no engine
// around it.
struct VirtualMover {
    virtual ~VirtualMover() = default;
    virtual void update(float dt) = 0;
};
struct VirtualMoverImpl final : VirtualMover {
    Mover state;
    void update(float dt) override { state.update(dt); }
};

void BM_VirtualCallLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<VirtualMover>> movers;
    for (int i = 0; i < state.range(0); ++i)
        movers.push_back(std::make_unique<VirtualMoverImpl>());
    const float dt = engine::Time::kFrameSeconds;
    for (auto _ : state) {
        for (auto& m : movers)
            m->update(dt);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The compiler sees every class in this file, so BM_VirtualCallLoop's call is devirtualized and
// inlined: it measures scattered objects, not a call. This peer makes the one call per object
// that a component hook is, through a pointer the compiler cannot see through, over movers side
// by side: the floor of any design that calls out to each object's code.
void moveOne(Mover& mover, float dt) {
    mover.update(dt);
}
void (*volatile moveThrough)(Mover&, float) = &moveOne;

void BM_IndirectCallLoop(benchmark::State& state) {
    std::vector<Mover> movers(static_cast<std::size_t>(state.range(0)));
    const float dt = engine::Time::kFrameSeconds;
    for (auto _ : state) {
        void (*const move)(Mover&, float) = moveThrough;
        for (auto& m : movers)
            move(m, dt);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_VirtualCallLoop)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_IndirectCallLoop)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_EngineFrameIdleComponents)->Arg(10)->Arg(1000);
BENCHMARK(BM_PlainLoop)->Arg(10)->Arg(100)->Arg(1000);
