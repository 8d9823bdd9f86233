// The cost of one debug log call on the caller's thread (console to a null sink, nothing
// shipped) beside spdlog's synchronous logger writing the same line to a null sink.

#include <benchmark/benchmark.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/null_sink.h>

#include <memory>
#include <string_view>

#include "engine/console.h"
#include "game/diagnostics/kelvo_logger.h"

namespace {

constexpr std::string_view kMessage = "kelvo-script: NuovoLevelManager.LevelClicked 3";

void BM_KelvoDebugLog(benchmark::State& state) {
    engine::console::Sink previous;
    if (state.thread_index() == 0) {
        previous = engine::console::setSink([](engine::Channel, std::string_view) {});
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

void BM_SpdlogDebugLog(benchmark::State& state) {
    static const auto logger =
        std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
    logger->set_level(spdlog::level::debug);
    for (auto _ : state)
        logger->debug("kelvo-script:  {}", kMessage);
}
BENCHMARK(BM_SpdlogDebugLog)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
