// The desktop smoke test: the real game binary opens its window under Xvfb with dummy audio,
// runs the testbed, clicks its buttons through the mouse-event path and saves a screenshot.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct CommandResult {
    int exitCode;
    std::string out;  // stdout and stderr
};

CommandResult run(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        out += buffer.data();
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The environment of a sanitized game run against an X server: dummy audio, this folder's
// leak suppressions, and Mesa's software GL driver kept loaded until exit (SDL unloads it at
// shutdown, and LeakSanitizer would then take the driver's live memory for leaks).
std::string gameEnvironment(const fs::path& data) {
    std::string env =
        "SDL_AUDIODRIVER=dummy MELORIX_DATA_DIR=" + data.string() +
        " MELORIX_CACHE_DIR=" + (data / "cache").string() +
        " LSAN_OPTIONS=suppressions=" + (fs::path(__FILE__).parent_path() / "lsan.supp").string();
    for (const char* driver :
         {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"}) {
        if (fs::exists(driver)) {
            env += std::string(" LD_PRELOAD=") + driver + " ASAN_OPTIONS=verify_asan_link_order=0";
            break;
        }
    }
    return env;
}

// The last line of the output that parses as a JSON object.
nlohmann::json summaryOf(const std::string& out) {
    nlohmann::json found;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find('\n', start);
        const std::string line = out.substr(start, end - start);
        if (line.starts_with("{")) {
            if (auto j = nlohmann::json::parse(line, nullptr, false); !j.is_discarded())
                found = j;
        }
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return found;
}

bool haveXvfb() {
    return run("command -v xvfb-run >/dev/null").exitCode == 0;
}

TEST(DesktopSmoke, TestbedWindowTakesClicksAndSavesItsScreen) {
    if (!haveXvfb())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const fs::path shot = dir.path() / "testbed.png";
    // The disabled button is clicked too: it must swallow its click.
    const auto r = run("env " + gameEnvironment(dir.path()) +
                       " xvfb-run -a -s '-screen 0 1024x1024x24' " + MELORIX_BINARY +
                       " --testbed --frames 120 --click-button DisabledButton@40"
                       " --click-button ClickButton@100 --screenshot " +
                       shot.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const nlohmann::json summary = summaryOf(r.out);
    ASSERT_TRUE(summary.is_object()) << r.out;
    EXPECT_EQ(summary["frames"], 120);
    EXPECT_EQ(summary["clicks"], 1) << "only the interactable button counts";
    EXPECT_GE(summary["contacts"].get<int>(), 1) << "the falling bodies meet the sensor";
    EXPECT_GE(summary["animationEvents"].get<int>(), 2) << "events at 0 s and 1 s";

    ASSERT_EQ(SDL_Init(0), 0);
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 540);
    EXPECT_EQ(picture->h, 960);
    std::set<Uint32> colours;
    for (int y = 0; y < picture->h; y += 3) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w; x += 3)
            colours.insert(row[x]);
    }
    SDL_FreeSurface(picture);
    SDL_Quit();
    EXPECT_GT(colours.size(), 1u) << "the screenshot is of one colour";
}

// A click scripted for a frame lands in that frame, in a window as headless: so one scripted
// for the last frame still counts.
TEST(DesktopSmoke, AClickScriptedForTheLastFrameCounts) {
    if (!haveXvfb())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    struct Case {
        const char* mode;
        std::string launcher;
        const char* flags;
    };
    const Case cases[] = {
        {"window", "xvfb-run -a -s '-screen 0 1024x1024x24' ", ""},
        {"headless", "", " --headless"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto r =
            run("env " + gameEnvironment(dir.path()) + " " + c.launcher + MELORIX_BINARY + c.flags +
                " --testbed --frames 100 --click-button ClickButton@100");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        const nlohmann::json summary = summaryOf(r.out);
        ASSERT_TRUE(summary.is_object()) << r.out;
        EXPECT_EQ(summary["frames"], 100);
        EXPECT_EQ(summary["clicks"], 1) << r.out;
    }
}

// A click scripted for a button that is not there ends a window run with status 2 as well.
TEST(DesktopSmoke, AScriptedClickWithNoButtonToClickExitsWithTwo) {
    if (!haveXvfb())
        GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const auto r =
        run("env " + gameEnvironment(dir.path()) + " xvfb-run -a -s '-screen 0 1024x1024x24' " +
            MELORIX_BINARY + " --testbed --frames 30 --click-button Nope@5");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("melorix: --click-button Nope@5: no button named Nope in frame 5"),
              std::string::npos)
        << r.out;
}

// Without a display an explicit window run fails clearly; a bare start falls back to headless.
TEST(DesktopSmoke, MissingDisplayIsExplained) {
    testsupport::TempDir dir;
    struct Case {
        const char* args;
        int exitCode;
        std::vector<const char*> says;
    };
    const Case cases[] = {
        {" --testbed --frames 5", 1, {"--headless", "xvfb-run"}},
        {"", 0, {"headless", "xvfb-run"}},
    };
    for (const Case& c : cases) {
        const auto r = run("env -u DISPLAY -u WAYLAND_DISPLAY " + gameEnvironment(dir.path()) +
                           " " + MELORIX_BINARY + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.out;
        for (const char* fragment : c.says)
            EXPECT_NE(r.out.find(fragment), std::string::npos) << c.args << ": " << fragment;
    }
}

}  // namespace
