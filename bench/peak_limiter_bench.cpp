// The cost of the mix's peak limiter on the audio thread: one device buffer (1024 stereo frames
// at 44.1 kHz, 23 ms of sound) of music that stays under the ceiling, and of a mix that keeps
// going over it. The items processed are frames; a buffer must take a small share of its 23 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/peak_limiter.h"

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kFrames = 1024;

void limitBuffer(benchmark::State& state, float amplitude) {
    engine::PeakLimiter limiter(2, kRate);
    std::vector<float> source(2 * kFrames);
    for (std::size_t i = 0; i < kFrames; ++i) {
        const float v = amplitude * std::sin(0.07f * static_cast<float>(i));
        source[2 * i] = v;
        source[2 * i + 1] = v;
    }
    std::vector<float> buffer(source.size());
    for (auto _ : state) {
        buffer = source;
        limiter.process(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFrames));
}

void BM_LimiterUnderTheCeiling(benchmark::State& state) {
    limitBuffer(state, 0.5f);
}
void BM_LimiterOverTheCeiling(benchmark::State& state) {
    limitBuffer(state, 1.8f);
}

BENCHMARK(BM_LimiterUnderTheCeiling);
BENCHMARK(BM_LimiterOverTheCeiling);

}  // namespace
