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

// Standard output only, unless `withErrors`: then standard error too.
CommandResult run(const std::string& arguments, bool withErrors = false) {
    const std::string command =
        std::string(MELORIX_BINARY) + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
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

TEST(CommandLine, ANumberOptionSaysWhatIsWrongWithItsValue) {
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"--frames abc", "--frames: abc is not a whole number"},
        {"--frames 1.5", "--frames: 1.5 is not a whole number"},
        {"--frames 12abc", "--frames: 12abc is not a whole number"},
        {"--frames -1", "--frames: Value -1 not in range 0 to 100000000"},
        {"--scene x", "--scene: x is not a whole number"},
        {"--scene 12", "--scene: Value 12 not in range 0 to 9"},
        {"--seed -1", "--seed: -1 is not a whole number of 0 or more"},
        {"--seed 99999999999999999999",
         "--seed: 99999999999999999999 is more than "
         "18446744073709551615"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = run(c.args, true);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    testsupport::TempDir data;
    const auto signedNumber =
        run("--headless --frames +7 --seed +3 --data-dir " + data.path().string());
    ASSERT_EQ(signedNumber.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(signedNumber.out)["frames"], 7);
}

TEST(CommandLine, AScriptedClickWithNoButtonToClickExitsWithTwo) {
    testsupport::TempDir data;
    const auto r = run(
        "--headless --testbed --frames 30 --click-button Nope@5 --data-dir " + data.path().string(),
        true);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("melorix: --click-button Nope@5: no button named Nope in frame 5"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("{\"scene\""), std::string::npos) << "no summary of a broken run";
}

}  // namespace
