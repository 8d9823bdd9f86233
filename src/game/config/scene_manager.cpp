/*
 * Builds the level catalogue from a compiled-in table and joins it with the player's stored
 * statistics. Load reads the saved text, keeps only its statistics, rebuilds the scenes from the
 * table and then gives each level without statistics a fresh entry. Save writes scenes and
 * statistics back as one JSON document through Savings. A text that could not be read whole
 * travels with the catalogue, so that Save can keep a copy before replacing it. The lookups return
 * pointers into the catalogue's own vectors, which stop being valid when those vectors grow or are
 * replaced.
 */
#include "game/config/scene_manager.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/bounded_json.h"
#include "engine/random.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"

namespace melorix {
namespace {

using ordered_json = nlohmann::ordered_json;
using SceneType = SceneConfiguration::SceneType;

// One compact row per level, which levelScene expands into a full scene. The art stems are
// separate fields because the files differ in spelling and case: Classica uses "classical" for its
// locked button and "Classical" for its unlocked one.
struct LevelRow {
    // ID, Order and SceneIndex are independent numbers: Reggae has ID 5, Order 4 and SceneIndex 4,
    // while Classica has ID 6, Order 3 and SceneIndex 5. Stored statistics refer to a level by ID,
    // so changing an ID here cuts the level off from its saved entry.
    std::int32_t id, order, sceneIndex;
    const char* title;
    std::int32_t price;
    const char* image;  // stem of the level's art, e.g. "rock"
    const char* lockedStem;
    const char* unlockedStem;
    const char* artStem;  // stem of the title image and background
    const char* music1;
    const char* music2;
    // Steps 1 to 5 share one ball value and one trigger suffix; step 6 has its own pair.
    std::int32_t ball15;
    const char* turn15;  // trigger suffix of steps 1-5, e.g. "90"
    std::int32_t ball6;
    const char* turn6;
};

// The eight level rows of the built-in table, by ID.
constexpr LevelRow kLevels[] = {
    {3, 1, 2, "Rock", 0, "rock", "rock", "Pop", "rock", "musics/Rock1", "musics/Rock2", 2, "90", 3,
     "120"},
    {4, 2, 3, "Pop", 100, "pop", "Pop", "Pop", "pop", "musics/Pop1", "musics/Pop2", 3, "120", 4,
     "90"},
    {5, 4, 4, "Reggae", 300, "reggae", "Reggae", "Reggae", "reggae", "musics/Reggae1",
     "musics/Reggae2", 3, "90", 4, "72"},
    {6, 3, 5, "Classica", 500, "classical", "classical", "Classical", "classical",
     "musics/Classical1", "musics/Classical2", 5, "72", 6, "60"},
    {7, 5, 6, "Disco80", 1000, "disco", "Disco", "Disco", "disco", "musics/Disco1", "musics/Disco2",
     6, "60", 6, "60"},
    {8, 6, 7, "Trap", 1700, "trap", "Trap", "Trap", "trap", "musics/Trap1", "musics/Trap2", 6, "60",
     6, "60"},
    {9, 8, 8, "Electro", 3000, "electro", "Electro", "Electro", "electro", "musics/Electro1",
     "musics/Electro2", 6, "60", 6, "60"},
    {10, 7, 9, "Metal", 4500, "metal", "Metal", "Metal", "metal", "musics/Metal1", "musics/Metal2",
     6, "60", 6, "60"},
};

// Turns a table row into a scene by adding fixed folders and endings to the stems. For Classica
// the results include "buttons/classical_button", "backgrounds/classical_sfondo" and
// "titles/classical_level".
SceneConfiguration levelScene(const LevelRow& row) {
    SceneConfiguration scene;
    scene.ID = row.id;
    scene.Order = row.order;
    scene.SceneIndex = row.sceneIndex;
    scene.Title = row.title;
    scene.ButtonImage = std::string("buttons/") + row.image + "_button";
    scene.ButtonImageLocked = std::string("buttons/Blocked/") + row.lockedStem + "_ButtonLocked";
    scene.ButtonImageUnlocked =
        std::string("buttons/unlocked/") + row.unlockedStem + "_ButtonUnlocked";
    scene.BackgroundImage = std::string("backgrounds/") + row.artStem + "_sfondo";
    scene.TitleImage = std::string("titles/") + row.artStem + "_level";
    scene.Price = row.price;
    scene.Musics = {row.music1, row.music2};
    scene.Scene_Type = SceneType::Level;
    // Indexed by step - 1, so it needs one entry for each of the six steps; lengthening the loop
    // alone would read past its end.
    constexpr std::int32_t kPaths[] = {1, 2, 2, 3, 3, 1};
    for (std::int32_t step = 1; step <= 6; ++step) {
        const bool last = step == 6;
        // The suffix gets an L and an R in front to form the two trigger names. For Rock, steps 1
        // to 5 give "L90" and "R90", and step 6 gives "L120" and "R120".
        const std::string turn = last ? row.turn6 : row.turn15;
        scene.sublevels.push_back(
            {step, last ? row.ball6 : row.ball15, kPaths[step - 1], "L" + turn, "R" + turn});
    }
    return scene;
}

// Intro and menu scenes carry no art, music or sub-levels from here; those members keep their
// defaults.
SceneConfiguration plainScene(std::int32_t id, std::int32_t sceneIndex, const char* title,
                              SceneType type) {
    SceneConfiguration scene;
    scene.ID = id;
    scene.Order = 1;
    scene.SceneIndex = sceneIndex;
    scene.Title = title;
    scene.Scene_Type = type;
    return scene;
}

// The ordered JSON type keeps members in the order they are inserted, so the saved text has a
// stable layout. Sub-levels are not written, and Load does not read the scenes back: a scene
// edited in memory returns to its table values at the next Load.
ordered_json sceneJson(const SceneConfiguration& scene) {
    ordered_json out = ordered_json::object();
    out["ID"] = scene.ID;
    out["Order"] = scene.Order;
    out["SceneIndex"] = scene.SceneIndex;
    out["Title"] = scene.Title;
    out["ButtonImage"] = scene.ButtonImage;
    out["ButtonImageLocked"] = scene.ButtonImageLocked;
    out["ButtonImageUnlocked"] = scene.ButtonImageUnlocked;
    out["BackgroundImage"] = scene.BackgroundImage;
    out["TitleImage"] = scene.TitleImage;
    out["Price"] = scene.Price;
    out["Musics"] = scene.Musics;
    out["Scene_Type"] = static_cast<std::int32_t>(scene.Scene_Type);
    return out;
}

// These names are the ones statsEntry reads back, so a renamed key must change in both places or
// the old value reads as 0.
ordered_json statsJson(const LevelStats& stats) {
    ordered_json out = ordered_json::object();
    out["Status"] = static_cast<std::int32_t>(stats.Status);
    out["BestScore"] = stats.BestScore;
    out["PlayedCounter"] = stats.PlayedCounter;
    out["LevelID"] = stats.LevelID;
    return out;
}

// A member that is absent or null keeps its default; a whole number outside the 32-bit range
// or a member of another kind (a fraction, a text) throws.
std::int32_t intMember(const ordered_json& entry, const char* name) {
    const auto it = entry.find(name);
    if (it == entry.end() || it->is_null())
        return 0;
    if (!it->is_number_integer())
        throw std::runtime_error(std::string("member \"") + name + "\" is not a whole number");
    constexpr auto kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto kHighest = std::numeric_limits<std::int32_t>::max();
    // Unsigned values are compared as unsigned first. Read as a signed 64-bit number,
    // 18446744073709551615 would turn into -1 and pass the range check; here it exceeds 2147483647
    // and throws.
    const bool inRange =
        it->is_number_unsigned()
            ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(kHighest)
            : it->get<std::int64_t>() >= kLowest && it->get<std::int64_t>() <= kHighest;
    if (!inRange)
        throw std::runtime_error(std::string("member \"") + name + "\" is out of range");
    return static_cast<std::int32_t>(it->get<std::int64_t>());
}

// Blocked (0) or Purchased (1); any other number throws.
LevelStats::State stateMember(const ordered_json& entry) {
    // An absent or null Status comes back as 0 and therefore reads as Blocked.
    const std::int32_t status = intMember(entry, "Status");
    if (status != static_cast<std::int32_t>(LevelStats::State::Blocked) &&
        status != static_cast<std::int32_t>(LevelStats::State::Purchased))
        throw std::runtime_error("member \"Status\" is " + std::to_string(status) +
                                 ", neither 0 nor 1");
    return static_cast<LevelStats::State>(status);
}

// One stored statistics entry; throws when it is not a readable record.
LevelStats statsEntry(const ordered_json& entry) {
    if (!entry.is_object())
        throw std::runtime_error("it is not a JSON object");
    // The record is filled member by member and any throw abandons it, so a half-read entry never
    // reaches the list.
    LevelStats item;
    item.Status = stateMember(entry);
    item.BestScore = intMember(entry, "BestScore");
    item.PlayedCounter = intMember(entry, "PlayedCounter");
    item.LevelID = intMember(entry, "LevelID");
    return item;
}

// The statistics of a stored catalogue text; none when the text is empty. A text that cannot
// be read as a catalogue throws; an entry that cannot be read is dropped alone, with one error
// line, and `damaged` is set so that the text is kept aside before it is overwritten.
std::optional<std::vector<LevelStats>> parseStats(const std::string& text, bool& damaged) {
    if (text.empty())
        return std::nullopt;
    auto parsed = engine::parseBoundedJson<ordered_json>(text);
    if (!parsed)
        throw std::runtime_error("the stored catalogue is " + parsed.faultText());
    const ordered_json& stored = *parsed.value;
    if (!stored.is_object())
        throw std::runtime_error("the stored catalogue is not a JSON object");
    const auto list = stored.find("LevelsStats");
    // A catalogue without the list is still readable: it yields an empty list without marking the
    // text as damaged, and BuildStats then fills in the levels.
    if (list == stored.end() || list->is_null())
        return std::vector<LevelStats>{};
    if (!list->is_array())
        throw std::runtime_error("LevelsStats is not a JSON array");
    std::vector<LevelStats> stats;
    for (std::size_t i = 0; i < list->size(); ++i) {
        // The try sits inside the loop so that one bad entry does not cost the others. With three
        // entries, the second having Status 7, the first and third are kept and damaged becomes
        // true.
        try {
            stats.push_back(statsEntry((*list)[i]));
        } catch (const std::exception& e) {
            damaged = true;
            KelvoLogger::ErrorLog("kelvo-script: LevelConfiguration.LoadLevels LevelsStats entry " +
                                  std::to_string(i) + " dropped: " + e.what());
        }
    }
    return stats;
}

// The pointer leads into the vector itself, so callers can edit the item in place, but it must not
// be held across a push_back or a reassignment of that vector.
template <class Item, class Pred>
Item* findFirst(std::vector<Item>& items, Pred pred) {
    const auto it = std::find_if(items.begin(), items.end(), pred);
    return it == items.end() ? nullptr : &*it;
}

}  // namespace

// Steps are looked up by id, 1 to 6 for a level; any other id, or a scene without sub-levels,
// gives null.
const SubLevel* SceneConfiguration::GetSubLevel(std::int32_t stepID) const {
    const auto it = std::find_if(sublevels.begin(), sublevels.end(),
                                 [stepID](const SubLevel& s) { return s.id == stepID; });
    return it == sublevels.end() ? nullptr : &*it;
}

std::string SceneConfiguration::randomMusic(engine::Random& random) const {
    if (Musics.empty())
        return {};
    // The index is used unchecked, so this relies on range leaving out its upper bound: with two
    // tracks it must give 0 or 1.
    const int index = random.range(0, static_cast<int>(Musics.size()));
    return Musics[static_cast<std::size_t>(index)];
}

std::string SceneConfiguration::ToString() const {
    return std::to_string(ID) + " " + Title + " type:" + std::string(sceneTypeName(Scene_Type)) +
           " scene:" + std::to_string(SceneIndex);
}

// The switch has no default; a value outside the enumeration falls through to "Intro".
std::string_view sceneTypeName(SceneConfiguration::SceneType type) {
    switch (type) {
        case SceneType::Intro:
            return "Intro";
        case SceneType::Menu:
            return "Menu";
        case SceneType::Level:
            return "Level";
        case SceneType::MiniGame:
            return "MiniGame";
    }
    return "Intro";
}

// LevelID is left alone, so the entry still belongs to the same level afterwards.
void LevelStats::ResetLevel(State state) {
    BestScore = 0;
    PlayedCounter = 0;
    Status = state;
}

std::string LevelStats::ToString() const {
    return std::to_string(LevelID) + " " + levelStateName(Status) +
           " played:" + std::to_string(PlayedCounter) + " times";
}

std::string levelStateName(LevelStats::State state) {
    switch (state) {
        case LevelStats::State::Blocked:
            return "Blocked";
        case LevelStats::State::Purchased:
            return "Purchased";
    }
    // A value outside the two known states is shown as its number.
    return std::to_string(static_cast<std::int32_t>(state));
}

// Load does not fail on a bad text: the error is logged and the catalogue starts with fresh
// statistics. It does not save either, so the stored text stays as it was until Save is called.
SceneManager SceneManager::Load() {
    KelvoLogger::DebugLog("start json loading");
    const std::string text = Savings::LevelsConfiguration();
    std::optional<std::vector<LevelStats>> stored;
    bool damaged = false;
    try {
        stored = parseStats(text, damaged);
        KelvoLogger::DebugLog("end json loading");
    } catch (const std::exception& e) {
        stored.reset();
        // parseStats sets the flag itself only for single entries; when the whole text is rejected
        // it throws, and the flag has to be set here.
        damaged = true;
        KelvoLogger::ErrorLog(std::string("kelvo-script: LevelConfiguration.LoadLevels ") +
                              e.what());
    }

    KelvoLogger::DebugLog("start building");
    SceneManager catalogue;
    catalogue.LevelsStats = std::move(stored);
    if (damaged)
        catalogue.damagedText_ = text;
    // BuildLevels must come first, because BuildStats walks Scenes to find the levels that need an
    // entry.
    catalogue.BuildLevels();
    catalogue.BuildStats();
    KelvoLogger::DebugLog("end building");
    return catalogue;
}

void SceneManager::BuildLevels() {
    std::vector<SceneConfiguration> scenes;
    scenes.push_back(plainScene(1, 0, "Melorix", SceneType::Intro));
    scenes.push_back(plainScene(2, 1, "Levels", SceneType::Menu));
    for (const LevelRow& row : kLevels)
        scenes.push_back(levelScene(row));
    Scenes = std::move(scenes);
}

// Adds what is missing and leaves existing entries untouched, so calling it again changes nothing.
// Stored entries whose LevelID matches no level also stay in the list.
void SceneManager::BuildStats() {
    if (!LevelsStats)
        LevelsStats.emplace();
    for (const SceneConfiguration& scene : Scenes) {
        if (scene.Scene_Type != SceneType::Level)
            continue;
        if (GetStatsByLevelID(scene.ID) != nullptr)
            continue;
        LevelStats stats;
        stats.LevelID = scene.ID;
        // A level with no stored entry starts as Purchased with zero counters, whatever its Price.
        stats.ResetLevel(LevelStats::State::Purchased);
        // This may move the vector's storage, so LevelStats pointers fetched earlier must be
        // looked up again.
        LevelsStats->push_back(stats);
    }
}

std::string SceneManager::ToJson() const {
    ordered_json out = ordered_json::object();
    out["Scenes"] = ordered_json::array();
    for (const SceneConfiguration& scene : Scenes)
        out["Scenes"].push_back(sceneJson(scene));
    out["LevelsStats"] = ordered_json::array();
    if (LevelsStats) {
        for (const LevelStats& stats : *LevelsStats)
            out["LevelsStats"].push_back(statsJson(stats));
    }
    // Indented by four spaces. dump throws on text that is not valid UTF-8; Save catches that,
    // while a direct caller of ToJson has to handle it.
    return out.dump(4);
}

bool SceneManager::Save() const {
    try {
        // A stored text that could not be read whole is kept aside once, before it is replaced;
        // when it cannot be kept, it is not replaced either.
        if (!KeepDamagedAside())
            return false;
        // The result is that of Savings, true only when the text is saved to disk.
        return Savings::LevelsConfiguration(ToJson());
    } catch (const std::exception& e) {
        KelvoLogger::ErrorLog(std::string("kelvo-script: LevelConfiguration.SaveLevels ") +
                              e.what());
    }
    return false;
}

// False only when a damaged text is still the stored one and no copy of it could be kept. If the
// stored text has changed since Load, there is nothing left to rescue and saving may go on.
// Savings::CommitPurchase does not make this check itself, so it has to run before a catalogue is
// written that way.
bool SceneManager::KeepDamagedAside() const {
    return !(damagedText_ && Savings::LevelsConfiguration() == *damagedText_ &&
             Savings::KeepAside("LevelsConfiguration", *damagedText_).empty());
}

// Drops all entries, including those of unknown levels, then rebuilds one per level. Only memory
// changes; Save makes it last.
void SceneManager::ResetLevels() {
    LevelsStats.emplace();
    BuildStats();
}

// Searches by SceneIndex, not ID, and the two are easy to mix up: GetScene(2) is Rock, while
// GetSceneByID(2) is the "Levels" menu.
SceneConfiguration* SceneManager::GetScene(std::int32_t sceneIndex) {
    return findFirst(Scenes, [&](const auto& s) { return s.SceneIndex == sceneIndex; });
}
const SceneConfiguration* SceneManager::GetScene(std::int32_t sceneIndex) const {
    // The cast holds only as long as the non-const overload just searches; the same goes for the
    // other const lookups below.
    return const_cast<SceneManager*>(this)->GetScene(sceneIndex);
}

// Intro and menu scenes are skipped, so index 1, the menu, gives null here although GetScene finds
// it.
SceneConfiguration* SceneManager::GetLevelByScene(std::int32_t sceneIndex) {
    return findFirst(Scenes, [&](const auto& s) {
        return s.Scene_Type == SceneType::Level && s.SceneIndex == sceneIndex;
    });
}
const SceneConfiguration* SceneManager::GetLevelByScene(std::int32_t sceneIndex) const {
    return const_cast<SceneManager*>(this)->GetLevelByScene(sceneIndex);
}

SceneConfiguration* SceneManager::GetSceneByID(std::int32_t id) {
    return findFirst(Scenes, [&](const auto& s) { return s.ID == id; });
}
const SceneConfiguration* SceneManager::GetSceneByID(std::int32_t id) const {
    return const_cast<SceneManager*>(this)->GetSceneByID(id);
}

SceneConfiguration* SceneManager::GetLevelByID(std::int32_t id) {
    return findFirst(Scenes,
                     [&](const auto& s) { return s.Scene_Type == SceneType::Level && s.ID == id; });
}
const SceneConfiguration* SceneManager::GetLevelByID(std::int32_t id) const {
    return const_cast<SceneManager*>(this)->GetLevelByID(id);
}

// If the stored list holds two entries for one level, the first is the one found and updated.
LevelStats* SceneManager::GetStatsByLevelID(std::int32_t id) {
    if (!LevelsStats)
        return nullptr;
    return findFirst(*LevelsStats, [&](const auto& s) { return s.LevelID == id; });
}
const LevelStats* SceneManager::GetStatsByLevelID(std::int32_t id) const {
    return const_cast<SceneManager*>(this)->GetStatsByLevelID(id);
}

// Goes by LevelID, not by Order or Price: with Reggae (5) and Classica (6) both Blocked, Reggae is
// returned although Classica has the lower Order. Null means that nothing is Blocked.
LevelStats* SceneManager::GetNextLockedLevel() {
    if (!LevelsStats)
        return nullptr;
    // The first Blocked entry of a stable sort by LevelID: the lowest id, list order on ties.
    LevelStats* best = nullptr;
    for (LevelStats& stats : *LevelsStats) {
        if (stats.Status == LevelStats::State::Blocked &&
            (best == nullptr || stats.LevelID < best->LevelID))
            best = &stats;
    }
    return best;
}

}  // namespace melorix
