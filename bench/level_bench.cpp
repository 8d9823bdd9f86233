// One frame of a level scene, headless, with the autoplay bot at the controls (reading the
// scene, planning and pressing are part of the frame), beside a frame of an empty scene. Every
// frame is timed on its own: "median_us" and "p99_us" are the frames' median and 99th
// percentile, since a level's frames are uneven (step changes, dialogs, spawns).
//
// BM_LevelFrameExtraBalls is the Rock frame with N more balls in flight above the ring (kept
// there, so that they never end the run): its frames beside those of N = 0 give the cost of a
// ball, the counter "per_ball_us" the median frame's growth per ball over N = 0 in this run.
//
// BM_KeyToTurnFrames measures the input latency in frames: in a level the bot plays, a Right key
// is pressed whenever the ring is at rest and may turn, and the frames are counted from the
// frame that reads the key to the first frame whose ring angle moved ("max_frames" and
// "mean_frames"; 1 means the ring turns in the frame that reads the key). A press the run no longer
// takes (it ended or changed step meanwhile) counts as "refused", not as a delay.
//
// BM_LevelPhysicsAutoplay is the level frame's physics peer: the same level and bot, with only
// the solving part of the frame's physics steps timed (carrying the ring's and balls' bodies,
// Box2D's step; not the trigger-enter callbacks, which are game code). A level frame costs
// roughly an empty frame plus this, plus the game's own work.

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
#include "app/run_recorder.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "game/gameplay/ball_creter.h"

#include "game/gameplay/main_ring_controler.h"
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

// Sets the counters from the frames' times.
void setCounters(benchmark::State& state, std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
        return micros.empty() ? 0.0 : micros[static_cast<std::size_t>(q * (micros.size() - 1))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
}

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
    setCounters(state, micros);
}

void BM_EmptyLevelPeerFrame(benchmark::State& state) {
    Run run;
    run.engine.registerScene(50, "empty", [](engine::Engine&) {});
    run.engine.start(50);
    timeFrames(state, [&] { run.engine.step(); });
}
BENCHMARK(BM_EmptyLevelPeerFrame);

// A level with the bot at its controls, played past the start dialog and the guide.
struct LevelRun {
    Run run;
    app::Autoplay bot;

    explicit LevelRun(int scene) {
        melorix::scenes::registerLevels(run.engine);
        run.engine.start(scene);
        for (int i = 0; i < 600; ++i)
            frame();
    }
    void frame() {
        run.engine.input().inject(bot.decide(run.engine));
        run.engine.step();
    }
};

void BM_LevelFrameAutoplay(benchmark::State& state) {
    LevelRun level(static_cast<int>(state.range(0)));
    timeFrames(state, [&] { level.frame(); });
}
BENCHMARK(BM_LevelFrameAutoplay)->Arg(2)->Arg(9)->Iterations(20000);

// Keeps `count` extra balls from the level's spawner falling between its height and the ring's
// top: a ball that falls below the band starts again at the top, and one that went (a step
// change fades the balls out) is replaced.
class ExtraBalls {
  public:
    ExtraBalls(engine::Engine& e, int count) : engine_(e), balls_(static_cast<std::size_t>(count)) {
        engine::Object* spawner = e.find("ball_creater");
        spawner_ = spawner != nullptr ? spawner->get<melorix::BallCreter>() : nullptr;
    }
    void keepInFlight() {
        if (spawner_ == nullptr)
            return;
        for (std::size_t i = 0; i < balls_.size(); ++i) {
            engine::Object* ball = balls_[i].get();
            const float x = -1.2f + 0.6f * static_cast<float>(i % 5);
            if (ball == nullptr || ball->destroyRequested()) {
                ball =
                    &engine_.instantiate(spawner_->ball_template, {x, kTop}, &spawner_->object());
                balls_[i] = engine::ObjectRef(ball);
            } else if (ball->worldPosition().y < kBottom) {
                ball->worldPosition({x, kTop});
            }
        }
    }

  private:
    static constexpr float kTop = 4.3f;
    static constexpr float kBottom = 2.6f;
    engine::Engine& engine_;
    melorix::BallCreter* spawner_ = nullptr;
    std::vector<engine::ObjectRef> balls_;
};

double medianFrameMicros(LevelRun& level, ExtraBalls& extra, int frames) {
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        extra.keepInFlight();
        level.frame();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(micros.begin(), micros.end());
    return micros[micros.size() / 2];
}

void BM_LevelFrameExtraBalls(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // The peer: the same level with none, in this run.
    LevelRun bare(2);
    ExtraBalls none(bare.run.engine, 0);
    const double peer = medianFrameMicros(bare, none, 2000);

    LevelRun level(2);
    ExtraBalls extra(level.run.engine, count);
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        extra.keepInFlight();
        level.frame();
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    setCounters(state, micros);
    state.counters["peer_median_us"] = peer;
    if (count > 0)
        state.counters["per_ball_us"] = (state.counters["median_us"] - peer) / count;
}
BENCHMARK(BM_LevelFrameExtraBalls)->Arg(0)->Arg(10)->Arg(40)->Iterations(5000);

void BM_KeyToTurnFrames(benchmark::State& state) {
    LevelRun level(static_cast<int>(state.range(0)));
    engine::Engine& e = level.run.engine;
    const auto ready = [&]() -> melorix::MainRing_Controler* {
        auto* ring = e.findObjectOfType<melorix::MainRing_Controler>();
        if (ring == nullptr || !ring->can_tuch_to_rotate)
            return nullptr;
        const auto* animator = ring->object().get<engine::Animator>();
        return animator != nullptr && animator->currentState() == "Idle" ? ring : nullptr;
    };
    constexpr int kPatience = 60 * 60;  // frames of bot play to find the ring at rest
    constexpr int kGiveUp = 60;         // frames after the key with no turn: not turning at all
    int worst = 0;
    long long total = 0;
    long long presses = 0;
    long long refused = 0;
    for (auto _ : state) {
        state.PauseTiming();
        melorix::MainRing_Controler* ring = nullptr;
        for (int i = 0; i < kPatience && (ring = ready()) == nullptr; ++i)
            level.frame();
        state.ResumeTiming();
        if (ring == nullptr) {
            state.SkipWithError("the ring never came to rest where it may turn");
            break;
        }
        const float before = ring->object().localRotation();
        engine::FrameInput key;
        key.keysDown = {engine::Key::Right};
        key.keysHeld = {engine::Key::Right};
        e.input().inject(key);
        int frames = 0;
        while (frames < kGiveUp) {
            e.step();
            ++frames;
            if (ring->object().localRotation() != before)
                break;
        }
        if (frames >= kGiveUp && !ring->can_tuch_to_rotate) {
            ++refused;  // the run stopped taking turns meanwhile (a loss, a step change)
            continue;
        }
        worst = std::max(worst, frames);
        total += frames;
        ++presses;
    }
    state.counters["max_frames"] = worst;
    state.counters["refused"] = static_cast<double>(refused);
    state.counters["mean_frames"] =
        presses > 0 ? static_cast<double>(total) / static_cast<double>(presses) : 0.0;
}
BENCHMARK(BM_KeyToTurnFrames)->Arg(2)->Arg(9)->Iterations(200);

void BM_LevelPhysicsAutoplay(benchmark::State& state) {
    LevelRun level(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    Clock::time_point began;
    double frameMicros = 0.0;
    level.run.engine.physics().solveProbe([&](bool begin) {
        const auto now = Clock::now();
        if (begin)
            began = now;
        else
            frameMicros += std::chrono::duration<double, std::micro>(now - began).count();
    });
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        frameMicros = 0.0;
        level.frame();
        micros.push_back(frameMicros);
    }
    level.run.engine.physics().solveProbe({});
    setCounters(state, micros);
}
BENCHMARK(BM_LevelPhysicsAutoplay)->Arg(2)->Arg(9)->Iterations(20000);

// The bot's look at which dialog is up, once a frame, with a level's trigger log of the given
// length (one "add score" per point): reading the whole log afresh against reading only what
// is new since the last look.
std::vector<std::string> scoredLog(std::int64_t points) {
    std::vector<std::string> log = {"view start", "hiden start"};
    log.resize(log.size() + static_cast<std::size_t>(points), "add score");
    return log;
}

void BM_BotDialogLookRescan(benchmark::State& state) {
    const auto log = scoredLog(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(app::shownDialog(log));
}
BENCHMARK(BM_BotDialogLookRescan)->Arg(50)->Arg(500);

void BM_BotDialogLookWatch(benchmark::State& state) {
    const auto log = scoredLog(state.range(0));
    app::DialogWatch watch;
    for (auto _ : state)
        benchmark::DoNotOptimize(watch.shown(log, 1).size());
}
BENCHMARK(BM_BotDialogLookWatch)->Arg(50)->Arg(500);

}  // namespace
