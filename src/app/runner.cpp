#include "app/runner.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/console.h"
#include "engine/paths.h"
#include "engine/preference_store.h"

namespace app {

std::string RunSummary::toJson() const {
    nlohmann::ordered_json j;
    j["scene"] = scene;
    j["frames"] = frames;
    j["time"] = time;
    j["objects"] = objects;
    return j.dump();
}

RunSummary runHeadless(engine::Engine& engine, const RunOptions& options) {
    engine.random().reseed(options.seed);
    if (engine.hasScene(options.scene))
        engine.start(options.scene);
    for (std::int64_t i = 0; i < options.frames && !engine.quitRequested(); ++i)
        engine.step();
    return {engine.activeSceneIndex(), engine.time().frameCount, engine.time().time,
            engine.objectCount()};
}

int runCommandLine(int argc, char** argv, const GameSetup& setup) {
    CLI::App cli{"Melorix, an arcade music game: turn the ring so every ball meets its colour.",
                 "melorix"};
    RunOptions options;
    std::string dataDir;
    cli.add_flag("--headless", options.headless,
                 "Run without a window or sound and print a JSON summary when done");
    cli.add_option("--scene", options.scene,
                   "Index of the scene to start (0 start-up, 1 menu, 2-9 levels)")
        ->check(CLI::Range(0, 9));
    cli.add_option("--frames", options.frames, "Frames to run headless, 1/60 s each")
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{100'000'000}));
    cli.add_option("--seed", options.seed,
                   "Seed of the random generator; the same seed gives the same run");
    cli.add_option("--data-dir", dataDir,
                   "Folder for saved progress (default: $MELORIX_DATA_DIR, else "
                   "$XDG_DATA_HOME/melorix, else ~/.local/share/melorix)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!dataDir.empty())
        options.dataDir = dataDir;

    engine::Engine engine(options.seed);
    setup(engine);
    if (!engine.hasScene(options.scene)) {
        if (engine.hasScene(0)) {
            engine::console::error("melorix: no scene with index " + std::to_string(options.scene));
            return 1;
        }
        engine::console::warning("melorix: no game scene is built yet; only the bare engine runs.");
        if (!options.headless) {
            engine::console::plain("Try: melorix --headless --frames 60");
            return 0;
        }
    }

    engine::PreferenceStore preferences(engine::dataDirectory(options.dataDir));
    const RunSummary summary = runHeadless(engine, options);
    std::printf("%s\n", summary.toJson().c_str());
    return 0;
}

}  // namespace app
