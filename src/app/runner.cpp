/*
 * Parses the command line, sets up services and engine, runs the game headless or in a window, and
 * reports the result as one line of JSON. The settings come from the options or, for a replay,
 * from its file, and are fixed before the services and the engine are built from them. The
 * headless loop injects scripted clicks and the bot's input before a step and lets the run
 * recorder look after it. The summary then serves three ends: the printed line, the recording, and
 * the check that a replay ended as its recording did. Scene-specific counters and first pictures
 * come from registries keyed by scene index.
 */
#include "app/runner.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string_view>

#include "app/command_line_checks.h"
#include "app/data_folder.h"
#include "app/desktop.h"
#include "app/game_services.h"
#include "app/log_lines.h"
#include "app/maintenance.h"
#include "app/picture_series.h"
#include "app/replay_file.h"
#include "app/replay_tape.h"
#include "engine/console.h"
#include "engine/paths.h"
#include "engine/resources.h"
#include "engine/sdl/input_pump.h"
#include "engine/sdl/virtual_gamepad.h"
#include "engine/ui.h"
#include "scenes/testbed.h"

namespace app {

// The ordered JSON type keeps keys in insertion order. That matters beyond looks, because a
// replay's summary is compared with the recorded one as plain text.
std::string RunSummary::toJson() const {
    nlohmann::ordered_json j;
    j["scene"] = scene;
    j["frames"] = frames;
    j["time"] = time;
    j["objects"] = objects;
    // Counters go in beside the fixed fields at the top level, so a counter named like one of
    // those, "frames" say, would overwrite it.
    for (const auto& [name, value] : counters)
        j[name] = value;
    // The three lists appear together once a level was seen, even if they are empty, and are
    // absent otherwise.
    if (sawLevel) {
        auto& list = j["runs"] = nlohmann::ordered_json::array();
        for (const FinishedRun& run : runs)
            list.push_back({{"level", run.level},
                            {"score", run.score},
                            {"step", run.step},
                            {"outcome", run.outcome}});
        auto& rounds = j["minigames"] = nlohmann::ordered_json::array();
        for (const MinigameRound& round : minigames)
            rounds.push_back(
                {{"game", round.game}, {"chosen", round.chosen}, {"done", round.done}});
        j["triggers"] = triggers;
    }
    // Without an indent argument dump writes a single line, which lets the caller print the
    // summary as one line.
    return j.dump();
}

std::optional<ScriptedClick> parseScriptedClick(const std::string& text) {
    // The last @ splits the text, so a name may itself hold one: "Play@120" gives the name "Play"
    // and frame 120, and "a@b@3" gives "a@b" and 3. An empty name or an empty frame is refused.
    const auto at = text.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == text.size())
        return std::nullopt;
    std::int64_t frame = 0;
    try {
        std::size_t used = 0;
        frame = std::stoll(text.substr(at + 1), &used);
        // stoll stops at the first character that is no digit, so "12x" would pass as 12;
        // comparing the length it used with the length after the @ refuses it. Text with no
        // number, or one too large, throws and is refused below.
        if (used != text.size() - at - 1)
            return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The first frame of a run is 1, since a click is matched against the frame count plus one.
    if (frame < 1)
        return std::nullopt;
    return ScriptedClick{text.substr(0, at), frame};
}

std::optional<engine::Vec2> buttonScreenPoint(const engine::Engine& engine,
                                              const std::string& name) {
    const engine::Object* object = engine.find(name);
    // A missing object and an object without a RectTransform give the same answer, no point.
    const auto* rt = object != nullptr ? object->get<engine::ui::RectTransform>() : nullptr;
    if (rt == nullptr)
        return std::nullopt;
    // Through the element's own transforms and its canvas's mapping, so that a button on a
    // world-space canvas (seen by the camera) or under turned parents is clicked where it shows.
    return engine::ui::localToScreen(*rt).apply(rt->localRect().center());
}

namespace {

// The testbed's counts: clicks, contacts and animation events.
SummaryFields testbedSummary(const engine::Engine& engine) {
    SummaryFields fields;
    // With no report from the testbed the fields stay empty, and the summary gets no counters from
    // here.
    if (const auto report = melorix::scenes::testbedReport(engine)) {
        fields = {{"clicks", report->clicks},
                  {"contacts", report->contacts},
                  {"animationEvents", report->animationEvents}};
    }
    return fields;
}

// The scenes' summary providers; the engine's testbed, which the runner adds itself, is known
// from the start.
std::map<int, SummaryProvider>& sceneSummaries() {
    // The map is a function-local static, built at the first call, so it is ready however early a
    // scene registers itself.
    static std::map<int, SummaryProvider> providers{
        {melorix::scenes::kTestbedScene, &testbedSummary}};
    return providers;
}

}  // namespace

void registerSceneSummary(int scene, SummaryProvider provider) {
    // A second registration for the same scene replaces the first, the testbed's built-in entry
    // included.
    sceneSummaries()[scene] = std::move(provider);
}

namespace {

// The testbed, which the runner adds itself, shows the backdrop.
std::map<int, std::vector<std::string>>& scenePictures() {
    static std::map<int, std::vector<std::string>> pictures{
        {melorix::scenes::kTestbedScene, {"backgrounds/sfondo"}}};
    return pictures;
}

}  // namespace

void registerScenePictures(int scene, std::vector<std::string> pictures) {
    // As with the summaries, the last registration for a scene wins.
    scenePictures()[scene] = std::move(pictures);
}

// Reads the engine as it stands, so it has to be called once the last frame is done. The level
// lists and the missed click are not filled here; the caller adds them.
RunSummary summarise(const engine::Engine& engine, const std::vector<SummaryProvider>& extra) {
    RunSummary summary;
    summary.scene = engine.activeSceneIndex();
    summary.frames = engine.time().frameCount;
    summary.time = engine.time().time;
    summary.objects = engine.objectCount();
    // An empty provider is skipped, so callers may pass one that has nothing to report.
    const auto add = [&](const SummaryProvider& provider) {
        if (!provider)
            return;
        for (auto& field : provider(engine))
            summary.counters.push_back(std::move(field));
    };
    // The active scene at the end of the run decides which provider is used, not the scene the run
    // started in. Its counters come before the extra ones, and that order is the order in the
    // JSON.
    if (const auto it = sceneSummaries().find(engine.activeSceneIndex());
        it != sceneSummaries().end())
        add(it->second);
    for (const auto& provider : extra)
        add(provider);
    return summary;
}

// Copies the recorder's lists, so the summary stays valid after the recorder is gone.
void addLevelReport(RunSummary& summary, const RunRecorder& recorder) {
    summary.sawLevel = recorder.sawLevel();
    summary.runs = recorder.runs();
    summary.minigames = recorder.minigames();
    summary.triggers = recorder.triggers();
}

// Starts the scene and then steps the engine by hand until the frames are used up, the game asks
// to quit, or a scripted click finds no button. Input for a frame is injected before its step, and
// the recorder and the afterFrame hook see the state after it.
RunSummary runHeadless(engine::Engine& engine, const RunOptions& options,
                       const std::vector<ScriptedClick>& clicks,
                       const std::vector<SummaryProvider>& summaries,
                       const std::optional<AutoplaySettings>& autoplay,
                       const std::function<void(engine::Engine&)>& afterFrame) {
    // Reseeding comes before the scene starts, so random numbers drawn while setting up do not
    // shift the ones the run gets.
    engine.reseed(options.seed);
    if (engine.hasScene(options.scene))
        engine.start(options.scene);
    std::optional<Autoplay> bot;
    if (autoplay)
        bot.emplace(*autoplay);
    RunRecorder recorder;
    // This look before the first step takes in a controller that is there from the start, along
    // with what it has already fired; if the first step changed the scene, those triggers would be
    // lost.
    recorder.observe(engine);
    std::optional<ScriptedClick> missed;
    for (std::int64_t i = 0; i < options.frames && !engine.quitRequested() && !missed; ++i) {
        for (const ScriptedClick& click : clicks) {
            // The step raises the frame count before it reads the input, so a click meant for
            // frame 120 is injected while the count is still 119.
            if (click.frame != engine.time().frameCount + 1)
                continue;
            // The button is looked up just before its frame, so it is clicked where it stands now
            // and may have been created during the run.
            const auto point = buttonScreenPoint(engine, click.button);
            if (!point) {
                // The run stops before this frame is stepped, so the summary shows the state in
                // which the button was missing.
                missed = click;
                break;
            }
            engine.input().inject({{}, {}, {}, {*point}});
        }
        if (missed)
            break;
        // The bot decides from the state the previous frame left, as a player looking at the
        // screen would.
        if (bot)
            engine.input().inject(bot->decide(engine));
        engine.step();
        recorder.observe(engine);
        if (afterFrame)
            afterFrame(engine);
    }
    RunSummary summary = summarise(engine, summaries);
    // Set after summarise, which builds a fresh summary and knows nothing of the clicks.
    summary.missedClick = std::move(missed);
    addLevelReport(summary, recorder);
    return summary;
}

// Returns the process exit code: 0 for a good run, 2 for a command line or click script that
// cannot be carried out, 1 for other failures such as a missing asset folder, a file that cannot
// be written or a replay that ends differently. A maintenance command returns its own code.
int runCommandLine(int argc, char** argv, const GameSetup& setup) {
    CLI::App cli{"Melorix, an arcade music game: turn the ring so every ball meets its colour.",
                 "melorix"};
    RunOptions options;
    std::string dataDir;
    std::string screenshot;
    std::vector<std::string> clickTexts;
    bool testbed = false;
    cli.add_flag("--headless", options.headless,
                 "Run without a window or sound and print a JSON summary when done");
    cli.add_option("--scene", options.scene,
                   "Index of the scene to start (default 0, the start-up scene; 1 menu, 2-9 "
                   "levels, 98 the drag testbed)")
        ->check(wholeNumber<int>())
        ->check(sceneIndex());
    cli.add_flag("--testbed", testbed,
                 "Start the engine's testbed: every renderable, an animator, a button, physics");
    // The option is kept so that its count can tell later whether the user gave a number; the
    // value alone cannot show that.
    auto* frames =
        cli.add_option(
               "--frames", options.frames,
               "Frames to run, 1/60 s each (default: 600 headless, until closed in a window)")
            ->check(wholeNumber<std::int64_t>())
            ->check(CLI::Range(std::int64_t{0}, std::int64_t{100'000'000}));
    // Kept for its count as well: a window run draws a fresh seed when none was given, even though
    // options.seed already holds a default.
    auto* seedOption =
        cli.add_option("--seed", options.seed,
                       "Seed of the random generator; the same seed gives the same run (default: "
                       "1 headless, a fresh one at every launch in a window)")
            ->check(wholeNumber<std::uint64_t>());
    bool fullscreen = false;
    cli.add_flag("--fullscreen", fullscreen,
                 "Open the window in desktop fullscreen, the 9:16 picture with bars (F11 toggles "
                 "it; the window's size, place and fullscreen state are kept in window.json in "
                 "the data folder)");
    cli.add_option("--data-dir", dataDir,
                   "Folder for saved progress (default: $MELORIX_DATA_DIR, else "
                   "$XDG_DATA_HOME/melorix, else ~/.local/share/melorix)");
    cli.add_option("--screenshot", screenshot,
                   "Save the last frame as this PNG file (headless: drawn with no display, at "
                   "the window's 540x960)")
        ->check(pngFileName());
    std::string series;
    std::int64_t seriesEvery = 1;
    cli.add_option("--screenshot-series", series,
                   "Headless: save a picture of every frame (see --screenshot-every) into this "
                   "folder, frame-000001.png and on, drawn as --screenshot draws");
    cli.add_option("--screenshot-every", seriesEvery,
                   "With --screenshot-series: a picture every this many frames (default 1)")
        ->check(wholeNumber<std::int64_t>())
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1'000'000}));
    std::vector<std::string> keyTexts;
    cli.add_option("--press-key", keyTexts,
                   "Press a keyboard key at a frame, KEY@FRAME with KEY one of left, right, up, "
                   "down, escape, enter, tab, space, b, f11 (repeatable; window only; for tests)")
        ->check(scriptedPress(
            [](const std::string& name) { return engine::sdl::InputPump::knowsKey(name); },
            "KEY@FRAME"));
    std::vector<std::string> padTexts;
    cli.add_option("--pad-press", padTexts,
                   "Press a virtual game controller's button at a frame, BUTTON@FRAME with BUTTON "
                   "one of a, b, start, left, right, up, down, lb, rb (repeatable; window only; "
                   "for tests)")
        ->check(scriptedPress(
            [](const std::string& name) {
                return engine::sdl::VirtualGamepad::buttonNamed(name).has_value();
            },
            "BUTTON@FRAME"));
    cli.add_option("--click-button", clickTexts,
                   "Click the named button at a frame, NAME@FRAME (repeatable; for tests)")
        ->check(scriptedPress([](const std::string&) { return true; }, "NAME@FRAME"));
    bool autoplay = false;
    int autoplayReactionMs = 0;
    cli.add_flag("--autoplay", autoplay,
                 "The game plays itself: a perfect player turns the ring and presses the dialogs' "
                 "buttons (QA, attract mode)");
    // Its count turns autoplay on, so a reaction of 0 milliseconds still counts as given.
    auto* reaction =
        cli.add_option("--autoplay-reaction", autoplayReactionMs,
                       "Autoplay as a human: this reaction time (milliseconds) to each new ball, "
                       "one press per turn (implies --autoplay)")
            ->check(wholeNumber<int>())
            ->check(CLI::Range(0, 10'000));
    bool autoplayPerson = false;
    cli.add_flag("--autoplay-person", autoplayPerson,
                 "Autoplay as a less kind person: each ball's reaction varies about "
                 "--autoplay-reaction, a colour is now and then misread until a second look, and "
                 "a turn's presses are tapped in one burst (implies --autoplay)");
    std::string remoteConfig;
    cli.add_option("--remote-config", remoteConfig,
                   "Remote configuration: a JSON file or an http(s) URL (default: "
                   "$MELORIX_REMOTE_CONFIG, else the bundled defaults)");
    std::string adsConfig;
    cli.add_option("--ads-config", adsConfig,
                   "House-ad network settings: a JSON file (default: $MELORIX_ADS_CONFIG, else "
                   "the bundled assets/ads.json)");
    std::string storeConfig;
    cli.add_option("--store-config", storeConfig,
                   "Desktop store settings: a JSON file (default: $MELORIX_STORE_CONFIG, else the "
                   "bundled assets/store.json)");
    std::int64_t clockOffsetDays = 0;
    cli.add_option("--clock-offset-days", clockOffsetDays,
                   "Move the local date the game reads by this many days (QA: daily rewards)")
        ->check(wholeNumber<std::int64_t>())
        ->check(CLI::Range(std::int64_t{-100'000}, std::int64_t{100'000}));
    bool gamesOffline = false;
    cli.add_flag("--games-offline", gamesOffline,
                 "Game services refuse every sign-in (default: $MELORIX_GAMES_OFFLINE)");
    std::string probeUrl;
    cli.add_option("--probe-url", probeUrl,
                   "Page the connectivity check fetches (default: $MELORIX_PROBE_URL, else the "
                   "build's address)");
    cli.add_flag("--dev-menu", options.devMenu,
                 "Show the maintenance buttons in the menu: lock the levels, empty the wallet, ten "
                 "coins more (QA)");
    bool verbose = false;
    cli.add_flag("-v,--verbose", verbose,
                 "Print the debug log lines too (by default only warnings and errors reach "
                 "standard error; MELORIX_LOG=debug does the same)");
    cli.set_version_flag("--version", std::string("melorix ") + MELORIX_VERSION_TEXT,
                         "Print the version of this build and exit");
    std::string recordFile;
    cli.add_option("--record", recordFile,
                   "Record the run into this replay file: the seed, the settings and every "
                   "frame's input (a JSON file, see docs/replay-format.md)");
    std::string replayFile;
    cli.add_option("--replay", replayFile,
                   "Play a recorded run again from its replay file, headless or in the window, "
                   "with the same result (the run's seed and settings come from the file)");
    MaintenanceCommands maintenance(cli, dataDir, remoteConfig, clockOffsetDays);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests also arrive as a ParseError, for which exit prints the text
        // and returns 0. The library's various codes for real errors are folded into 2.
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    // Standard output carries the summary (or a command's answer) alone, in a window run too.
    sendLogLinesToStandardError(verbose);
    // A code here means a maintenance command was carried out and the program ends, before a
    // replay is loaded or the engine is built.
    if (const auto code = maintenance.run(verbose))
        return *code;
    // The input player holds a reference to this replay, so it is declared ahead of the player and
    // destroyed after it.
    std::optional<Replay> replay;
    if (!replayFile.empty()) {
        // A setting that also lives in the replay file is refused and not silently overridden.
        // Leaving out --record as well keeps a recorder and a player from setting the same input
        // filter in one run.
        for (const char* setting :
             {"--seed", "--scene", "--testbed", "--frames", "--click-button", "--autoplay",
              "--autoplay-reaction", "--autoplay-person", "--dev-menu", "--clock-offset-days",
              "--games-offline", "--record"}) {
            if (cli.count(setting) > 0) {
                engine::console::error(std::string("melorix: --replay takes the run's settings "
                                                   "from its file; leave out ") +
                                       setting);
                return 2;
            }
        }
        replay = loadReplay(replayFile);
        if (!replay)
            return 1;
        // These replace the parsed values before the seed, the clock offset and the rest are
        // handed to the services and the engine further down.
        options.seed = replay->seed;
        options.scene = replay->settings.scene;
        options.frames = replay->settings.frames;
        options.devMenu = replay->settings.devMenu;
        clockOffsetDays = replay->settings.clockOffsetDays;
        gamesOffline = replay->settings.gamesOffline;
    }
    // A player's game draws differently at every launch (which of a level's two tracks plays,
    // say); the seed is logged so the run can be repeated with --seed.
    if (!options.headless && seedOption->count() == 0 && !replay) {
        std::random_device entropy;
        // Each draw gives 32 bits; one fills the upper half of the seed and the other the lower,
        // so draws of 1 and 2 give 0x100000002 or 0x200000001, depending on which runs first.
        options.seed = (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
        engine::console::plain("melorix: seed " + std::to_string(options.seed));
    }
    // A program copied away from its assets would draw placeholder checkers everywhere.
    if (const std::filesystem::path assets = engine::assetsDirectory();
        !engine::assetsPresent(assets)) {
        engine::console::error("melorix: the game's assets are missing: no " +
                               std::string(engine::kAssetsManifest) + " in " + assets.string() +
                               " (install melorix with its assets, or set MELORIX_ASSETS_DIR)");
        return 1;
    }
    // Checked and held before any service opens a file in it; released when the run ends.
    const auto folder = DataFolder::open(givenDataDir(cli, dataDir), DataFolder::Use::Play);
    if (!folder)
        return 1;
    options.dataDir = folder->path();
    constexpr int kFirstLevel = 2;
    std::optional<AutoplaySettings> bot;
    // Each of the three options switches the bot on by itself, as their help texts promise.
    if (autoplay || autoplayPerson || reaction->count() > 0) {
        bot = AutoplaySettings{};
        // Milliseconds to seconds, with a floating divisor so that 250 becomes 0.25 and not 0.
        bot->reactionSeconds = autoplayReactionMs / 1000.0;
        bot->person.enabled = autoplayPerson;
        // The simulated person draws from the run's own seed, so repeating a run with --seed
        // repeats its slips as well.
        bot->person.seed = options.seed;
    }
    std::vector<ScriptedClick> clicks;
    // The option's check has already gone over each text during parsing; dereferencing the
    // optional without a test relies on that.
    for (const auto& c : clickTexts)
        clicks.push_back(*parseScriptedClick(c));

    ServiceOptions services;
    services.dataDir = options.dataDir;
    // A path or address is copied only if it was given; otherwise the field keeps the default that
    // ServiceOptions sets.
    if (!remoteConfig.empty())
        services.remoteConfig = remoteConfig;
    services.clockOffsetDays = clockOffsetDays;
    services.gamesOffline = gamesOfflineSetting(gamesOffline);
    if (!probeUrl.empty())
        services.probeUrl = probeUrl;
    if (!adsConfig.empty())
        services.adsConfig = adsConfig;
    if (!storeConfig.empty())
        services.storeConfig = storeConfig;
    services.seed = options.seed;
    // Headless runs get their service completions on fixed frames; a window keeps the threads.
    // So do recorded and replayed runs, so that a replay meets the same answers in the same frames.
    services.deterministic = options.headless || !recordFile.empty() || replay;
    // Locals are destroyed in reverse order, so standing ahead of the engine is what makes the
    // services go last.
    GameServices game(services);  // outlives the engine
    engine::Engine engine(options.seed);
    const GameServices::EngineBinding bound(engine);
    GameServices::installStartupHooks(engine);
    game.installAds(engine);
    GameServices::fetchRemoteConfigOnStartup(engine);
    const std::vector<SummaryProvider> summaries{game.summary()};
    // The caller's setup has to run before the hasScene tests below, which look for the scenes it
    // registers.
    setup(engine, options);
    melorix::scenes::registerTestbed(engine);
    engine.resources(std::make_shared<engine::Resources>(engine::assetsDirectory()));
    // The flag wins over --scene, whatever index that names.
    if (testbed) {
        options.scene = melorix::scenes::kTestbedScene;
    } else if (!engine.hasScene(options.scene)) {
        // If the start-up scene or the first level exists, the index itself is wrong and the run
        // is refused. With neither there, the testbed takes its place.
        if (engine.hasScene(0) || engine.hasScene(kFirstLevel)) {
            engine::console::error("melorix: no scene with index " + std::to_string(options.scene));
            return 1;
        }
        engine::console::warning(
            "melorix: no game scene is built yet; the engine's testbed runs instead.");
        options.scene = melorix::scenes::kTestbedScene;
    }
    // Given the final scene index, so it has to follow the testbed and fallback choices, and it
    // comes before either run function starts the scene.
    GameServices::startSessionBeforeScene(engine, options.scene);
    // Both are declared after the engine, so their destructors, which clear its input filter, run
    // while it still exists.
    std::optional<InputRecorder> recorder;
    std::optional<InputPlayer> player;
    if (!recordFile.empty())
        recorder.emplace(engine);
    if (replay) {
        // With the recording's own screen size the player finds both sizes equal and hands the
        // points over unscaled; a headless replay therefore repeats them exactly.
        engine.screenSize(replay->settings.screen);  // a window sets its own and scales
        player.emplace(engine, *replay);
    }

    RunSummary summary;
    if (!series.empty() && !options.headless) {
        engine::console::error("melorix: --screenshot-series needs --headless");
        return 2;
    }
    if (options.headless) {
        std::unique_ptr<PictureSeries> pictures;
        if (!series.empty()) {
            // Resolving the path and creating the series can both throw; either ends the run
            // before its first frame.
            try {
                pictures =
                    std::make_unique<PictureSeries>(std::filesystem::absolute(series), seriesEvery);
            } catch (const std::exception& e) {
                engine::console::error(std::string("melorix: ") + e.what());
                return 1;
            }
        }
        // Left empty when no series is asked for, and runHeadless then skips the call. The lambda
        // holds pictures by reference, which is fine as both live until the run is over.
        std::function<void(engine::Engine&)> afterFrame;
        if (pictures)
            afterFrame = [&pictures](engine::Engine& e) { pictures->afterFrame(e); };
        summary = runHeadless(engine, options, clicks, summaries, bot, afterFrame);
        // A failure while saving pictures is kept by the series and looked at here, after the run,
        // and then no summary is printed.
        if (pictures && pictures->error()) {
            engine::console::error("melorix: " + *pictures->error());
            return 1;
        }
        // After the summary: the picture is of the run's end and no part of it.
        if (!screenshot.empty()) {
            if (const auto error =
                    saveHeadlessScreenshot(engine, std::filesystem::absolute(screenshot))) {
                engine::console::error("melorix: " + *error);
                return 1;
            }
        }
    } else {
        DesktopOptions desktop;
        desktop.clicks = clicks;
        // Key and pad presses share the NAME@FRAME form of the clicks, so the click parser reads
        // them too, the key or button name taking the place of the button's object name.
        for (const auto& k : keyTexts)
            desktop.keyPresses.push_back(*parseScriptedClick(k));
        for (const auto& p : padTexts)
            desktop.padPresses.push_back(*parseScriptedClick(p));
        desktop.summaries = summaries;
        desktop.autoplay = bot;
        desktop.fullscreen = fullscreen;
        // Looked up with the final scene index, so the testbed gets its own pictures when it
        // stands in. A scene without an entry leaves the list as it is.
        if (const auto it = scenePictures().find(options.scene); it != scenePictures().end())
            desktop.firstPictures = it->second;
        // The frame limit is passed on when the user or the replay set it. Otherwise
        // options.frames holds just the headless default, which would close a player's window
        // after that many frames.
        if (frames->count() > 0 || replay)
            desktop.frames = options.frames;
        if (!screenshot.empty())
            desktop.screenshot = std::filesystem::absolute(screenshot);
        const DesktopOutcome outcome = runDesktop(engine, options, desktop);
        // argc counts the program's name, so 1 or less means no arguments: a bare launch without a
        // display falls back to a headless run, while a launch with options fails with a message.
        if (outcome.status == DesktopStatus::NoDisplay && argc <= 1) {
            engine::console::warning("melorix: no display (" + outcome.error +
                                     "), so the game runs headless for " +
                                     std::to_string(options.frames) +
                                     " frames. For a window without a screen: xvfb-run -a melorix");
            // The engine is already set up at this point; runHeadless reseeds it and starts the
            // scene itself.
            summary = runHeadless(engine, options, clicks, summaries, bot);
        } else if (outcome.status == DesktopStatus::NoDisplay) {
            engine::console::error(
                "melorix: cannot open a window: " + outcome.error +
                "\nWith no display, run with --headless, or in a virtual display: xvfb-run -a "
                "melorix ...");
            return 1;
        } else if (outcome.status == DesktopStatus::Failed) {
            engine::console::error("melorix: " + outcome.error);
            return 1;
        } else {
            summary = outcome.summary;
        }
    }
    // Saved before the click checks below, so a run whose click script failed still leaves its
    // replay file.
    if (recorder) {
        Replay recorded;
        recorded.seed = options.seed;
        // The frame count is the number actually run: asked for 10000 but closed at 742, the file
        // says 742 and the replay ends there too. For offline play the value the services received
        // is stored, not the bare flag, so a default taken from the environment is kept as well.
        recorded.settings = {options.scene,   summary.frames,        options.devMenu,
                             clockOffsetDays, services.gamesOffline, engine.screenSize()};
        recorded.frames = recorder->frames();
        // Stored as the finished JSON text, the form in which a later replay compares it.
        recorded.summary = summary.toJson();
        if (!saveReplay(recordFile, recorded))
            return 1;
    }
    // The summary is not printed in this case; the message names the button and the frame, and the
    // code is 2 as for a bad command line.
    if (const auto& missed = summary.missedClick) {
        engine::console::error("melorix: --click-button " + missed->button + "@" +
                               std::to_string(missed->frame) + ": no button named " +
                               missed->button + " in frame " + std::to_string(missed->frame));
        return 2;
    }
    // A click the run never reached is as broken a script as one with no button to click.
    for (const ScriptedClick& click : clicks) {
        // A click on the last frame is still good: with 600 frames run, 600 passes and 601 is
        // reported.
        if (click.frame > summary.frames) {
            engine::console::error("melorix: --click-button " + click.button + "@" +
                                   std::to_string(click.frame) + ": the run ended at frame " +
                                   std::to_string(summary.frames) + ", before frame " +
                                   std::to_string(click.frame));
            return 2;
        }
    }
    const std::string line = summary.toJson();
    std::printf("%s\n", line.c_str());
    // The texts have to match exactly, key order and number format included. A recording without a
    // summary is not compared. The new summary is already printed by now, so both can be set side
    // by side when they differ.
    if (replay && !replay->summary.empty() && replay->summary != line) {
        engine::console::error(
            "melorix: the replay ended with another summary than its "
            "recording: " +
            replay->summary);
        return 1;
    }
    return 0;
}

}  // namespace app
