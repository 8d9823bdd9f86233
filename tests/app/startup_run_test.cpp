// How a run of the game starts: on the start-up scene, which opens the menu; and a run that
// opens on a level gets the services the start-up scene would have started (analytics, the
// leaderboard, the menu song's player).

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/console.h"
#include "game/audio/audio_manager.h"
#include "game/services/gpgs_ids.h"
#include "level_session.h"
#include "platform/local/local_games_store.h"
#include "scenes/startup.h"
#include "support/game_process.h"
#include "support/temp_dir.h"

namespace {

// The command line run in this process, with scene 0 and a stand-in menu that counts its
// builds; what it printed on standard output.
struct InProcessRun {
    int exitCode = -1;
    nlohmann::json summary;
};

int menuBuilds = 0;

InProcessRun runWithStandInMenu(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "melorix");
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    menuBuilds = 0;
    testing::internal::CaptureStdout();
    const int code = app::runCommandLine(static_cast<int>(argv.size()), argv.data(),
                                         [](engine::Engine& e, const app::RunOptions&) {
                                             melorix::scenes::registerStartup(e);
                                             e.registerScene(1, "menu", [](engine::Engine& en) {
                                                 ++menuBuilds;
                                                 en.create("menu");
                                             });
                                         });
    const std::string out = testing::internal::GetCapturedStdout();
    return {code, testsupport::summaryOf(out)};
}

TEST(StartupRun, AHeadlessRunStartsAtTheIntroAndReachesTheMenuOnce) {
    testsupport::TempDir data;
    const auto run =
        runWithStandInMenu({"--headless", "--frames", "400", "--data-dir", data.path().string()});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.summary["scene"], 1) << run.summary.dump();
    EXPECT_EQ(menuBuilds, 1);
}

TEST(StartupRun, TheIntroHoldsUntilItsAnimationEnds) {
    testsupport::TempDir data;
    // The remote answer comes on frame 1; the animation lasts 2.5 s (150 frames).
    const auto run =
        runWithStandInMenu({"--headless", "--frames", "120", "--data-dir", data.path().string()});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.summary["scene"], 0) << run.summary.dump();
    EXPECT_EQ(run.summary["remoteConfigStatus"], 2) << run.summary.dump();
    EXPECT_EQ(menuBuilds, 0);
}

// The bot takes the player's road too: from the intro through the menu into a level.
TEST(StartupRun, TheFirstSceneIsTheIntroUnlessAnotherIsNamed) {
    struct Case {
        const char* arguments;
        int scene;
    };
    for (const Case& c :
         {Case{"--headless --frames 3", 0}, Case{"--headless --autoplay --frames 3", 0},
          Case{"--headless --autoplay --frames 1200", 2},
          Case{"--headless --autoplay-reaction 300 --frames 3", 0},
          Case{"--headless --scene 5 --frames 3", 5}}) {
        testsupport::TempDir data;
        const std::string env = "env " + testsupport::gameEnvironment(data.path(), false);
        const auto result = testsupport::run(env + " " MELORIX_BINARY " " + c.arguments, false);
        ASSERT_EQ(result.exitCode, 0) << c.arguments << "\n" << result.out;
        EXPECT_EQ(testsupport::summaryOf(result.out)["scene"], c.scene) << c.arguments;
    }
}

// --- a run that opens on a level ---------------------------------------------------------------

std::vector<nlohmann::json> analytics(const std::filesystem::path& data) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(data / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

bool hasEvent(const std::vector<nlohmann::json>& lines, const std::string& name,
              const std::string& adType = "") {
    for (const auto& line : lines) {
        if (line.value("name", "") != name)
            continue;
        if (adType.empty() || line["parameters"].value("ad_type", "") == adType)
            return true;
    }
    return false;
}

TEST(StartupRun, ALevelRunWritesAnalyticsAndItsBestScoreReachesTheLeaderboard) {
    testsupport::TempDir data;
    const std::string env = "env " + testsupport::gameEnvironment(data.path(), false);
    // A slow player: it misses within a few steps, and the bot restarts each lost run.
    const auto result =
        testsupport::run(env + " " MELORIX_BINARY
                               " --headless --scene 2 --seed 4 --autoplay-reaction 900 --frames "
                               "9000",
                         false);
    ASSERT_EQ(result.exitCode, 0) << result.out;
    const auto summary = testsupport::summaryOf(result.out);
    ASSERT_GE(summary["runs"].size(), 2u) << summary.dump();

    const auto lines = analytics(data.path());
    ASSERT_FALSE(lines.empty()) << "no analytics.jsonl";
    EXPECT_EQ(lines.front().value("kind", ""), "activation");
    EXPECT_TRUE(hasEvent(lines, "Restart"));
    EXPECT_TRUE(hasEvent(lines, "AdImpression", "interstitial"));
    EXPECT_TRUE(hasEvent(lines, "AdImpression", "banner"));

    const platform::local::LocalGamesStore store(data.path());
    const auto top = store.topScores(melorix::GPGSIds::leaderboard_zunker);
    ASSERT_FALSE(top.empty()) << "no score reached the leaderboard";
    EXPECT_EQ(top.front().score, summary["bestScore"].get<std::int64_t>());
}

TEST(StartupRun, ALevelStartedDirectlyHasTheMenuSongsPlayerForItsMenuButton) {
    levelsession::Session session(2, 5);
    engine::Object* music = session.engine.find("back_ground_music");
    ASSERT_NE(music, nullptr);
    EXPECT_NE(music->get<melorix::BackgroundMusic>(), nullptr);
    EXPECT_TRUE(music->keptAcrossLoads());
    ASSERT_TRUE(session.playUntil([&] { return session.gm() != nullptr; }, 5));

    const engine::ConsoleCapture console;
    session.gm()->goToMenu();
    EXPECT_FALSE(console.contains("back_ground_music is not set"));
}

}  // namespace
