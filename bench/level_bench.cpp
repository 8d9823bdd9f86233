// One frame of a level scene, headless, with the autoplay bot at the controls (reading the
// scene, planning and pressing are part of the frame), beside a frame of an empty scene. Every
// frame is timed on its own: "median_us" and "p99_us" are the frames' median and 99th
// percentile, since a level's frames are uneven (step changes, dialogs, spawns).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_services.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/resources.h"

#include "scenes/level.h"

namespace {

// A fresh data folder for one benchmark, removed afterwards.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "melorix-bench-XXXXXX");
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// A run's services as the command line binds them, headless and deterministic.
struct Run {
    ScratchFolder folder;
    app::GameServices services;
    engine::Engine engine{1};
    app::GameServices::EngineBinding binding{engine};

    static app::ServiceOptions options(const ScratchFolder& folder) {
        app::ServiceOptions o;
        o.dataDir = folder.path;
        o.deterministic = true;
        return o;
    }
    Run() : services(options(folder)) {
        app::GameServices::installStartupHooks(engine);
        services.installAds(engine);
        engine.resources(std::make_shared<engine::Resources>(engine::assetsDirectory()));
    }
};

// Times each frame; sets the counters from the frames' times.
template <class Frame>
void timeFrames(benchmark::State& state, Frame&& frame) {
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
        return micros.empty() ? 0.0 : micros[static_cast<std::size_t>(q * (micros.size() - 1))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
}

void BM_EmptyLevelPeerFrame(benchmark::State& state) {
    Run run;
    run.engine.registerScene(50, "empty", [](engine::Engine&) {});
    run.engine.start(50);
    timeFrames(state, [&] { run.engine.step(); });
}
BENCHMARK(BM_EmptyLevelPeerFrame);

void BM_LevelFrameAutoplay(benchmark::State& state) {
    Run run;
    melorix::scenes::registerLevels(run.engine);
    run.engine.start(static_cast<int>(state.range(0)));
    app::Autoplay bot;
    const auto frame = [&] {
        run.engine.input().inject(bot.decide(run.engine));
        run.engine.step();
    };
    // Past the start dialog and the guide, into play.
    for (int i = 0; i < 600; ++i)
        frame();
    timeFrames(state, frame);
}
BENCHMARK(BM_LevelFrameAutoplay)->Arg(2)->Arg(9)->Iterations(20000);

}  // namespace
