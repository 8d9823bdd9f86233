// The desktop smoke test: the real game binary opens its window on the window tests' shared
// Xvfb (support/x_display.h) with dummy audio, runs the testbed, clicks its buttons through the
// mouse-event path and saves a screenshot.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "support/game_process.h"
#include "support/pictures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::colourCount;
using testsupport::gameEnvironment;
using testsupport::haveXvfb;
using testsupport::loadPicture;
using testsupport::Picture;
using testsupport::PictureReader;
using testsupport::pixelAt;
using testsupport::run;
using testsupport::summaryOf;

TEST(DesktopSmoke, TestbedWindowTakesClicksAndSavesItsScreen) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const fs::path shot = dir.path() / "testbed.png";
    // The disabled button is clicked too: it must swallow its click.
    const auto r = run("env " + gameEnvironment(dir.path()) + " " + MELORIX_BINARY +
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

// The window build is heard: SDL's file-writing audio driver records what the mixer plays, and
// the testbed's generated music loop is there from its first frames.
TEST(DesktopSmoke, TheWindowBuildPlaysItsGeneratedMusic) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const fs::path recording = dir.path() / "audio.raw";
    const auto r = run("env " + gameEnvironment(dir.path()) +
                       " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + recording.string() + " " +
                       MELORIX_BINARY + " --testbed --frames 150");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::ifstream in(recording, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The mixer's own format: 32-bit float stereo, 8 bytes a frame.
    ASSERT_GT(bytes.size(), 88200u) << "less than a quarter of a second was recorded";
    // The loudest sample tells silence from sound.
    float loudest = 0.0f;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        float sample = 0.0f;
        std::memcpy(&sample, bytes.data() + i, sizeof sample);
        loudest = std::max(loudest, std::abs(sample));
    }
    EXPECT_GT(loudest, 0.03f) << "the recording is silent";
}

// A click scripted for a frame lands in that frame, in a window as headless: so one scripted
// for the last frame still counts.
TEST(DesktopSmoke, AClickScriptedForTheLastFrameCounts) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    struct Case {
        const char* mode;
        const char* flags;
    };
    const Case cases[] = {
        {"window", ""},
        {"headless", " --headless"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto r = run("env " + gameEnvironment(dir.path()) + " " + MELORIX_BINARY + c.flags +
                           " --testbed --frames 100 --click-button ClickButton@100");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        const nlohmann::json summary = summaryOf(r.out);
        ASSERT_TRUE(summary.is_object()) << r.out;
        EXPECT_EQ(summary["frames"], 100);
        EXPECT_EQ(summary["clicks"], 1) << r.out;
    }
}

// A window launched without --seed draws with a fresh seed each time (so a level's first track
// is not the same one at every launch) and logs it to be repeated; a given seed, or a headless
// run, keeps its own and logs none.
TEST(DesktopSmoke, EachWindowLaunchWithoutASeedDrawsAFreshOne) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const auto seedOf = [&](const std::string& flags) {
        const auto r = run("env " + gameEnvironment(dir.path()) + " " + MELORIX_BINARY +
                           " -v --testbed --frames 2" + flags);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        const std::string tag = "melorix: seed ";
        const std::size_t at = r.out.find(tag);
        return at == std::string::npos
                   ? std::string()
                   : r.out.substr(at + tag.size(), r.out.find('\n', at) - at - tag.size());
    };
    const std::string first = seedOf("");
    const std::string second = seedOf("");
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(seedOf(" --seed 7"), "");
    EXPECT_EQ(seedOf(" --headless"), "");
}

// A click scripted for a button that is not there ends a window run with status 2 as well.
TEST(DesktopSmoke, AScriptedClickWithNoButtonToClickExitsWithTwo) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const auto r = run("env " + gameEnvironment(dir.path()) + " " + MELORIX_BINARY +
                       " --testbed --frames 30 --click-button Nope@5");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("melorix: --click-button Nope@5: no button named Nope in frame 5"),
              std::string::npos)
        << r.out;
}

// A click scripted for after the window's last frame is never delivered: status 2, as headless.
TEST(DesktopSmoke, AScriptedClickAfterTheLastFrameExitsWithTwo) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const auto r = run("env " + gameEnvironment(dir.path()) + " " + MELORIX_BINARY +
                       " --testbed --frames 30 --click-button ClickButton@31");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("melorix: --click-button ClickButton@31: the run ended at frame 30, "
                         "before frame 31"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("{\"scene\""), std::string::npos) << "no summary of a broken run";
}

// A window run prints its summary alone on standard output, however much the level logs: the
// log lines go to standard error.
TEST(DesktopSmoke, AWindowRunPrintsItsSummaryAloneOnStandardOutput) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const std::string command = "env " + gameEnvironment(dir.path()) + " " + MELORIX_BINARY +
                                " --scene 2 --autoplay --frames 240 -v";
    const auto r = run(command, false);
    ASSERT_EQ(r.exitCode, 0) << run(command).out;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line:\n" << r.out;
    const auto summary = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << r.out;
    EXPECT_EQ(summary["frames"], 240);
}

// Without a display an explicit window run fails clearly; a bare start falls back to headless.
// The game's own line comes first: nothing SDL or the Wayland library would say before it.
TEST(DesktopSmoke, MissingDisplayIsExplained) {
    testsupport::TempDir dir;
    struct Case {
        const char* args;
        int exitCode;
        std::vector<const char*> says;
        const char* firstLine;
    };
    const Case cases[] = {
        {" --testbed --frames 5", 1, {"--headless", "xvfb-run"}, "error: melorix: "},
        {"", 0, {"headless", "xvfb-run"}, "warning: melorix: no display"},
    };
    for (const Case& c : cases) {
        const auto r = run("env -u XDG_RUNTIME_DIR " + gameEnvironment(dir.path(), false) + " " +
                           MELORIX_BINARY + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.out;
        for (const char* fragment : c.says)
            EXPECT_NE(r.out.find(fragment), std::string::npos) << c.args << ": " << fragment;
        EXPECT_TRUE(r.out.starts_with(c.firstLine)) << c.args << "\n" << r.out;
        EXPECT_EQ(r.out.find("XDG_RUNTIME_DIR"), std::string::npos) << c.args << "\n" << r.out;
    }
}

// --- pictures of headless runs -----------------------------------------------------------------

// With no display at all a headless run saves its last frame at the window's size, and the
// picture changes nothing of the run: the summary is the same bytes with or without it. A
// relative file name counts from the working folder, as for a window.
TEST(HeadlessScreenshot, SavesTheLastFrameWithNoDisplayAndTheSameSummary) {
    testsupport::TempDir dir;
    const std::string run120 = "env " + gameEnvironment(dir.path(), false) + " " + MELORIX_BINARY +
                               " --headless --testbed --frames 120 --seed 4";
    const auto plain = run(run120, false);
    ASSERT_EQ(plain.exitCode, 0) << plain.out;
    struct Case {
        const char* name;
        std::string option;
        fs::path written;
    };
    const Case cases[] = {
        {"absolute", (dir.path() / "shots" / "headless.png").string(),
         dir.path() / "shots" / "headless.png"},
        {"relative", "more/relative.png", dir.path() / "more" / "relative.png"},
    };
    const PictureReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shot =
            run("cd " + dir.path().string() + " && " + run120 + " --screenshot " + c.option, false);
        ASSERT_EQ(shot.exitCode, 0) << run(run120 + " --screenshot " + c.option).out;
        EXPECT_EQ(shot.out, plain.out) << "the picture changed the run";
        const Picture picture = loadPicture(c.written);
        ASSERT_NE(picture, nullptr) << IMG_GetError();
        EXPECT_EQ(picture->w, 540);
        EXPECT_EQ(picture->h, 960);
        EXPECT_GT(colourCount(*picture), 10u) << "the picture is (nearly) of one colour";
    }
}

// A picture that cannot be written fails the run, as in a window, and says where it went wrong.
TEST(HeadlessScreenshot, AnUnwritablePictureExitsWithOne) {
    testsupport::TempDir dir;
    std::ofstream(dir.path() / "file") << "not a folder";
    const auto r = run("env " + gameEnvironment(dir.path(), false) + " " + MELORIX_BINARY +
                       " --headless --testbed --frames 5 --screenshot " +
                       (dir.path() / "file" / "shot.png").string());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("the screenshot could not be saved to"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("{\"scene\""), std::string::npos) << "no summary of a failed run";
}

// The headless picture of a run is the window's picture of the same run: same size, and the
// software renderer's pixels match the window renderer's but for edge smoothing.
TEST(HeadlessScreenshot, MatchesTheWindowsPictureOfTheSameRun) {
    if (!haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const std::string args = " --testbed --frames 120 --seed 4 --click-button ClickButton@100";
    const fs::path windowShot = dir.path() / "window.png";
    const fs::path headlessShot = dir.path() / "headless.png";
    const auto window = run("env " + gameEnvironment(dir.path()) + " " + MELORIX_BINARY + args +
                            " --screenshot " + windowShot.string());
    ASSERT_EQ(window.exitCode, 0) << window.out;
    const auto headless = run("env " + gameEnvironment(dir.path(), false) + " " + MELORIX_BINARY +
                              " --headless" + args + " --screenshot " + headlessShot.string());
    ASSERT_EQ(headless.exitCode, 0) << headless.out;
    // In a window the configuration's answer comes from a worker thread, so the frame it lands
    // in is the machine's timing; the run itself must be the same.
    nlohmann::json headlessSummary = summaryOf(headless.out);
    nlohmann::json windowSummary = summaryOf(window.out);
    ASSERT_TRUE(headlessSummary.is_object() && windowSummary.is_object()) << window.out;
    EXPECT_TRUE(windowSummary.contains("remoteConfigFrame")) << window.out;
    headlessSummary.erase("remoteConfigFrame");
    windowSummary.erase("remoteConfigFrame");
    EXPECT_EQ(headlessSummary, windowSummary) << "the two runs differ";

    const PictureReader reader;
    const Picture a = loadPicture(windowShot);
    const Picture b = loadPicture(headlessShot);
    ASSERT_NE(a, nullptr) << IMG_GetError();
    ASSERT_NE(b, nullptr) << IMG_GetError();
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    // Texture sampling differs (the window's renderer filters, the software one takes the
    // nearest texel), so pixels of a fine-grained image differ one by one; what the two draw
    // where is compared on 8 × 8 pixel blocks, each block's mean colour against the other's.
    // Measured: a mean block difference near 1.5 of 255, 93 % of blocks within 8, the rest on
    // the edges of shapes and glyphs; a missing or misplaced element is far outside both.
    constexpr int kBlock = 8;
    double differenceSum = 0;
    int blocks = 0;
    int closeBlocks = 0;
    for (int by = 0; by + kBlock <= a->h; by += kBlock) {
        for (int bx = 0; bx + kBlock <= a->w; bx += kBlock) {
            std::array<double, 3> mean{};
            for (int y = by; y < by + kBlock; ++y) {
                for (int x = bx; x < bx + kBlock; ++x) {
                    for (int channel = 0; channel < 3; ++channel)
                        mean[channel] +=
                            int{pixelAt(*a, x, y)[channel]} - int{pixelAt(*b, x, y)[channel]};
                }
            }
            double largest = 0;
            for (double& m : mean) {
                m = std::abs(m) / (kBlock * kBlock);
                differenceSum += m;
                largest = std::max(largest, m);
            }
            ++blocks;
            closeBlocks += largest <= 8.0 ? 1 : 0;
        }
    }
    const double meanDifference = differenceSum / (3.0 * blocks);
    const double closeShare = double(closeBlocks) / blocks;
    std::printf("window and headless pictures: mean block difference %.3f, close blocks %.4f\n",
                meanDifference, closeShare);
    EXPECT_LT(meanDifference, 2.5);
    EXPECT_GT(closeShare, 0.88);
}

}  // namespace
