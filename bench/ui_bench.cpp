// The cost of an element's canvas and local rectangles at the bottom of a chain of nested
// elements, by depth: both walk the chain once, so the time grows in step with the depth.

#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/ui.h"

namespace {

// A chain of `depth` nested stretched elements under a canvas; returns the innermost.
engine::ui::RectTransform& makeChain(engine::Engine& e, int depth) {
    engine::Object* parent = &e.create("Canvas");
    parent->add<engine::ui::Canvas>();
    engine::ui::RectTransform* innermost = nullptr;
    for (int level = 0; level < depth; ++level) {
        engine::Object& o = e.create("level", parent);
        innermost = &o.add<engine::ui::RectTransform>();
        innermost->anchorMin = {0.0f, 0.0f};
        innermost->anchorMax = {1.0f, 1.0f};
        innermost->sizeDelta = {-10.0f, -10.0f};
        parent = &o;
    }
    return *innermost;
}

void BM_CanvasRectByDepth(benchmark::State& state) {
    engine::Engine e;
    const auto& rt = makeChain(e, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rt.canvasRect());
}

void BM_LocalRectByDepth(benchmark::State& state) {
    engine::Engine e;
    const auto& rt = makeChain(e, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rt.localRect());
}

}  // namespace

BENCHMARK(BM_CanvasRectByDepth)->DenseRange(4, 20, 8);
BENCHMARK(BM_LocalRectByDepth)->DenseRange(4, 20, 8);
