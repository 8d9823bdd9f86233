// The game-services offline setting: the flag or the environment turns every sign-in into a
// failure, and a headless run delivers the answer on the next frame.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "app/game_services.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/services/gp_manager.h"
#include "support/patience.h"
#include "support/temp_dir.h"

namespace {

// Sets or clears $MELORIX_GAMES_OFFLINE for a scope, restoring what was there.
class OfflineVariable {
  public:
    explicit OfflineVariable(const char* value) {
        // The old value is copied into a string before the variable changes, because setenv and
        // unsetenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(kName))
            previous_ = old;
        if (value != nullptr)
            setenv(kName, value, 1);
        else
            unsetenv(kName);
    }
    ~OfflineVariable() {
        // An empty previous_ means the variable was not set at all, so it is removed again.
        // Setting it to "" would leave a different environment behind.
        if (previous_)
            setenv(kName, previous_->c_str(), 1);
        else
            unsetenv(kName);
    }
    // A copy would run the restoring destructor a second time, possibly while the first object's
    // scope is still open.
    OfflineVariable(const OfflineVariable&) = delete;
    OfflineVariable& operator=(const OfflineVariable&) = delete;

  private:
    static constexpr const char* kName = "MELORIX_GAMES_OFFLINE";
    std::optional<std::string> previous_;
};

TEST(GamesOfflineSetting, TheFlagOrATrueVariableMeansOffline) {
    struct Case {
        bool flag;
        const char* variable;  // nullptr: not set
        bool offline;
    };
    // The flag is enough by itself, even beside "0". Without it the variable must spell a yes, in
    // upper or lower case; "2" and " 1" count as no, so numbers are not read as booleans and
    // spaces are not trimmed.
    const Case cases[] = {
        {false, nullptr, false}, {true, nullptr, true}, {true, "0", true},   {false, "1", true},
        {false, "TRUE", true},   {false, "yes", true},  {false, "On", true}, {false, "0", false},
        {false, "false", false}, {false, "", false},    {false, "2", false}, {false, " 1", false},
    };
    for (const Case& c : cases) {
        // Named so that it lives until the end of the pass; an unnamed temporary would restore the
        // environment before the setting is read.
        const OfflineVariable variable(c.variable);
        EXPECT_EQ(app::gamesOfflineSetting(c.flag), c.offline)
            << c.flag << " / " << (c.variable ? c.variable : "(unset)");
    }
}

TEST(GamesOfflineSetting, AnOfflineRunCannotSignInAndHearsSoOnTheNextFrame) {
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        testsupport::TempDir data;
        app::ServiceOptions options;
        options.dataDir = data.path();
        options.deterministic = true;
        options.gamesOffline = offline;
        engine::ConsoleCapture console;
        {
            // The inner scope ends the binding, the engine and the services, in that order, before
            // the log buffer is cleared below.
            app::GameServices services(options);
            engine::Engine e;
            const app::GameServices::EngineBinding bound(e);
            app::GameServices::installStartupHooks(e);
            e.registerScene(0, "empty", [](engine::Engine&) {});
            e.start(0);

            const auto file = data.path() / "games.sqlite3";
            EXPECT_FALSE(std::filesystem::exists(file));  // nothing used the services yet
            melorix::GPManager::AuthenticateUser(false);
            // The request itself must print no answer, neither success nor failure; only the step
            // that follows may deliver it.
            EXPECT_FALSE(console.contains("google-play-services:"));
            e.step();
            EXPECT_TRUE(console.contains(offline ? "google-play-services: UNABLE TO SIGN IN"
                                                 : "google-play-services: LOGGED"));
            EXPECT_EQ(melorix::GPManager::IsAuthenticated(), !offline);
            EXPECT_TRUE(std::filesystem::exists(file));
        }
        // The buffer is cleared through a static call and belongs to no object of this pass, so it
        // is emptied before the next pass or test.
        melorix::KelvoLogger::ClearBuffer();
    }
}

// A window run answers from a worker thread, as a phone's platform does; the answer still
// reaches the game on the main thread, in a frame.
TEST(GameServicesThread, AWindowRunHearsTheAnswerInAFrame) {
    testsupport::TempDir data;
    app::ServiceOptions options;
    options.dataDir = data.path();
    options.deterministic = false;
    engine::ConsoleCapture console;
    {
        app::GameServices services(options);
        engine::Engine e;
        const app::GameServices::EngineBinding bound(e);
        app::GameServices::installStartupHooks(e);
        e.registerScene(0, "empty", [](engine::Engine&) {});
        e.start(0);

        const auto mainThread = std::this_thread::get_id();
        // A default-constructed id stands for no thread, which lets the loop below read it as "no
        // answer yet".
        std::thread::id answeredOn;
        services.gameServices().initialize();
        services.gameServices().authenticate(
            [&answeredOn](bool) { answeredOn = std::this_thread::get_id(); });
        const auto giveUp = std::chrono::steady_clock::now() + testsupport::kPatience;
        // Stepping the engine lets the answer through, and the short sleep leaves time for the
        // worker. If patience runs out, answeredOn still names no thread and the comparison below
        // fails instead of the test hanging.
        while (answeredOn == std::thread::id() && std::chrono::steady_clock::now() < giveUp) {
            e.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(answeredOn, mainThread);
        EXPECT_TRUE(services.gameServices().isAuthenticated());
    }
    melorix::KelvoLogger::ClearBuffer();
}

}  // namespace
