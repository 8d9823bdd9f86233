// The headless runner and the command line.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/game_services.h"
#include "app/runner.h"
#include "engine/ui.h"
#include "game/config/extension_methods.h"
#include "platform/http.h"
#include "scenes/testbed.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

// Checks the headless runner from inside and from outside. The inside tests register a small scene
// on an engine, pass it to runHeadless for a fixed number of frames, then read the summary or the
// objects left behind. The outside tests launch the built program with run() and judge its exit
// code, its output and the files it leaves. The determinism tests use both ways: headlessRun()
// puts services, engine and startup hooks together in this process, and a second test compares two
// launches byte by byte. The last test covers the clock offset, which lasts as long as the
// services object.
struct Spinner : engine::Component {
    void onFrame() override { object().localRotation(object().localRotation() + 1.0f); }
};

TEST(Runner, RunsARegisteredSceneAndSummarisesIt) {
    engine::Engine e;
    e.registerScene(3, "test level", [](engine::Engine& en) {
        engine::Object& ring = en.create("ring");
        ring.add<Spinner>();
        // The ring and its four children make the five objects the summary must count.
        for (int i = 0; i < 4; ++i)
            en.create("segment", &ring);
    });
    const auto summary = app::runHeadless(
        e, {.headless = true, .scene = 3, .frames = 120, .seed = 5, .dataDir = {}});
    const auto json = nlohmann::json::parse(summary.toJson());
    EXPECT_EQ(json["scene"], 3);
    EXPECT_EQ(json["frames"], 120);
    // 120 frames must come to 2 seconds, so a headless frame lasts 1/60 second whatever the real
    // time taken. The spinner adds 1 per frame, so a rotation of 120 shows that onFrame ran once
    // for each frame.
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
    // Errors are either merged into the one pipe or dropped. Tests that parse the output as JSON
    // rely on their being dropped, since a stray warning would break the parse.
    const std::string command =
        std::string(MELORIX_BINARY) + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 256> buffer{};
    // fgets hands over at most 255 characters at a time. Appending the pieces joins longer lines
    // again, and the loop ends when the program closes its output.
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        out += buffer.data();
    const int status = pclose(pipe);
    return {WEXITSTATUS(status), out};
}

TEST(CommandLine, HeadlessRunPrintsOneJsonLine) {
    testsupport::TempDir data;
    const auto r = run("--headless --frames 30 --seed 3 --data-dir " + data.path().string());
    ASSERT_EQ(r.exitCode, 0);
    // parse() accepts exactly one JSON value, so any other text on standard output would make this
    // throw.
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["frames"], 30);
    EXPECT_TRUE(std::filesystem::exists(data.path() / "prefs.sqlite3"));
}

TEST(CommandLine, BadOptionsExitWithTwo) {
    for (const char* args : {"--frames -1", "--frames many", "--scene 12", "--no-such-option",
                             "--clock-offset-days soon", "--clock-offset-days 1e9"}) {
        EXPECT_EQ(run(args).exitCode, 2) << args;
    }
    const auto help = run("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--headless", "--scene", "--frames", "--seed", "--data-dir", "--clock-offset-days"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

TEST(CommandLine, ANumberOptionSaysWhatIsWrongWithItsValue) {
    struct Case {
        const char* args;
        const char* says;
    };
    // Each expected text is searched for within the whole output, so it may be just the start of a
    // message, as for scene 97. The long numbers test overflow: 99999999999 does not fit in 32
    // bits, and the twenty-digit seed is above 18446744073709551615, the largest 64-bit unsigned
    // value. Both must be named in full and not wrapped round to a smaller number.
    const Case cases[] = {
        {"--frames abc", "--frames: abc is not a whole number"},
        {"--frames 1.5", "--frames: 1.5 is not a whole number"},
        {"--frames 12abc", "--frames: 12abc is not a whole number"},
        {"--frames -1", "--frames: Value -1 not in range 0 to 100000000"},
        {"--scene x", "--scene: x is not a whole number"},
        {"--scene 12", "--scene: Value 12 is not a scene: 0 to 9, or 98 for the drag testbed"},
        {"--scene 97", "--scene: Value 97 is not a scene"},
        {"--scene 99999999999", "--scene: Value 99999999999 is not a scene"},
        {"--seed -1", "--seed: -1 is not a whole number of 0 or more"},
        {"--seed 99999999999999999999",
         "--seed: 99999999999999999999 is more than "
         "18446744073709551615"},
        {"--clock-offset-days x", "--clock-offset-days: x is not a whole number"},
        {"--clock-offset-days 2.5", "--clock-offset-days: 2.5 is not a whole number"},
        {"--clock-offset-days 200000",
         "--clock-offset-days: Value 200000 not in range -100000 to 100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = run(c.args, true);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    testsupport::TempDir data;
    // A leading plus sign is accepted for both the signed and the unsigned option, and the frame
    // count comes out as plain 7.
    const auto signedNumber =
        run("--headless --frames +7 --seed +3 --data-dir " + data.path().string());
    ASSERT_EQ(signedNumber.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(signedNumber.out)["frames"], 7);
}

// The drag testbed sits outside the game's 0 to 9 and still opens by its index.
TEST(CommandLine, SceneNinetyEightOpensTheDragTestbed) {
    testsupport::TempDir data;
    const auto r = run("--headless --scene 98 --frames 5 --data-dir " + data.path().string());
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(r.out)["scene"], 98);
}

TEST(CommandLine, AScriptedClickWithNoButtonToClickExitsWithTwo) {
    testsupport::TempDir data;
    // The script reads as button name, then @, then frame number. Errors are merged in because the
    // message checked below goes to them.
    const auto r = run(
        "--headless --testbed --frames 30 --click-button Nope@5 --data-dir " + data.path().string(),
        true);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("melorix: --click-button Nope@5: no button named Nope in frame 5"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("{\"scene\""), std::string::npos) << "no summary of a broken run";
}

// A click the run never reaches is as broken a script as one with no button to click.
TEST(CommandLine, AScriptedClickAfterTheLastFrameExitsWithTwo) {
    testsupport::TempDir data;
    // The click at frame 10 is within the run and names a real button, so the refusal must come
    // from the second click alone. With 30 frames, 31 is the first frame out of reach.
    const auto r =
        run("--headless --testbed --frames 30 --click-button ClickButton@10"
            " --click-button ClickButton@31 --data-dir " +
                data.path().string(),
            true);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("melorix: --click-button ClickButton@31: the run ended at frame 30, "
                         "before frame 31"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("{\"scene\""), std::string::npos) << "no summary of a broken run";
}

// The screenshot is always a PNG picture, so a name that says otherwise is refused before the
// run starts; the extension may be in capitals.
TEST(CommandLine, AScreenshotIsNamedAsThePngItIs) {
    testsupport::TempDir data;
    struct Case {
        const char* name;
        bool accepted;
    };
    // The refused names must stay ahead of the accepted ones. All cases share one temporary
    // folder, and a refused case checks that no data folder exists, which would fail once an
    // accepted run had made it. The refused names include one with .png in the middle and one that
    // is png without a dot.
    const Case cases[] = {
        {"shot.jpg", false}, {"shot", false},    {"shot.png.bak", false},
        {"png", false},      {"shot.png", true}, {"SHOT.PNG", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = data.path() / c.name;
        // The data folder is kept apart from the picture, so its absence can show that a refused
        // run never started.
        const auto r = run("--headless --testbed --frames 3 --screenshot " + file.string() +
                               " --data-dir " + (data.path() / "data").string(),
                           true);
        if (c.accepted) {
            EXPECT_EQ(r.exitCode, 0) << r.out;
            EXPECT_TRUE(std::filesystem::is_regular_file(file));
        } else {
            EXPECT_EQ(r.exitCode, 2) << r.out;
            EXPECT_NE(r.out.find("--screenshot: " + file.string() +
                                 " does not end in .png: the screenshot is saved as a PNG picture"),
                      std::string::npos)
                << r.out;
            EXPECT_FALSE(std::filesystem::exists(file));
            EXPECT_FALSE(std::filesystem::exists(data.path() / "data")) << "nothing ran";
        }
    }
}

// --- scripted clicks ---------------------------------------------------------------------------

// A scripted click lands on its button wherever the button's canvas puts it: on the reference
// canvas, or on a world-space canvas moved, turned and seen by a moved camera (where the canvas
// coordinates are world units, not reference pixels). A decoy button under everything fills the
// screen, so a click that misses is caught.
TEST(Runner, AScriptedClickPressesItsButtonOnAnyCanvas) {
    struct Case {
        const char* name;
        engine::ui::RenderMode mode;
        engine::Vec2 canvasPosition;
        float canvasRotation;
        engine::Vec2 buttonPosition;
        engine::Vec2 buttonSize;
        float buttonRotation;
    };
    using engine::ui::RenderMode;
    // Overlay cases use positions and sizes in reference pixels, in the hundreds, while
    // world-space cases use world units on a canvas 4 by 4. In the turned cases the button's
    // offset has to be rotated with its canvas before the canvas position is added, so a
    // conversion that skips the turn aims at the wrong spot.
    const Case cases[] = {
        {"screen overlay", RenderMode::ScreenOverlay, {}, 0, {200, -300}, {160, 80}, 0},
        {"screen overlay, turned button",
         RenderMode::ScreenOverlay,
         {},
         0,
         {200, -300},
         {160, 80},
         60},
        {"behind the world", RenderMode::BehindWorld, {}, 0, {-250, 400}, {160, 80}, 0},
        {"world space", RenderMode::WorldSpace, {2, -1}, 0, {1, 0.5f}, {1, 0.5f}, 0},
        {"world space, turned canvas",
         RenderMode::WorldSpace,
         {2, -1},
         90,
         {1, 0.5f},
         {1, 0.5f},
         0},
        {"world space, turned canvas and button",
         RenderMode::WorldSpace,
         {-1.5f, 2},
         135,
         {1.2f, -0.4f},
         {1, 0.5f},
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine e;
        int hits = 0;
        int misses = 0;
        e.registerScene(3, "clicks", [&](engine::Engine& en) {
            // The camera is off the origin so that a conversion that forgets it would miss the
            // world-space buttons by half a unit across and a quarter down.
            en.camera().position = {0.5f, -0.25f};
            engine::Object& decoyCanvas = en.create("decoy canvas");
            auto& under = decoyCanvas.add<engine::ui::Canvas>();
            under.renderMode = RenderMode::BehindWorld;
            // The low order keeps the decoy beneath the target even in the case where both
            // canvases are behind the world.
            under.sortingOrder = -10;
            engine::Object& decoy = en.create("decoy", &decoyCanvas);
            auto& decoyRect = decoy.add<engine::ui::RectTransform>();
            // Anchors from corner to corner with no extra size stretch the decoy over its whole
            // canvas.
            decoyRect.anchorMin = {0, 0};
            decoyRect.anchorMax = {1, 1};
            decoyRect.sizeDelta = {0, 0};
            decoy.add<engine::ui::Button>().onClick.subscribe(&misses, [&misses] { ++misses; });

            engine::Object& canvas = en.create("canvas");
            auto& cv = canvas.add<engine::ui::Canvas>();
            cv.renderMode = c.mode;
            cv.worldSize = {4, 4};
            canvas.localPosition(c.canvasPosition);
            canvas.localRotation(c.canvasRotation);
            engine::Object& button = en.create("Target", &canvas);
            auto& rt = button.add<engine::ui::RectTransform>();
            rt.sizeDelta = c.buttonSize;
            rt.anchoredPosition(c.buttonPosition);
            button.localRotation(c.buttonRotation);
            button.add<engine::ui::Button>().onClick.subscribe(&hits, [&hits] { ++hits; });
        });
        // The click is set for frame 2 of 3, so it is not on the first or the last frame of the
        // run.
        const auto summary = app::runHeadless(
            e, {.headless = true, .scene = 3, .frames = 3, .seed = 1, .dataDir = {}},
            {{"Target", 2}});
        EXPECT_FALSE(summary.missedClick);
        // Both counts are needed. One hit shows the target was pressed exactly once, and no misses
        // shows the press did not fall through to the decoy.
        EXPECT_EQ(hits, 1);
        EXPECT_EQ(misses, 0);
    }
}

// --- summaries from scenes ------------------------------------------------------------------

TEST(Runner, ASceneContributesItsOwnSummaryFieldsAndOnlyWhenActive) {
    // The provider is registered by scene number and not on an engine, so it is still in place for
    // both engines made in the loop. Scene 5 shows that the number decides whether it is used.
    app::registerSceneSummary(4, [](const engine::Engine& e) {
        return app::SummaryFields{
            {"rings", static_cast<std::int64_t>(e.findAllWithTag("ring").size())}};
    });
    for (const int scene : {4, 5}) {
        engine::Engine e;
        e.registerScene(scene, "level", [](engine::Engine& en) { en.create("ring").tag("ring"); });
        // This provider is handed to the run itself, so its field appears whatever the scene
        // number is.
        const app::SummaryProvider extra = [](const engine::Engine&) {
            return app::SummaryFields{{"extra", 7}};
        };
        const auto summary = app::runHeadless(
            e, {.headless = true, .scene = scene, .frames = 2, .seed = 1, .dataDir = {}}, {},
            {extra});
        const auto json = nlohmann::ordered_json::parse(summary.toJson());
        SCOPED_TRACE(scene);
        EXPECT_EQ(json.contains("rings"), scene == 4);
        if (scene == 4) {
            EXPECT_EQ(json["rings"], 1);
        }
        EXPECT_EQ(json["extra"], 7);
        // The exact size catches a field that should not be there. Scene, frames, time, objects
        // and extra make five, and rings makes six in scene 4.
        EXPECT_EQ(json.size(), scene == 4 ? 6u : 5u) << json.dump();
    }
}

// --- deterministic headless runs -------------------------------------------------------------

// A configuration server that answers after a pause, as a slow network does.
class SlowConfigServer final : public platform::HttpClient {
  public:
    explicit SlowConfigServer(int pauseMs) : pauseMs_(pauseMs) {}
    platform::HttpResponse send(const platform::HttpRequest&) override {
        // This blocks the sending thread for real time, while the answer stays the same for any
        // request. The pause is then the one thing that differs between two runs with the same
        // seed.
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
        return {200, R"({"ADS_Integration":"none","Products":"[]"})", ""};
    }

  private:
    int pauseMs_;
};

// One headless run of the testbed put together as the command line does it.
std::string headlessRun(std::uint64_t seed, const std::filesystem::path& data, int pauseMs) {
    app::ServiceOptions services;
    services.dataDir = data;
    services.remoteConfig = "https://config.test/melorix.json";
    services.deterministic = true;
    services.http = std::make_shared<SlowConfigServer>(pauseMs);
    app::GameServices game(services);
    // Declaration order matters here. Locals are destroyed in reverse, so the binding goes first,
    // then the engine, and the services last, after everything that was bound to them.
    engine::Engine e(seed);
    const app::GameServices::EngineBinding bound(e);
    app::GameServices::installStartupHooks(e);
    // The fetch is set to happen at startup, so it has to be requested before runHeadless starts
    // the scene.
    app::GameServices::fetchRemoteConfigOnStartup(e);
    melorix::scenes::registerTestbed(e);
    const app::RunOptions options{.headless = true,
                                  .scene = melorix::scenes::kTestbedScene,
                                  .frames = 90,
                                  .seed = seed,
                                  .dataDir = data};
    // The services' own provider is passed along because it supplies the remoteConfig fields the
    // test below reads.
    return app::runHeadless(e, options, {}, {game.summary()}).toJson();
}

TEST(DeterministicRun, TheSameSeedGivesTheSameSummaryHoweverLongTheConfigurationTakes) {
    // Separate folders keep the second run from finding anything the first one stored, which could
    // make the results agree or differ for the wrong reason.
    testsupport::TempDir first, second;
    const std::string quick = headlessRun(7, first.path(), 0);
    const std::string slow = headlessRun(7, second.path(), 150);
    EXPECT_EQ(quick, slow);
    // Equal summaries would also result if neither run had received the configuration. The frame
    // and status checks rule that out for the slow run, and so for the quick one equal to it.
    const auto json = nlohmann::json::parse(slow);
    // Started with the game, read at once, handled by the dispatcher in the next frame.
    EXPECT_EQ(json["remoteConfigFrame"], 1) << slow;
    EXPECT_EQ(json["remoteConfigStatus"], 2) << slow;
}

TEST(DeterministicRun, TwoHeadlessProgramRunsPrintTheSameBytes) {
    testsupport::TempDir data;
    const auto config = data.path() / "remote.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program is launched to read it.
    std::ofstream(config) << R"({"ADS_Integration":"none"})";
    // The text ends with the data folder option and a space, so each launch appends a folder of
    // its own and starts without the other's stored data.
    const std::string args = "--headless --testbed --frames 120 --seed 11 --remote-config " +
                             config.string() + " --data-dir ";
    const auto a = run(args + (data.path() / "a").string());
    const auto b = run(args + (data.path() / "b").string());
    ASSERT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.out, b.out);
    const auto json = nlohmann::json::parse(a.out);
    EXPECT_EQ(json["remoteConfigFrame"], 1) << a.out;
    EXPECT_TRUE(json.contains("clicks")) << "the testbed still reports its own counts";
}

// --- the clock ---------------------------------------------------------------------------------

TEST(GameServicesClock, AnOffsetMovesTheDateTheGameReads) {
    testsupport::TempDir data;
    app::ServiceOptions services;
    services.dataDir = data.path();
    services.clockOffsetDays = 3;
    // Read before the services exist, so this is the machine's date without the offset. The later
    // reading is likewise taken after they are gone.
    const auto before = melorix::DateTime::Now().Date();
    melorix::DateTime today;
    {
        // The inner block sets how long the offset lasts: it applies from this construction until
        // the brace that ends the block.
        app::GameServices game(services);
        today = melorix::ExtensionMethods::Today();
    }
    // If the test starts just before midnight on 31 March and Today() is read just after, the
    // result is 4 April, which matches this later date plus three but not the earlier one.
    const auto after = melorix::DateTime::Now().Date();
    // Midnight may pass during the test: either day, moved by three.
    EXPECT_TRUE(today == before.AddDays(3) || today == after.AddDays(3));
    EXPECT_EQ(melorix::ExtensionMethods::Today(), after) << "the offset ends with the services";
}

}  // namespace
