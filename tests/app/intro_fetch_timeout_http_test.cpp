// A remote-configuration source that accepts the request and never answers: the fetch gives
// up by itself, the game goes on with the configuration it has (Failed), and the start-up scene
// still opens the menu. Both ways a run fetches: inline on the frame clock (headless) and on a
// worker thread (a window), whose completion crosses to the main thread (the ThreadSanitizer
// stage runs it too).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/game_services.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/resources.h"
#include "game/config/global_config.h"
#include "platform/remote_config.h"
#include "scenes/startup.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

namespace {

struct Way {
    const char* name;
    bool deterministic;
};

class StalledSourceThread : public ::testing::TestWithParam<Way> {};

TEST_P(StalledSourceThread, EndsInFailedAndTheMenuStillOpens) {
    diagtest::HttpServer server;
    testsupport::TempDir data;
    melorix::GlobalConfig::Reset();
    app::ServiceOptions options;
    options.dataDir = data.path();
    options.remoteConfig = server.url("/stall");
    options.deterministic = GetParam().deterministic;
    app::GameServices services(options);
    engine::Engine engine(2);
    const app::GameServices::EngineBinding binding(engine);
    app::GameServices::installStartupHooks(engine);
    services.installAds(engine);
    app::GameServices::fetchRemoteConfigOnStartup(engine);
    melorix::scenes::registerStartup(engine);
    int menuBuilds = 0;
    engine.registerScene(1, "menu", [&menuBuilds](engine::Engine&) { ++menuBuilds; });
    engine.resources(std::make_shared<engine::Resources>(engine::assetsDirectory()));
    engine.start(0);

    // Frames until the menu is there. The worker's give-up is the service's own; this limit
    // only ends a hang.
    const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (engine.activeSceneIndex() != 1 && std::chrono::steady_clock::now() < hang) {
        engine.step();
        if (!options.deterministic)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(menuBuilds, 1);
    const auto response = services.lastResponse();
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, platform::ConfigRequestStatus::Failed);
    EXPECT_FALSE(server.seen().empty()) << "the request never reached the server";
}

INSTANTIATE_TEST_SUITE_P(Fetch, StalledSourceThread,
                         ::testing::Values(Way{"Headless", true}, Way{"Window", false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
