// The main thread's cost of one analytics event on the desktop sink (build the JSON line, one
// append to the open file) beside a plain std::ofstream appending and flushing a line of the
// same size, opened once.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/local/local_social_sdk.h"

namespace {

std::filesystem::path benchFolder(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void BM_LocalSocialSdkEvent(benchmark::State& state) {
    const auto folder = benchFolder("melorix-bench-social");
    platform::LocalSocialSdk sdk({folder, {}, {}});
    sdk.init({}, {});
    const platform::EventParameters parameters{{"fb_daily_reward_order", 3},
                                               {"fb_daily_reward_value", 20},
                                               {"fb_daily_reward_type", std::string("Coins")}};
    for (auto _ : state)
        sdk.logAppEvent("Daily Reward", 20.0f, parameters);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LocalSocialSdkEvent);

void BM_OfstreamLine(benchmark::State& state) {
    const auto folder = benchFolder("melorix-bench-ofstream");
    std::ofstream out(folder / "lines.jsonl", std::ios::app);
    const std::string line =
        R"({"time":"2025-03-01T18:04:05.123Z","kind":"event","name":"Daily Reward",)"
        R"("valueToSum":20.0,"parameters":{"fb_daily_reward_order":3,)"
        R"("fb_daily_reward_type":"Coins","fb_daily_reward_value":20}})";
    for (auto _ : state)
        out << line << '\n' << std::flush;
    out.close();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OfstreamLine);

}  // namespace
