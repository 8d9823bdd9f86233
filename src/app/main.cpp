#include "app/runner.h"

int main(int argc, char** argv) {
    // The game's scenes register here as they are built; the runner adds the engine's testbed.
    return app::runCommandLine(argc, argv, [](engine::Engine&) {});
}
