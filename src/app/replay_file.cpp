/*
 * Turns a Replay into JSON text and back, and moves that text to and from disk. Loading runs from
 * loadReplay through parseReplay to readReplay, whose helpers check one value each and throw
 * Refused at the first fault; parseReplay turns that into an error text and loadReplay logs it.
 * Saving builds the whole text with replayToJson and puts it in place with a rename. Both
 * directions share the key and phase names, and the member names written must match those read.
 */
#include "app/replay_file.h"

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/bounded_json.h"
#include "engine/console.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// Written into each replay and compared by readReplay, so changing it makes earlier recordings
// unreadable.
constexpr std::string_view kFormat = "melorix-replay";
// Far larger than a recording of the longest run the command line allows with a press in
// every frame would need; a bigger file is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 30;
// As many frames as the command line lets a run last.
constexpr std::int64_t kMaxFrames = 100'000'000;

// Every key has a name in the file; a key added to the engine must be named here too (the
// switch has no default, so the compiler says so).
const char* keyName(engine::Key key) {
    switch (key) {
        case engine::Key::Left:
            return "Left";
        case engine::Key::Right:
            return "Right";
        case engine::Key::Up:
            return "Up";
        case engine::Key::Down:
            return "Down";
        case engine::Key::Escape:
            return "Escape";
        case engine::Key::B:
            return "B";
        case engine::Key::Space:
            return "Space";
        case engine::Key::Enter:
            return "Enter";
        case engine::Key::Tab:
            return "Tab";
        case engine::Key::Pause:
            return "Pause";
    }
    return "";
}

// Compares with keyName, so each spelling is kept in one place; case counts, and "left" finds
// nothing. The compiler does not check this array against the enumeration: a key named in the
// switch but left out here would be written to a file that is then refused on reading.
std::optional<engine::Key> keyNamed(std::string_view name) {
    constexpr std::array keys{engine::Key::Left,  engine::Key::Right,  engine::Key::Up,
                              engine::Key::Down,  engine::Key::Escape, engine::Key::B,
                              engine::Key::Space, engine::Key::Enter,  engine::Key::Tab,
                              engine::Key::Pause};
    for (const engine::Key key : keys) {
        if (name == keyName(key))
            return key;
    }
    return std::nullopt;
}

const char* phaseName(engine::TouchPhase phase) {
    switch (phase) {
        case engine::TouchPhase::Began:
            return "Began";
        case engine::TouchPhase::Moved:
            return "Moved";
        case engine::TouchPhase::Stationary:
            return "Stationary";
        case engine::TouchPhase::Ended:
            return "Ended";
        case engine::TouchPhase::Canceled:
            return "Canceled";
    }
    return "";
}

// As with keyNamed, a phase added to phaseName must be added to this array too, or its recordings
// cannot be read back.
std::optional<engine::TouchPhase> phaseNamed(std::string_view name) {
    constexpr std::array phases{engine::TouchPhase::Began, engine::TouchPhase::Moved,
                                engine::TouchPhase::Stationary, engine::TouchPhase::Ended,
                                engine::TouchPhase::Canceled};
    for (const engine::TouchPhase phase : phases) {
        if (name == phaseName(phase))
            return phase;
    }
    return std::nullopt;
}

Json keysJson(const std::vector<engine::Key>& keys) {
    Json list = Json::array();
    for (const engine::Key key : keys)
        list.push_back(keyName(key));
    return list;
}

// A float widens to a double without loss and is printed with enough digits to come back the same:
// 0.1f is written as 0.10000000149011612, and coordinate() narrows it to 0.1f again. Replaying
// with equal input rests on this.
Json pointJson(engine::Vec2 p) {
    return Json::array({p.x, p.y});
}

// A refusal on the way through the document.
struct Refused {
    std::string why;
};

// Never returning lets callers use a value right after its check, with no else branch. Only
// parseReplay catches Refused, so the helpers that call this must run beneath it.
[[noreturn]] void refuse(std::string why) {
    throw Refused{std::move(why)};
}

// For members a replay must have; list() serves those that may be absent. The result refers into
// the document and lives no longer than it does.
const Json& member(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end())
        refuse(std::string("it has no \"") + name + "\"");
    return *it;
}

std::int64_t wholeNumber(const Json& value, const char* what, std::int64_t low, std::int64_t high) {
    if (!value.is_number_integer())
        refuse(std::string(what) + " is not a whole number");
    // Checked before the conversion to a signed number, where 18446744073709551615 would turn into
    // -1 and pass as a clock offset. The cast of high needs a bound of 0 or more, which the
    // callers here give.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high))
        refuse(std::string(what) + " is out of range");
    const auto number = value.get<std::int64_t>();
    if (number < low || number > high)
        refuse(std::string(what) + " is out of range");
    return number;
}

bool flag(const Json& value, const char* what) {
    if (!value.is_boolean())
        refuse(std::string(what) + " is not true or false");
    return value.get<bool>();
}

float coordinate(const Json& value, const char* what) {
    if (!value.is_number())
        refuse(std::string(what) + " is not a number");
    // Whole numbers such as 540 are accepted as well as 540.5. The range is tested on the double
    // because a value such as 1e300 does not fit the float returned below.
    const double number = value.get<double>();
    // Far beyond any screen, and within what a float holds.
    if (!std::isfinite(number) || std::abs(number) > 1e7)
        refuse(std::string(what) + " is out of range");
    return static_cast<float>(number);
}

engine::Vec2 point(const Json& value, const char* what) {
    if (!value.is_array() || value.size() != 2)
        refuse(std::string(what) + " is not a point [x, y]");
    return {coordinate(value[0], what), coordinate(value[1], what)};
}

// An absent list reads as empty, matching replayToJson, which leaves empty ones out of a frame's
// entry. The empty array is static so that a reference to it stays valid after the return. A
// member that is present but not an array, null included, is refused.
const Json& list(const Json& object, const char* name) {
    static const Json none = Json::array();
    const auto it = object.find(name);
    if (it == object.end())
        return none;
    if (!it->is_array())
        refuse(std::string("\"") + name + "\" is not a list");
    return *it;
}

std::vector<engine::Key> keys(const Json& frame, const char* name) {
    std::vector<engine::Key> read;
    for (const Json& entry : list(frame, name)) {
        // The type is tested first because get on a value that is not a string throws the
        // library's own exception, which parseReplay does not catch.
        const auto key = entry.is_string() ? keyNamed(entry.get<std::string>()) : std::nullopt;
        if (!key)
            refuse(std::string("a key in \"") + name + "\" is not one the game knows");
        read.push_back(*key);
    }
    return read;
}

ReplaySettings readSettings(const Json& settings) {
    if (!settings.is_object())
        refuse("\"settings\" is not an object");
    ReplaySettings read;
    // The upper bound of 1000 makes the narrowing to int lossless.
    read.scene = static_cast<int>(wholeNumber(member(settings, "scene"), "the scene", 0, 1000));
    // A run of 0 frames is accepted, but then it can have no input: an input's frame is at least 1
    // and would lie after the last.
    read.frames = wholeNumber(member(settings, "frames"), "the frame count", 0, kMaxFrames);
    read.devMenu = flag(member(settings, "devMenu"), "devMenu");
    read.clockOffsetDays =
        wholeNumber(member(settings, "clockOffsetDays"), "the clock offset", -100'000, 100'000);
    read.gamesOffline = flag(member(settings, "gamesOffline"), "gamesOffline");
    read.screen = point(member(settings, "screen"), "the screen size");
    // point() lets zero and negative coordinates through, as a touch may have them, so the size
    // needs its own lower bound of one pixel.
    if (read.screen.x < 1.0f || read.screen.y < 1.0f)
        refuse("the screen size is not positive");
    return read;
}

// Takes the number of the entry before in `after` and the run's length in `last`, and returns the
// entry only when its frame lies above the first and not above the second.
ReplayFrame readFrame(const Json& entry, std::int64_t after, std::int64_t last) {
    if (!entry.is_object())
        refuse("an input entry is not an object");
    ReplayFrame read;
    read.frame = wholeNumber(member(entry, "frame"), "an input's frame", 1, kMaxFrames);
    // Equal numbers are refused too, so a frame has at most one entry: with 12 already read, a
    // second 12 fails and 13 passes.
    if (read.frame <= after)
        refuse("the input's frames are not in order");
    if (read.frame > last)
        refuse("an input's frame is after the run's last frame");
    read.input.keysDown = keys(entry, "keysDown");
    read.input.keysHeld = keys(entry, "keysHeld");
    for (const Json& touch : list(entry, "touches")) {
        if (!touch.is_object())
            refuse("a touch is not an object");
        engine::Touch t;
        t.fingerId = static_cast<int>(wholeNumber(member(touch, "finger"), "a touch's finger", 0,
                                                  std::numeric_limits<int>::max()));
        t.position = point(member(touch, "position"), "a touch's position");
        t.deltaPosition = point(member(touch, "delta"), "a touch's delta");
        const Json& phase = member(touch, "phase");
        const auto named = phase.is_string() ? phaseNamed(phase.get<std::string>()) : std::nullopt;
        if (!named)
            refuse("a touch's phase is not one the game knows");
        t.phase = *named;
        read.input.touches.push_back(t);
    }
    for (const Json& click : list(entry, "clicks"))
        read.input.clicks.push_back(point(click, "a click"));
    // replayToJson writes this member only when it is true, so its absence is normal and leaves
    // the value a FrameInput starts with.
    if (const auto moved = entry.find("pointerMoved"); moved != entry.end()) {
        if (!moved->is_boolean())
            refuse("an input's pointerMoved is not true or false");
        read.input.pointerMoved = moved->get<bool>();
    }
    return read;
}

Replay readReplay(const Json& document) {
    // The format is settled before the version is looked at, so some other JSON file is reported
    // as no replay instead of as one with a missing version.
    const auto format = document.is_object() ? document.find("format") : document.end();
    if (!document.is_object() || format == document.end() || !format->is_string() ||
        format->get<std::string>() != kFormat)
        refuse("it is not a melorix replay");
    const Json& version = member(document, "version");
    if (!version.is_number_integer())
        refuse("its version is not a whole number");
    // Compared before anything else is read, since another version may lay out the remaining
    // members differently.
    if (version != kReplayVersion) {
        refuse("it is a replay of version " + version.dump() + "; this melorix plays version " +
               std::to_string(kReplayVersion) + " only");
    }
    Replay replay;
    const Json& seed = member(document, "seed");
    // A seed uses the full unsigned 64-bit range, more than wholeNumber can return, so it has its
    // own check. Both ways the library holds an integer are accepted as long as the value is not
    // negative.
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<std::int64_t>() >= 0))
        refuse("the seed is not a whole number of 0 or more");
    replay.seed = seed.get<std::uint64_t>();
    replay.settings = readSettings(member(document, "settings"));
    // Frame numbers start at 1, so 0 lets the first entry have any valid frame. Each entry read
    // then raises the mark: of frames 3, 7, 7 the last is refused because `after` is already 7.
    std::int64_t after = 0;
    for (const Json& entry : list(document, "input")) {
        replay.frames.push_back(readFrame(entry, after, replay.settings.frames));
        after = replay.frames.back().frame;
    }
    if (const auto it = document.find("summary"); it != document.end()) {
        if (!it->is_object())
            refuse("\"summary\" is not an object");
        // Kept as compact text and not interpreted. The ordered JSON type preserves the order of
        // its members, though spacing in the file is lost.
        replay.summary = it->dump();
    }
    return replay;
}

}  // namespace

// Writes what it is given without checking it, so the caller must supply frames in rising order
// and within settings.frames for parseReplay to accept the result.
std::string replayToJson(const Replay& replay) {
    Json j;
    j["format"] = kFormat;
    j["version"] = kReplayVersion;
    j["seed"] = replay.seed;
    const ReplaySettings& s = replay.settings;
    // readSettings requires all six members, so a setting is written even when it has its default
    // value.
    j["settings"] = {{"scene", s.scene},
                     {"frames", s.frames},
                     {"devMenu", s.devMenu},
                     {"clockOffsetDays", s.clockOffsetDays},
                     {"gamesOffline", s.gamesOffline},
                     {"screen", pointJson(s.screen)}};
    // The ordered JSON type stores members in a vector, so adding one to j can move this array.
    // The reference must therefore not be used once "summary" is added below; the ones to touches
    // and clicks likewise end before their entry grows.
    Json& input = j["input"] = Json::array();
    for (const ReplayFrame& frame : replay.frames) {
        Json entry{{"frame", frame.frame}};
        const engine::FrameInput& in = frame.input;
        // Parts with nothing in them are left out to keep long recordings small; list() reads them
        // back as empty.
        if (!in.keysDown.empty())
            entry["keysDown"] = keysJson(in.keysDown);
        if (!in.keysHeld.empty())
            entry["keysHeld"] = keysJson(in.keysHeld);
        if (!in.touches.empty()) {
            Json& touches = entry["touches"] = Json::array();
            for (const engine::Touch& t : in.touches) {
                touches.push_back({{"finger", t.fingerId},
                                   {"position", pointJson(t.position)},
                                   {"delta", pointJson(t.deltaPosition)},
                                   {"phase", phaseName(t.phase)}});
            }
        }
        if (!in.clicks.empty()) {
            Json& clicks = entry["clicks"] = Json::array();
            for (const engine::Vec2 click : in.clicks)
                clicks.push_back(pointJson(click));
        }
        if (in.pointerMoved)
            entry["pointerMoved"] = true;
        input.push_back(std::move(entry));
    }
    if (!replay.summary.empty()) {
        // Parsed so that it is stored as JSON and not as a quoted string. A text that does not
        // parse is dropped and the rest of the replay is still written; one that parses must be an
        // object, or readReplay refuses the file.
        if (auto summary = engine::parseBoundedJson<Json>(replay.summary))
            j["summary"] = std::move(*summary.value);
    }
    // One member a line and one frame's input a line: readable, and diffs of two recordings
    // line up by frame.
    std::string text = "{\n";
    // The separator goes before each member except the first, so no comma trails the last one,
    // which JSON would not allow.
    bool first = true;
    for (const auto& [name, value] : j.items()) {
        text += first ? " " : ",\n ";
        first = false;
        text += Json(name).dump() + ": ";
        // An empty input list takes this path as well and is written as [] on its member's line.
        if (name != "input" || value.empty()) {
            text += value.dump();
            continue;
        }
        text += "[\n";
        for (std::size_t i = 0; i < value.size(); ++i)
            text += "  " + value[i].dump() + (i + 1 < value.size() ? ",\n" : "\n");
        text += " ]";
    }
    return text + "\n}\n";
}

// Gives either a replay or a reason, never both. The parsed document is local, which is fine
// because readReplay copies what it keeps out of it.
ReplayRead parseReplay(std::string_view text) {
    const auto document = engine::parseBoundedJson<Json>(text);
    if (!document)
        return {std::nullopt, "it is " + document.faultText()};
    try {
        return {readReplay(*document.value), {}};
    } catch (const Refused& refused) {
        return {std::nullopt, refused.why};
    }
}

std::optional<Replay> loadReplay(const std::filesystem::path& file) {
    // Logs the one line and yields the empty result, so that each fault can end loadReplay with a
    // single return.
    const auto fail = [&](const std::string& why) {
        engine::console::error("melorix: " + file.string() + ": " + why);
        return std::nullopt;
    };
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return fail("cannot be read (" + error.message() + ")");
    if (size > kMaxFileBytes)
        return fail("is too large for a replay");
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the stream's buffer directly and leave its state alone, so this catches a
    // file that did not open; without it, that would be reported as faulty JSON from an empty
    // text.
    if (!in && !in.eof())
        return fail("cannot be read");
    ReplayRead read = parseReplay(text);
    if (!read.replay)
        return fail("not played: " + read.error);
    // A member of a local is not moved on return by itself; the explicit move avoids copying all
    // the recorded frames.
    return std::move(read.replay);
}

bool saveReplay(const std::filesystem::path& file, const Replay& replay) {
    // The suffix is appended to the full name, run.json becoming run.json.part, so the temporary
    // is in the same folder and the rename does not have to cross file systems.
    std::filesystem::path temporary = file;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << replayToJson(replay);
        // Closed by hand before the test, because the last buffered bytes are written here and a
        // full disk may show up only now. It also means the file is no longer open when it is
        // removed or renamed.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            engine::console::error("melorix: --record " + file.string() + ": cannot be written");
            return false;
        }
    }
    std::error_code error;
    // Replaces an earlier file of that name in one step; until here that file has not been
    // touched, so a failed recording leaves it as it was.
    std::filesystem::rename(temporary, file, error);
    if (error) {
        // The rename's error has been tested and is not printed, so remove may overwrite it.
        std::filesystem::remove(temporary, error);
        engine::console::error("melorix: --record " + file.string() + ": cannot be written");
        return false;
    }
    return true;
}

}  // namespace app
