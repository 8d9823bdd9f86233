// A run's services bind the desktop analytics sink, share sheet and probe settings.

#include "app/game_services.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/console.h"
#include "platform/services.h"
#include "support/temp_dir.h"

namespace {

// Builds the services over a temporary folder, then checks that platform::services() hands out
// this object's own social and share instances, and that an event logged after init leaves a file
// in that folder.
TEST(GameServicesSocialTest, ARunBindsTheDesktopSocialServicesInItsDataFolder) {
    engine::ConsoleCapture quiet;
    testsupport::TempDir dir;
    app::ServiceOptions options;
    options.dataDir = dir.path();
    options.probeUrl = "http://probe.test/";
    app::GameServices game(options);
    const auto bound = platform::services();
    EXPECT_EQ(bound->social, &game.social());
    EXPECT_EQ(bound->share, &game.shareSheet());
    ASSERT_NE(bound->web, nullptr);
    EXPECT_EQ(bound->web->probeUrl, "http://probe.test/");
    // The options give no timeout, so the default has to arrive beside the probe URL.
    EXPECT_EQ(bound->web->timeout, platform::WebRequestSettings::kDefaultTimeout);

    game.social().init({}, {});
    ASSERT_TRUE(game.social().isInitialized());
    game.social().logAppEvent("Restart", 1.0f, {});
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "analytics.jsonl"));
    EXPECT_EQ(game.shareSheet().sharesFolder(), dir.path() / "shares");
}

}  // namespace
