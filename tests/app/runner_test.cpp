// The headless runner and the command line.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/runner.h"
#include "support/temp_dir.h"

namespace {

struct Spinner : engine::Component {
    void onFrame() override { object().localRotation(object().localRotation() + 1.0f); }
};

TEST(Runner, RunsARegisteredSceneAndSummarisesIt) {
    engine::Engine e;
    e.registerScene(3, "test level", [](engine::Engine& en) {
        engine::Object& ring = en.create("ring");
        ring.add<Spinner>();
        for (int i = 0; i < 4; ++i)
            en.create("segment", &ring);
    });
    const auto summary = app::runHeadless(
        e, {.headless = true, .scene = 3, .frames = 120, .seed = 5, .dataDir = {}});
    const auto json = nlohmann::json::parse(summary.toJson());
    EXPECT_EQ(json["scene"], 3);
    EXPECT_EQ(json["frames"], 120);
    EXPECT_NEAR(json["time"].get<double>(), 2.0, 1e-4);
    EXPECT_EQ(json["objects"], 5);
    EXPECT_NEAR(e.find("ring")->localRotation(), 120.0f, 1e-3f);
}

struct CommandResult {
    int exitCode;
    std::string out;
};

CommandResult run(const std::string& arguments) {
    const std::string command = std::string(MELORIX_BINARY) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        out += buffer.data();
    const int status = pclose(pipe);
    return {WEXITSTATUS(status), out};
}

TEST(CommandLine, HeadlessRunPrintsOneJsonLine) {
    testsupport::TempDir data;
    const auto r = run("--headless --frames 30 --seed 3 --data-dir " + data.path().string());
    ASSERT_EQ(r.exitCode, 0);
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["frames"], 30);
    EXPECT_TRUE(std::filesystem::exists(data.path() / "prefs.sqlite3"));
}

TEST(CommandLine, BadOptionsExitWithTwo) {
    for (const char* args : {"--frames -1", "--frames many", "--scene 12", "--no-such-option"}) {
        EXPECT_EQ(run(args).exitCode, 2) << args;
    }
    const auto help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--headless", "--scene", "--frames", "--seed", "--data-dir"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
