// Replay files: the format read and refused, the input taken and given back frame by frame, and
// the command line recording a bot run with a minigame in it and playing it back to the same
// summary.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/replay_file.h"
#include "app/replay_tape.h"
#include "engine/engine.h"
#include "support/files.h"
#include "support/game_process.h"
#include "support/temp_dir.h"

namespace {

using app::parseReplay;
using app::Replay;
using app::replayToJson;
using engine::Key;
using engine::TouchPhase;

// A replay document with one member replaced (or removed, with a null `value`).
std::string documentWith(const std::string& pointer, const nlohmann::json& value) {
    // The base document is valid as it stands: a run of 10 frames with input in frames 2 and 5.
    // The cases below change one member each, so a refusal can be tied to that change. A brace
    // list becomes an object only when each element is a pair led by a string, which is why
    // settings is an object and screen stays an array.
    nlohmann::json j = {
        {"format", "melorix-replay"},
        {"version", 1},
        {"seed", 7},
        {"settings",
         {{"scene", 2},
          {"frames", 10},
          {"devMenu", false},
          {"clockOffsetDays", 0},
          {"gamesOffline", false},
          {"screen", {1080, 1920}}}},
        {"input", {{{"frame", 2}, {"keysDown", {"Left"}}}, {{"frame", 5}, {"clicks", {{1, 2}}}}}}};
    // An empty pointer leaves the document whole, even with a null value. The command line cases
    // use that to get a file that is valid in itself.
    if (!pointer.empty()) {
        // Removal works for members at the top level only: substr(1) drops the leading slash, so
        // "/version" looks up "version". Replacement takes a full path, such as "/input/1/frame",
        // and adds the last member if it is absent.
        if (value.is_null())
            j.erase(j.find(pointer.substr(1)));
        else
            j[nlohmann::json::json_pointer(pointer)] = value;
    }
    return j.dump();
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct RefusalCase {
    std::string name;
    std::string text;
    std::string reason;  // a part of the error
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplayRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A refusal gives no replay and an error that holds the expected fragment. The error must have no
// line break because the command line prints it as the rest of a single line.
TEST_P(ReplayRefusal, IsRefusedWithItsReason) {
    const auto read = parseReplay(GetParam().text);
    EXPECT_FALSE(read.replay);
    EXPECT_NE(read.error.find(GetParam().reason), std::string::npos) << read.error;
    EXPECT_EQ(read.error.find('\n'), std::string::npos) << "one line";
}

// The numbers sit just past a limit where there is one. FramesOutOfOrder moves the second entry to
// frame 2, equal to the first, so a repeated frame counts as out of order too. AfterTheRun asks
// for frame 11 of a run of 10, and FrameZero falls below the first frame, which is 1.
INSTANTIATE_TEST_SUITE_P(
    Files, ReplayRefusal,
    ::testing::Values(
        RefusalCase{"AnotherVersion", documentWith("/version", 2),
                    "it is a replay of version 2; this melorix plays version 1 only"},
        RefusalCase{"VersionAsText", documentWith("/version", "1"), "version is not a whole"},
        RefusalCase{"NoVersion", documentWith("/version", nullptr), "no \"version\""},
        RefusalCase{"AnotherFormat", documentWith("/format", "melorix-save"), "not a melorix"},
        RefusalCase{"NotAnObject", "[1,2]", "not a melorix replay"},
        RefusalCase{"NotJson", "{\"format\":", "not JSON"},
        RefusalCase{"TooDeep", std::string(100, '[') + std::string(100, ']'), "nested deeper"},
        RefusalCase{"NegativeSeed", documentWith("/seed", -1), "seed"},
        RefusalCase{"FramesOutOfOrder", documentWith("/input/1/frame", 2), "not in order"},
        RefusalCase{"FrameZero", documentWith("/input/0/frame", 0), "out of range"},
        RefusalCase{"AfterTheRun", documentWith("/input/1/frame", 11), "after the run's last"},
        RefusalCase{"UnknownKey", documentWith("/input/0/keysDown", {"F13"}), "a key"},
        RefusalCase{"ClickNotAPoint", documentWith("/input/1/clicks", {{1, 2, 3}}), "a click"},
        RefusalCase{"HugeClick", documentWith("/input/1/clicks", {{1e30, 2}}), "out of range"},
        RefusalCase{
            "UnknownPhase",
            documentWith(
                "/input/0/touches",
                {{{"finger", 0}, {"position", {1, 1}}, {"delta", {0, 0}}, {"phase", "Hover"}}}),
            "phase"},
        RefusalCase{"NoScreen", documentWith("/settings/screen", {0, 1920}), "screen"},
        RefusalCase{"SceneAsText", documentWith("/settings/scene", "2"), "scene"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return param.param.name; });

// The replay is written, read back, compared member by member and then written again.
TEST(ReplayFile, WritesWhatItReadsBackWithEveryKeyAndPhase) {
    Replay replay;
    // The largest seed would not survive a trip through a signed integer or a double, so it shows
    // that the seed keeps all 64 bits.
    replay.seed = UINT64_MAX;
    replay.settings = {98, 40, true, -3, true, {540.0f, 960.0f}};
    std::int64_t frame = 0;
    // The eight keys take frames 1 to 8. On the turn of Key::Up the held list names it twice, and
    // the comparison below expects both entries back.
    for (const Key key :
         {Key::Left, Key::Right, Key::Up, Key::Down, Key::Escape, Key::B, Key::Space, Key::Enter})
        replay.frames.push_back({++frame, {{key}, {key, Key::Up}, {}, {}}});
    // The five phases go on at frames 11, 14, 17, 20 and 23. The gaps are allowed, but the numbers
    // must keep rising and stay within the 40 frames of the settings, or the reader would refuse
    // the file.
    for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary,
                                   TouchPhase::Ended, TouchPhase::Canceled}) {
        // Most of these fractions have no exact binary form, so a writer that rounded to a few
        // digits would fail the exact comparisons below.
        engine::Touch touch{3, {0.1f, 959.9f}, {-2.5f, 1e-3f}, phase};
        replay.frames.push_back({frame += 3, {{}, {}, {touch}, {{12.345678f, 0.0f}}}});
    }
    // The summary is compared as text, so its member order, which is not alphabetical, and each
    // digit of 40 / 60 must come back unchanged.
    replay.summary = R"({"scene":98,"frames":40,"time":0.6666666666666666})";

    const std::string text = replayToJson(replay);
    const auto read = parseReplay(text);
    ASSERT_TRUE(read.replay) << read.error;
    const Replay& back = *read.replay;
    EXPECT_EQ(back.seed, replay.seed);
    EXPECT_EQ(back.settings.scene, 98);
    EXPECT_EQ(back.settings.frames, 40);
    EXPECT_TRUE(back.settings.devMenu);
    EXPECT_EQ(back.settings.clockOffsetDays, -3);
    EXPECT_TRUE(back.settings.gamesOffline);
    EXPECT_EQ(back.summary, replay.summary);
    // The sizes are asserted, not just expected, because the loop indexes both lists with the same
    // counter. The touches and clicks below follow the same rule.
    ASSERT_EQ(back.frames.size(), replay.frames.size());
    for (std::size_t i = 0; i < back.frames.size(); ++i) {
        const auto& want = replay.frames[i];
        const auto& got = back.frames[i];
        EXPECT_EQ(got.frame, want.frame);
        EXPECT_EQ(got.input.keysDown, want.input.keysDown);
        EXPECT_EQ(got.input.keysHeld, want.input.keysHeld);
        ASSERT_EQ(got.input.touches.size(), want.input.touches.size());
        for (std::size_t t = 0; t < got.input.touches.size(); ++t) {
            EXPECT_EQ(got.input.touches[t].fingerId, want.input.touches[t].fingerId);
            EXPECT_EQ(got.input.touches[t].phase, want.input.touches[t].phase);
            // Points come back to the bit: a replayed click lands where the recorded one did.
            EXPECT_EQ(got.input.touches[t].position.x, want.input.touches[t].position.x);
            EXPECT_EQ(got.input.touches[t].position.y, want.input.touches[t].position.y);
            EXPECT_EQ(got.input.touches[t].deltaPosition.y, want.input.touches[t].deltaPosition.y);
        }
        ASSERT_EQ(got.input.clicks.size(), want.input.clicks.size());
        for (std::size_t c = 0; c < got.input.clicks.size(); ++c)
            EXPECT_EQ(got.input.clicks[c].x, want.input.clicks[c].x);
    }
    // Equal text also covers written values that the loop does not compare, such as the screen
    // size, the x of a touch's delta and the y of a click.
    EXPECT_EQ(replayToJson(back), text);
}

// The input a frame takes, as seen after the frame has run.
engine::FrameInput taken(engine::Engine& engine) {
    // The step comes first: it makes the injected input the current frame's, which is then read.
    // The result is a copy, so a test can keep it while later frames run.
    engine.step();
    return engine.input().frameFor(nullptr);
}

TEST(ReplayTape, RecordsEachFrameWithTheFrameThatReadsIt) {
    engine::Engine engine(1);
    // The recorder is attached before the first step, so its frame numbers count from the engine's
    // frame 1.
    app::InputRecorder recorder(engine);
    taken(engine);  // frame 1, no input
    engine.input().inject({{Key::Left}, {}, {}, {}});
    engine.input().inject({{}, {}, {}, {{5.0f, 6.0f}}});  // merged into the same frame
    taken(engine);                                        // frame 2
    taken(engine);
    engine.input().inject({{}, {Key::Right}, {}, {}});
    taken(engine);  // frame 4
    // Four frames ran but only two had input. Frames 1 and 3 leave no entry, so an entry's place
    // in the list is not its frame number.
    ASSERT_EQ(recorder.frames().size(), 2u);
    EXPECT_EQ(recorder.frames()[0].frame, 2);
    EXPECT_EQ(recorder.frames()[0].input.keysDown, std::vector<Key>{Key::Left});
    EXPECT_EQ(recorder.frames()[0].input.clicks.size(), 1u);
    EXPECT_EQ(recorder.frames()[1].frame, 4);
    EXPECT_EQ(recorder.frames()[1].input.keysHeld, std::vector<Key>{Key::Right});
}

// Recorded points are scaled by the current screen over the recorded one, here 540 / 1080 = 0.5.
// The click at (540, 978) lands at (270, 489), the touch at x 108 moves to 54, and its delta y of
// -20 becomes -10, since movements scale like positions.
TEST(ReplayTape, PlaysOnlyTheRecordedInputInItsFrameScaledToTheScreen) {
    Replay replay;
    replay.settings.screen = {1080.0f, 1920.0f};
    replay.frames = {
        {2, {{Key::Right}, {}, {}, {{540.0f, 978.0f}}}},
        {3, {{}, {}, {{0, {108.0f, 192.0f}, {10.0f, -20.0f}, TouchPhase::Moved}}, {}}}};
    engine::Engine engine(1);
    engine.screenSize({540.0f, 960.0f});  // a window half the recorded size
    {
        // The inner block sets the player's lifetime: its destruction at the closing brace is what
        // gives the input back to the engine.
        app::InputPlayer player(engine, replay);
        // This input must vanish altogether. Frame 1 stays empty, and the exact lists expected in
        // frame 2 show that it was not merely put off.
        engine.input().inject({{Key::Left}, {}, {}, {{1.0f, 1.0f}}});  // the window's own
        EXPECT_FALSE(taken(engine).keysDown.size()) << "frame 1 had no recorded input";
        const auto second = taken(engine);
        EXPECT_EQ(second.keysDown, std::vector<Key>{Key::Right});
        ASSERT_EQ(second.clicks.size(), 1u);
        EXPECT_FLOAT_EQ(second.clicks[0].x, 270.0f);
        EXPECT_FLOAT_EQ(second.clicks[0].y, 489.0f);
        const auto third = taken(engine);
        ASSERT_EQ(third.touches.size(), 1u);
        EXPECT_FLOAT_EQ(third.touches[0].position.x, 54.0f);
        EXPECT_FLOAT_EQ(third.touches[0].deltaPosition.y, -10.0f);
        EXPECT_TRUE(third.keysDown.empty());
        // Past the last recorded frame the player gives empty input and does not repeat the last
        // entry.
        EXPECT_TRUE(taken(engine).touches.empty()) << "frame 4 had no recorded input";
    }
    // Once the player is gone, the engine takes injected input again.
    engine.input().inject({{Key::Up}, {}, {}, {}});
    EXPECT_EQ(taken(engine).keysDown, std::vector<Key>{Key::Up});
}

// Each call site passes its own data folder, so no run sees what another saved. The spaces around
// MELORIX_BINARY matter, as the literals are joined with nothing between them.
std::string game(const std::filesystem::path& data) {
    return "env " + testsupport::gameEnvironment(data, false) + " " MELORIX_BINARY " --headless";
}

// A slow bot on the first level: it loses runs, and between them plays the minigames.
TEST(ReplayCommandLine, ABotRunWithAMinigameReplaysToTheSameSummary) {
    testsupport::TempDir folder;
    const auto file = folder.path() / "run.json";
    const auto recorded = testsupport::run(
        game(folder.path() / "first") +
            " --scene 2 --seed 4 --autoplay-reaction 900 --frames 6000 --record " + file.string(),
        false);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out;
    const auto summary = testsupport::summaryOf(recorded.out);
    // These checks guard the test itself: unless some minigame was completed and at least two runs
    // were made, equal output would not show that a replay carries through a minigame and a
    // restart.
    bool minigameDone = false;
    for (const auto& round : summary["minigames"])
        minigameDone = minigameDone || round["done"].get<std::int64_t>() > 0;
    ASSERT_TRUE(minigameDone) << summary.dump();
    ASSERT_GE(summary["runs"].size(), 2u) << summary.dump();

    // On a fresh data folder, as the recording started.
    const auto replayed =
        testsupport::run(game(folder.path() / "second") + " --replay " + file.string(), false);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out;
    // The whole output is compared, so an additional or missing line fails as well as a different
    // summary.
    EXPECT_EQ(replayed.out, recorded.out);

    // The same file without its input: the bot's presses are gone, and the replay says so.
    auto document = nlohmann::ordered_json::parse(testsupport::readBytes(file));
    document["input"] = nlohmann::json::array();
    const auto stripped = folder.path() / "stripped.json";
    testsupport::writeBytes(stripped, document.dump());
    const auto other =
        testsupport::run(game(folder.path() / "third") + " --replay " + stripped.string());
    EXPECT_EQ(other.exitCode, 1) << other.out;
    EXPECT_NE(other.out.find("melorix: the replay ended with another summary than its recording"),
              std::string::npos)
        << other.out;
}

struct CommandCase {
    std::string name;
    std::string document;  // written to the replay file
    std::string extra;     // more options
    // In the table below, 1 stands for a file that is refused and 2 for options that cannot go
    // together.
    int exitCode;
    std::string line;  // the error line after "error: melorix: "; FILE stands for the file
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplayCommandRefusal : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ReplayCommandRefusal, SaysWhyInOneLine) {
    const CommandCase& c = GetParam();
    testsupport::TempDir folder;
    const auto file = folder.path() / "replay.json";
    testsupport::writeBytes(file, c.document);
    const auto result = testsupport::run(game(folder.path() / "data") + " --replay " +
                                         file.string() + " " + c.extra);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out;
    // The file's path is known only once the temporary folder exists, so the table writes FILE and
    // the path takes the place of those four letters. "FILE: not played" becomes the path followed
    // by ": not played".
    std::string line = "error: melorix: " + c.line;
    if (c.line.starts_with("FILE"))
        line = "error: melorix: " + file.string() + c.line.substr(4);
    // The comparison is exact, so nothing may be printed before or after the error line.
    EXPECT_EQ(result.out, line + "\n");
}

// The last two cases use a valid document, which leaves the additional option as the only ground
// for refusal.
INSTANTIATE_TEST_SUITE_P(
    Files, ReplayCommandRefusal,
    ::testing::Values(
        CommandCase{"AnotherVersion", documentWith("/version", 3), "", 1,
                    "FILE: not played: it is a replay of version 3; this melorix plays version "
                    "1 only"},
        CommandCase{"NotJson", "garbage", "", 1,
                    "FILE: not played: it is not JSON (error at byte 1)"},
        CommandCase{"WithASeed", documentWith("", nullptr), "--seed 3", 2,
                    "--replay takes the run's settings from its file; leave out --seed"},
        CommandCase{"WithRecord", documentWith("", nullptr), "--record x.json", 2,
                    "--replay takes the run's settings from its file; leave out --record"}),
    [](const ::testing::TestParamInfo<CommandCase>& param) { return param.param.name; });

TEST(ReplayCommandLine, AMissingFileIsOneLine) {
    testsupport::TempDir folder;
    const auto result = testsupport::run(game(folder.path() / "data") + " --replay " +
                                         (folder.path() / "none.json").string());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(testsupport::linesOf(result.out).size(), 1u) << result.out;
    EXPECT_NE(result.out.find("none.json: cannot be read"), std::string::npos) << result.out;
}

// The run is not kept when its file cannot be written: one line, exit 1, no half file left.
TEST(ReplayCommandLine, ARecordingThatCannotBeWrittenIsOneLine) {
    // The parent folder is never created, so the file cannot be opened for writing. The last check
    // looks at that folder: it must not have been made on the way, and without it no partial file
    // can exist either.
    testsupport::TempDir folder;
    const auto file = folder.path() / "no-such-folder" / "run.json";
    const auto result = testsupport::run(game(folder.path() / "data") +
                                         " --scene 2 --frames 30 --record " + file.string());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "error: melorix: --record " + file.string() + ": cannot be written\n");
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

}  // namespace
