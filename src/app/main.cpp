/*
 * Starts the program by handing the command line to the runner, together with a callback that
 * registers the game's scenes on the engine it is given, and their summaries and pictures by scene
 * number.
 */
#include "app/runner.h"
#include "scenes/drag_testbed.h"
#include "scenes/level.h"
#include "scenes/level_settings.h"
#include "scenes/menu.h"
#include "scenes/startup.h"

int main(int argc, char** argv) {
    // The game's scenes register here as they are built; the runner adds the engine's testbed.
    return app::runCommandLine(argc, argv, [](engine::Engine& engine, const app::RunOptions& run) {
        melorix::scenes::registerStartup(engine);
        melorix::scenes::registerMenu(engine, {.devMenu = run.devMenu});
        app::registerSceneSummary(melorix::scenes::kMenuScene, &melorix::scenes::menuSummary);
        melorix::scenes::registerLevels(engine);
        app::registerScenePictures(melorix::scenes::kMenuScene, {"backgrounds/sfondo"});
        for (int scene = melorix::scenes::kFirstLevelScene;
             scene <= melorix::scenes::kLastLevelScene; ++scene) {
            app::registerSceneSummary(scene, &melorix::scenes::levelSummary);
            // The lookup can give null: such a scene keeps its summary but names no picture.
            if (const auto* level = melorix::scenes::levelSettings(scene))
                app::registerScenePictures(scene, {std::string(level->background)});
        }
        melorix::scenes::registerDragTestbed(engine);
    });
}
