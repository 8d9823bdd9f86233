#pragma once
// The game's command line and the headless runner behind it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/autoplay.h"
#include "app/run_recorder.h"
#include "engine/engine.h"

namespace app {

// Named counters a scene (or a service) adds to the run's summary, read when the run ends.
using SummaryFields = std::vector<std::pair<std::string, std::int64_t>>;
using SummaryProvider = std::function<SummaryFields(const engine::Engine&)>;

// Registers what the scene with this index reports when a run ends in it (one provider per
// scene: a later registration replaces an earlier one). Scene code registers next to the
// scene itself; the runner never needs to know a scene's report.
void registerSceneSummary(int scene, SummaryProvider provider);
// Registers the pictures (resource paths) the scene's first frame shows, which a window run
// starting in it decodes while the window opens (a later registration replaces an earlier one).
void registerScenePictures(int scene, std::vector<std::string> pictures);

// A click on a named button, delivered in a frame (in a window: pressed and released before it).
struct ScriptedClick {
    std::string button;
    std::int64_t frame = 1;
};

struct RunOptions {
    bool headless = false;
    int scene = 0;
    std::int64_t frames = 600;
    std::uint64_t seed = 1;
    std::optional<std::filesystem::path> dataDir;
    // The menu shows its maintenance buttons (--dev-menu).
    bool devMenu = false;
};

// What a run prints when it ends: one line of JSON. Counters (the testbed's clicks, say) follow
// the fixed members.
struct RunSummary {
    int scene = -1;
    std::int64_t frames = 0;
    double time = 0.0;
    std::size_t objects = 0;
    std::vector<std::pair<std::string, std::int64_t>> counters;
    // A scripted click that found no button of its name in its frame; the run stopped there.
    std::optional<ScriptedClick> missedClick;
    // Once a level scene has been seen, after the counters (where the level's own report
    // stands: state, score, step, wallet, best score): "runs", one entry per finished run,
    // "minigames", one entry per minigame played between runs ({"game", "chosen", "done"}: the
    // frames after which it was chosen and done, -1 while under way), and "triggers", every
    // dialog trigger the level controllers fired, in order.
    bool sawLevel = false;
    std::vector<FinishedRun> runs;
    std::vector<MinigameRound> minigames;
    std::vector<std::string> triggers;

    std::string toJson() const;
};

// Registers the game's scenes and start-up hooks on a fresh engine, as the options ask.
using GameSetup = std::function<void(engine::Engine&, const RunOptions&)>;

// Parses "NAME@FRAME"; none when it is not of that form or the frame is not positive.
std::optional<ScriptedClick> parseScriptedClick(const std::string& text);
// The centre of a named button in screen pixels (origin bottom left), on whatever canvas it
// sits (reference canvas or world space) and however it is turned; none when no active object
// of that name has a rect transform.
std::optional<engine::Vec2> buttonScreenPoint(const engine::Engine& engine,
                                              const std::string& name);

// The run's summary: the fixed members, the fields of the active scene's registered provider,
// then those of the extra providers.
RunSummary summarise(const engine::Engine& engine, const std::vector<SummaryProvider>& extra = {});

// The level part of a summary, from a recorder that watched the run.
void addLevelReport(RunSummary& summary, const RunRecorder& recorder);

// Starts the scene and runs that many frames at 1/60 s each, as fast as the machine allows;
// scripted clicks, and the autoplay bot's input when it plays, are injected before their frames. A
// click whose button is not there stops the run before that frame (see RunSummary::missedClick).
// `summaries` add fields after the scene's own (the services' state, say). With `autoplay` the bot
// of autoplay.h plays, its input injected before each frame. `afterFrame`, when given, sees the
// engine after every frame (the screenshot series draws it).
RunSummary runHeadless(engine::Engine& engine, const RunOptions& options,
                       const std::vector<ScriptedClick>& clicks = {},
                       const std::vector<SummaryProvider>& summaries = {},
                       const std::optional<AutoplaySettings>& autoplay = std::nullopt,
                       const std::function<void(engine::Engine&)>& afterFrame = {});

// The whole command line: parses argv, runs, prints, and returns the process exit code
// (0 success, 2 bad options or a scripted click with no button to click or after the run's last
// frame, 1 failure).
int runCommandLine(int argc, char** argv, const GameSetup& setup);

}  // namespace app
