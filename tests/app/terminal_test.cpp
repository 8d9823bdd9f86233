// What the terminal shows: standard output carries a run's summary alone; standard error the
// warnings and errors, and every log line only when asked for (-v/--verbose, MELORIX_LOG=debug).
// A console capture gets every line whatever the terminal shows.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/console.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

struct Streams {
    int exitCode = -1;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// Runs `ENVIRONMENT melorix ARGS` and keeps its two streams apart.
Streams melorix(const testsupport::TempDir& dir, const std::string& environment,
                const std::string& args) {
    const auto errFile = dir.path() / "stderr.txt";
    const std::string command =
        "env " + environment + " " + MELORIX_BINARY + " " + args + " 2>" + errFile.string();
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        out += buffer.data();
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::linesOf(out),
            testsupport::linesOf(testsupport::readBytes(errFile))};
}

bool warningOrError(const std::string& line) {
    return line.starts_with("warning: ") || line.starts_with("error: ");
}

// A level played by the bot logs several debug lines per ball; a player sees none of them
// unless asked for.
TEST(Terminal, ShowsWarningsAndErrorsAndEveryLineOnlyWhenAskedFor) {
    struct Case {
        const char* environment;
        const char* flags;
        bool everyLine;
    };
    const Case cases[] = {
        {"", "", false},
        {"", "-v", true},
        {"", "--verbose", true},
        {"MELORIX_LOG=debug", "", true},
        {"MELORIX_LOG=DEBUG", "", true},
        {"MELORIX_LOG=warning", "", false},
        {"MELORIX_LOG=", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.environment) + " " + c.flags);
        testsupport::TempDir dir;
        const Streams run = melorix(dir, std::string("-u MELORIX_LOG ") + c.environment,
                                    std::string("--headless --scene 2 --autoplay --frames 600 ") +
                                        c.flags + " --data-dir " + (dir.path() / "data").string());
        ASSERT_EQ(run.exitCode, 0);
        ASSERT_EQ(run.out.size(), 1u) << "the summary alone";
        EXPECT_TRUE(nlohmann::json::parse(run.out[0]).is_object());
        std::size_t debugLines = 0;
        for (const auto& line : run.err)
            debugLines += warningOrError(line) ? 0 : 1;
        if (c.everyLine) {
            EXPECT_GT(debugLines, 50u) << "the balls' debug lines";
        } else {
            EXPECT_EQ(debugLines, 0u);
            EXPECT_LT(run.err.size(), 20u);
        }
    }
}

TEST(Terminal, AnUnknownLogSettingIsNamedOnceAndTheTerminalStaysQuiet) {
    testsupport::TempDir dir;
    const Streams run =
        melorix(dir, "MELORIX_LOG=loud",
                "--headless --testbed --frames 60 --data-dir " + (dir.path() / "data").string());
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.out.size(), 1u);
    std::size_t named = 0;
    for (const auto& line : run.err) {
        EXPECT_TRUE(warningOrError(line)) << line;
        named += line == "warning: melorix: MELORIX_LOG=loud is neither debug (every line) nor "
                         "warning (warnings and errors only, the default); only warnings and "
                         "errors show"
                     ? 1
                     : 0;
    }
    EXPECT_EQ(named, 1u);
}

// The terminal's choice is the terminal's: a capture, as the tests use, gets every channel.
TEST(Terminal, ACaptureGetsEveryLineWhateverTheTerminalShows) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        engine::console::showDebugLines(shown);
        engine::ConsoleCapture capture;
        engine::console::plain("a debug line");
        engine::console::warning("a warning");
        engine::console::error("an error");
        const auto lines = capture.lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].channel, engine::Channel::Plain);
        EXPECT_EQ(lines[0].text, "a debug line");
    }
    engine::console::showDebugLines(false);
}

}  // namespace
