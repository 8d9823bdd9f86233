// What the house-ad network's frame clock costs a headless frame: a frame with nothing due, and
// a frame that hands a batch of due notifications to the worker and waits for it, beside the
// same handlers called straight on the main thread.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/engine.h"
#include "platform/local/house_ads.h"

namespace {

using platform::local::HouseAdNetwork;
using platform::local::HouseAdOptions;

HouseAdOptions frameClock() {
    HouseAdOptions o;
    o.config.defaults.latencyMs = 0;
    o.deterministic = true;
    o.closeBySelf = true;
    return o;
}

void BM_FrameWithNothingDue(benchmark::State& state) {
    engine::Engine e;
    HouseAdNetwork network(frameClock());
    for (auto _ : state)
        network.frame(e);
}
BENCHMARK(BM_FrameWithNothingDue);

// Each iteration: `n` loads, then the frame that raises their answers on the worker.
void BM_FrameRaisingABatch(benchmark::State& state) {
    engine::Engine e;
    HouseAdNetwork network(frameClock());
    int answers = 0;
    std::vector<std::shared_ptr<platform::InterstitialAd>> ads;
    for (int i = 0; i < state.range(0); ++i) {
        platform::InterstitialHandlers h;
        h.loaded = [&answers] { ++answers; };
        ads.push_back(network.createInterstitial("unit", std::move(h)));
    }
    for (auto _ : state) {
        for (auto& ad : ads)
            ad->load();
        network.frame(e);
    }
    benchmark::DoNotOptimize(answers);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameRaisingABatch)->Arg(1)->Arg(16);

// The peer: the same number of handlers called on the main thread, no worker and no handoff.
void BM_SameHandlersInline(benchmark::State& state) {
    int answers = 0;
    std::vector<std::function<void()>> handlers(static_cast<std::size_t>(state.range(0)),
                                                [&answers] { ++answers; });
    for (auto _ : state)
        for (auto& h : handlers)
            h();
    benchmark::DoNotOptimize(answers);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SameHandlersInline)->Arg(1)->Arg(16);

}  // namespace
