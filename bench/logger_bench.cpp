// The cost of one debug log call on the caller's thread (console to a null sink, nothing
// shipped) beside spdlog's synchronous logger writing the same line to a null sink. Both null
// sinks take no lock of their own (spdlog's null_sink_mt has a null mutex; ours is set as
// concurrent), so what is measured is what each logger shares between its callers.

#include <benchmark/benchmark.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/null_sink.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/adaptive_mutex.h"
#include "engine/console.h"
#include "game/diagnostics/kelvo_logger.h"

namespace {

constexpr std::string_view kMessage = "kelvo-script: NuovoLevelManager.LevelClicked 3";

void BM_KelvoDebugLog(benchmark::State& state) {
    engine::console::Sink previous;
    if (state.thread_index() == 0) {
        previous = engine::console::setSink([](engine::Channel, std::string_view) {},
                                            engine::console::Calls::Concurrent);
        melorix::KelvoLogger::ClearBuffer();
    }
    for (auto _ : state)
        melorix::KelvoLogger::DebugLog(kMessage);
    if (state.thread_index() == 0) {
        melorix::KelvoLogger::ClearBuffer();
        engine::console::setSink(std::move(previous));
    }
}
BENCHMARK(BM_KelvoDebugLog)->Threads(1)->Threads(4)->UseRealTime();

// The floor under a logger that takes one shared lock per call: a lock taken and released
// around a write to one shared cache line, nothing else. With several threads the hand-over of
// the lock and that line is most of what such a call costs.
void BM_SharedLockFloor(benchmark::State& state) {
    static engine::AdaptiveMutex lock;
    static std::uint64_t shared = 0;
    for (auto _ : state) {
        std::lock_guard guard(lock);
        benchmark::DoNotOptimize(++shared);
    }
}
BENCHMARK(BM_SharedLockFloor)->Threads(1)->Threads(4)->UseRealTime();

// The same floor with std::mutex (a waiter sleeps at once), beside the adaptive one.
template <class Lock>
void BM_SharedLockFloorOf(benchmark::State& state) {
    alignas(64) static Lock lock;
    static std::uint64_t shared = 0;
    for (auto _ : state) {
        std::lock_guard guard(lock);
        benchmark::DoNotOptimize(++shared);
    }
}
BENCHMARK(BM_SharedLockFloorOf<std::mutex>)->Threads(1)->Threads(4)->UseRealTime();

void BM_SpdlogDebugLog(benchmark::State& state) {
    static const auto logger =
        std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
    logger->set_level(spdlog::level::debug);
    for (auto _ : state)
        logger->debug("kelvo-script:  {}", kMessage);
}
BENCHMARK(BM_SpdlogDebugLog)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
