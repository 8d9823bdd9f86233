// The level catalogue, its stored form, merging of stored statistics, look-ups and
// the date helpers.

#include "game/config/scene_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/random.h"
#include "game/config/extension_methods.h"
#include "savings_fixture.h"

namespace {

using configtest::SavingsTest;
using engine::Channel;
using engine::ConsoleCapture;
using melorix::DateTime;
using melorix::ExtensionMethods;
using melorix::LevelStats;
using melorix::Savings;
using melorix::SceneConfiguration;
using melorix::SceneManager;
using ordered_json = nlohmann::ordered_json;
using SceneType = SceneConfiguration::SceneType;
using State = LevelStats::State;

// Follows the level catalogue from its built-in table to stored text and back. The SavingsTest
// cases put text in through Savings::LevelsConfiguration, call SceneManager::Load and compare the
// catalogue, the log lines or what Save wrote; scenes come from the built-in table, and only
// statistics are taken from the text. The SceneManagerTest cases need no store: they call
// BuildLevels, and BuildStats or ResetLevels where statistics matter, on a bare catalogue. Member
// order in the stored text is checked with ordered_json, which keeps the order it parsed. The
// closing tests cover tick-based dates.
std::vector<std::string> keysOf(const ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// The expected columns of one scene, filled by position in the table below, so a change in field
// order must be made in both places.
struct Row {
    int id, order, sceneIndex;
    SceneType type;
    const char* title;
    int price;
    std::vector<std::string> musics;
};

// Rows stand in the order the catalogue must keep, which is by id and not by the order column:
// Reggae (id 5) has order 4 and Classica (id 6) has order 3. The scene index is the id less one
// throughout.
const std::vector<Row> kRows = {
    {1, 1, 0, SceneType::Intro, "Melorix", 0, {}},
    {2, 1, 1, SceneType::Menu, "Levels", 0, {}},
    {3, 1, 2, SceneType::Level, "Rock", 0, {"musics/Rock1", "musics/Rock2"}},
    {4, 2, 3, SceneType::Level, "Pop", 100, {"musics/Pop1", "musics/Pop2"}},
    {5, 4, 4, SceneType::Level, "Reggae", 300, {"musics/Reggae1", "musics/Reggae2"}},
    {6, 3, 5, SceneType::Level, "Classica", 500, {"musics/Classical1", "musics/Classical2"}},
    {7, 5, 6, SceneType::Level, "Disco80", 1000, {"musics/Disco1", "musics/Disco2"}},
    {8, 6, 7, SceneType::Level, "Trap", 1700, {"musics/Trap1", "musics/Trap2"}},
    {9, 8, 8, SceneType::Level, "Electro", 3000, {"musics/Electro1", "musics/Electro2"}},
    {10, 7, 9, SceneType::Level, "Metal", 4500, {"musics/Metal1", "musics/Metal2"}},
};

TEST_F(SavingsTest, EmptyStoreYieldsTheBuiltInTableAndFreshStatistics) {
    const SceneManager catalogue = SceneManager::Load();
    ASSERT_EQ(catalogue.Scenes.size(), kRows.size());
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const SceneConfiguration& scene = catalogue.Scenes[i];
        const Row& row = kRows[i];
        EXPECT_EQ(scene.ID, row.id);
        EXPECT_EQ(scene.Order, row.order) << row.title;
        EXPECT_EQ(scene.SceneIndex, row.sceneIndex) << row.title;
        EXPECT_EQ(scene.Scene_Type, row.type) << row.title;
        EXPECT_EQ(scene.Title, row.title);
        EXPECT_EQ(scene.Price, row.price) << row.title;
        EXPECT_EQ(scene.Musics, row.musics) << row.title;
    }
    ASSERT_TRUE(catalogue.LevelsStats.has_value());
    ASSERT_EQ(catalogue.LevelsStats->size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const LevelStats& stats = (*catalogue.LevelsStats)[i];
        // The intro and the menu get no statistics, so the list starts at id 3: entry 0 is level 3
        // and entry 7 is level 10.
        EXPECT_EQ(stats.LevelID, static_cast<int>(i) + 3);
        EXPECT_EQ(stats.Status, State::Purchased);
        EXPECT_EQ(stats.BestScore, 0);
        EXPECT_EQ(stats.PlayedCounter, 0);
    }
}

TEST_F(SavingsTest, LevelRowsCarryTheirImagesAndSteps) {
    const SceneManager catalogue = SceneManager::Load();
    const SceneConfiguration* rock = catalogue.GetLevelByID(3);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->ButtonImage, "buttons/rock_button");
    EXPECT_EQ(rock->ButtonImageLocked, "buttons/Blocked/rock_ButtonLocked");
    EXPECT_EQ(rock->ButtonImageUnlocked, "buttons/unlocked/Pop_ButtonUnlocked");
    EXPECT_EQ(rock->TitleImage, "titles/rock_level");
    EXPECT_EQ(rock->BackgroundImage, "backgrounds/rock_sfondo");
    // The image paths cannot be built from the title: the level Classica uses files named
    // classical, and Disco80 below uses disco.
    const SceneConfiguration* classica = catalogue.GetLevelByID(6);
    ASSERT_NE(classica, nullptr);
    EXPECT_EQ(classica->ButtonImage, "buttons/classical_button");
    EXPECT_EQ(classica->ButtonImageLocked, "buttons/Blocked/classical_ButtonLocked");
    EXPECT_EQ(classica->ButtonImageUnlocked, "buttons/unlocked/Classical_ButtonUnlocked");
    EXPECT_EQ(classica->BackgroundImage, "backgrounds/classical_sfondo");
    const SceneConfiguration* disco = catalogue.GetLevelByID(7);
    ASSERT_NE(disco, nullptr);
    EXPECT_EQ(disco->ButtonImageLocked, "buttons/Blocked/Disco_ButtonLocked");
    EXPECT_EQ(disco->TitleImage, "titles/disco_level");
    EXPECT_TRUE(catalogue.GetSceneByID(1)->ButtonImage.empty());
    EXPECT_TRUE(catalogue.GetSceneByID(2)->sublevels.empty());

    // Expected steps of one level in short form: the fields ending in 15 hold for steps 1 to 5 and
    // those ending in 6 for step 6 alone.
    struct Steps {
        int id, ball15;
        const char* left15;
        const char* right15;
        int ball6;
        const char* left6;
        const char* right6;
    };
    // Level 3, for example, has ball 2 with L90 and R90 in steps 1 to 5, then ball 3 with L120 and
    // R120 in step 6. The animation does not follow from the ball value, since ball 3 goes with
    // L120 in level 4 but with L90 in level 5, so both are listed.
    const Steps table[] = {
        {3, 2, "L90", "R90", 3, "L120", "R120"}, {4, 3, "L120", "R120", 4, "L90", "R90"},
        {5, 3, "L90", "R90", 4, "L72", "R72"},   {6, 5, "L72", "R72", 6, "L60", "R60"},
        {7, 6, "L60", "R60", 6, "L60", "R60"},   {8, 6, "L60", "R60", 6, "L60", "R60"},
        {9, 6, "L60", "R60", 6, "L60", "R60"},   {10, 6, "L60", "R60", 6, "L60", "R60"},
    };
    // The path depends on the step alone and is the same for every level; step 4, for instance,
    // has path 3.
    const int paths[] = {1, 2, 2, 3, 3, 1};
    for (const Steps& row : table) {
        const SceneConfiguration* level = catalogue.GetLevelByID(row.id);
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->sublevels.size(), 6u);
        for (int k = 1; k <= 6; ++k) {
            const auto& step = level->sublevels[static_cast<std::size_t>(k - 1)];
            EXPECT_EQ(step.id, k);
            EXPECT_EQ(step.path, paths[k - 1]) << row.id << " step " << k;
            EXPECT_EQ(step.ball, k < 6 ? row.ball15 : row.ball6) << row.id << " step " << k;
            EXPECT_EQ(step.animationLeft, k < 6 ? row.left15 : row.left6);
            EXPECT_EQ(step.animationRight, k < 6 ? row.right15 : row.right6);
        }
    }
}

TEST_F(SavingsTest, StoredFormHasTheMembersInOrderAndNoStepTable) {
    SceneManager catalogue = SceneManager::Load();
    catalogue.Save();
    const std::string text = Savings::LevelsConfiguration();
    // Finding a line break, four spaces and the first member pins both the indentation and its
    // width.
    EXPECT_NE(text.find("\n    \"Scenes\""), std::string::npos) << "indented";
    const ordered_json stored = ordered_json::parse(text);
    EXPECT_EQ(keysOf(stored), (std::vector<std::string>{"Scenes", "LevelsStats"}));
    ASSERT_EQ(stored["Scenes"].size(), 10u);
    for (const auto& scene : stored["Scenes"]) {
        // The whole key list is compared, so an added, renamed or reordered member fails here. The
        // steps are absent because they come from the built-in table on every load.
        EXPECT_EQ(keysOf(scene), (std::vector<std::string>{
                                     "ID", "Order", "SceneIndex", "Title", "ButtonImage",
                                     "ButtonImageLocked", "ButtonImageUnlocked", "BackgroundImage",
                                     "TitleImage", "Price", "Musics", "Scene_Type"}));
        EXPECT_TRUE(scene["Scene_Type"].is_number_integer());
        EXPECT_TRUE(scene["Musics"].is_array());
    }
    // Enumerators are stored as numbers, so their values are part of the format: Intro is 0, Level
    // is 2 and, in the statistics below, Purchased is 1. Renumbering an enumerator would change
    // the meaning of texts already stored.
    EXPECT_EQ(stored["Scenes"][2]["Scene_Type"], 2);
    EXPECT_EQ(stored["Scenes"][0]["Scene_Type"], 0);
    ASSERT_EQ(stored["LevelsStats"].size(), 8u);
    for (const auto& stats : stored["LevelsStats"]) {
        EXPECT_EQ(keysOf(stats),
                  (std::vector<std::string>{"Status", "BestScore", "PlayedCounter", "LevelID"}));
        EXPECT_EQ(stats["Status"], 1);
    }
}

TEST_F(SavingsTest, StoredStatisticsAreMergedWithFreshOnes) {
    // The text has no Scenes member and one entry only. That is a valid catalogue, and the seven
    // other levels are filled in.
    Savings::LevelsConfiguration(
        R"({"LevelsStats":[{"Status":0,"BestScore":0,"PlayedCounter":4,"LevelID":5}]})");
    const SceneManager catalogue = SceneManager::Load();
    ASSERT_EQ(catalogue.LevelsStats->size(), 8u);
    const LevelStats& first = catalogue.LevelsStats->front();
    EXPECT_EQ(first.LevelID, 5);
    EXPECT_EQ(first.Status, State::Blocked);
    EXPECT_EQ(first.PlayedCounter, 4);
    std::vector<int> rest;
    for (std::size_t i = 1; i < catalogue.LevelsStats->size(); ++i) {
        rest.push_back((*catalogue.LevelsStats)[i].LevelID);
        EXPECT_EQ((*catalogue.LevelsStats)[i].Status, State::Purchased);
    }
    // Stored entries come first and the missing levels follow in table order, so level 5 leads and
    // is not added a second time: 1 stored and 7 fresh make 8.
    EXPECT_EQ(rest, (std::vector<int>{3, 4, 6, 7, 8, 9, 10}));
}

TEST_F(SavingsTest, StoredScenesHaveNoEffect) {
    SceneManager catalogue = SceneManager::Load();
    catalogue.Save();
    ordered_json stored = ordered_json::parse(Savings::LevelsConfiguration());
    // Index 2 is Rock. A new title, a new price and a removed scene must all be ignored, so Load
    // still yields ten scenes although the text now holds nine.
    stored["Scenes"][2]["Title"] = "Jazz";
    stored["Scenes"][2]["Price"] = 99999;
    stored["Scenes"].erase(stored["Scenes"].begin());
    Savings::LevelsConfiguration(stored.dump());
    const SceneManager again = SceneManager::Load();
    ASSERT_EQ(again.Scenes.size(), 10u);
    EXPECT_EQ(again.GetLevelByID(3)->Title, "Rock");
    EXPECT_EQ(again.GetLevelByID(3)->Price, 0);
}

TEST_F(SavingsTest, StatisticsOfAnIdThatIsNoLevelAreKeptAndWrittenBack) {
    Savings::LevelsConfiguration(
        R"({"Scenes":[],"LevelsStats":[{"Status":1,"BestScore":0,"PlayedCounter":2,"LevelID":42}]})");
    SceneManager catalogue = SceneManager::Load();
    // The entry for 42 matches no level and so replaces no fresh entry: 1 stored and 8 fresh make
    // 9.
    ASSERT_EQ(catalogue.LevelsStats->size(), 9u);
    EXPECT_EQ(catalogue.LevelsStats->front().LevelID, 42);
    catalogue.Save();
    const ordered_json stored = ordered_json::parse(Savings::LevelsConfiguration());
    EXPECT_EQ(stored["LevelsStats"][0]["LevelID"], 42);
    EXPECT_EQ(stored["LevelsStats"][0]["PlayedCounter"], 2);
}

TEST_F(SavingsTest, CorruptStoredTextLogsOneErrorLineAndStartsFresh) {
    // The entry itself is closed but the array and the outer object are not, so the text as a
    // whole does not parse.
    const std::string corrupt = R"({"LevelsStats":[{"Status":0,"LevelID":5})";
    Savings::LevelsConfiguration(corrupt);
    ConsoleCapture console;
    const SceneManager catalogue = SceneManager::Load();
    const auto errors = configtest::loggerLines(console, Channel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The prefix appears twice because the logger puts its own in front of a message that already
    // begins with the same word.
    EXPECT_TRUE(
        errors[0].starts_with("kelvo-script:  kelvo-script: LevelConfiguration.LoadLevels "))
        << errors[0];
    // Something must follow the fixed words, so that the line tells the cause and not just the
    // place.
    EXPECT_GT(errors[0].size(),
              std::string("kelvo-script:  kelvo-script: LevelConfiguration.LoadLevels ").size());
    // The line "end json loading" is missing because loading broke off, yet the build steps still
    // run and leave a usable catalogue.
    EXPECT_EQ(
        configtest::loggerLines(console, Channel::Plain),
        (std::vector<std::string>{"kelvo-script:  start json loading",
                                  "kelvo-script:  start building", "kelvo-script:  end building"}));
    // Level 5 would be Blocked here if the readable part of the broken text had been used.
    ASSERT_EQ(catalogue.LevelsStats->size(), 8u);
    for (const LevelStats& stats : *catalogue.LevelsStats)
        EXPECT_EQ(stats.Status, State::Purchased);
    // The stored text stays until the next Save.
    EXPECT_EQ(Savings::LevelsConfiguration(), corrupt);
}

// These texts parse as JSON but have the wrong shape: an array at the top, or statistics that are
// an object or a string. They are refused as a whole with a single error line, not entry by entry.
TEST_F(SavingsTest, StoredTextsThatAreNoCatalogueStartFresh) {
    const char* texts[] = {
        R"([1,2])",
        R"({"LevelsStats":{"LevelID":5}})",
        R"({"LevelsStats":"none"})",
    };
    for (const char* text : texts) {
        Savings::LevelsConfiguration(text);
        // A new capture for each text keeps the count of error lines apart from the rounds before.
        ConsoleCapture console;
        const SceneManager catalogue = SceneManager::Load();
        const auto errors = configtest::loggerLines(console, Channel::Error);
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_TRUE(
            errors[0].starts_with("kelvo-script:  kelvo-script: LevelConfiguration.LoadLevels "))
            << errors[0];
        EXPECT_EQ(catalogue.LevelsStats->size(), 8u) << text;
        EXPECT_EQ(catalogue.GetStatsByLevelID(5)->Status, State::Purchased) << text;
    }
}

// An entry that cannot be read is dropped alone: the level gets fresh statistics, the others
// keep theirs.
TEST_F(SavingsTest, AStoredEntryThatCannotBeReadIsDroppedAlone) {
    // The large numbers would turn into plausible ones if they were cut to 32 bits: 4294967297 is
    // 2^32 + 1 and would become 1, and 18446744073709551615 would become -1. The values 2147483648
    // and -2147483649 lie just one step outside the range. A number written with a fraction is
    // refused even when it is whole, as 3.0 and 5.0 show.
    const char* entries[] = {
        R"({"Status":"Blocked","LevelID":5})",
        R"(7)",
        // Numbers that are no 32-bit whole number.
        R"({"Status":0,"PlayedCounter":1e300,"LevelID":5})",
        R"({"Status":0,"PlayedCounter":4294967297,"LevelID":5})",
        R"({"Status":0,"PlayedCounter":2147483648,"LevelID":5})",
        R"({"Status":0,"BestScore":-2147483649,"LevelID":5})",
        R"({"Status":0,"BestScore":18446744073709551615,"LevelID":5})",
        R"({"Status":0,"BestScore":2.5,"LevelID":5})",
        R"({"Status":0,"PlayedCounter":3.0,"LevelID":5})",
        R"({"Status":0,"LevelID":5.0})",
        R"({"Status":0.0,"LevelID":5})",
        // A state that is neither Blocked nor Purchased.
        R"({"Status":7,"LevelID":5})",
        R"({"Status":-1,"LevelID":5})",
        R"({"Status":2,"LevelID":5})",
    };
    for (const char* entry : entries) {
        // The bad entry sits between good ones for levels 4 and 6, so the test sees whether
        // reading goes on after the failure.
        const std::string text =
            std::string(
                R"({"LevelsStats":[{"Status":0,"BestScore":40,"PlayedCounter":3,"LevelID":4},)") +
            entry + R"(,{"Status":1,"BestScore":90,"PlayedCounter":7,"LevelID":6}]})";
        Savings::LevelsConfiguration(text);
        ConsoleCapture console;
        const SceneManager catalogue = SceneManager::Load();
        const auto errors = configtest::loggerLines(console, Channel::Error);
        ASSERT_EQ(errors.size(), 1u) << entry;
        // Entries are counted from zero, so the middle one is reported as entry 1.
        EXPECT_TRUE(
            errors[0].starts_with("kelvo-script:  kelvo-script: LevelConfiguration."
                                  "LoadLevels LevelsStats entry 1 dropped: "))
            << errors[0];
        // Two stored entries survive and six levels, 5 among them, get fresh statistics, which
        // makes 8.
        EXPECT_EQ(catalogue.LevelsStats->size(), 8u) << entry;
        const LevelStats* dropped = catalogue.GetStatsByLevelID(5);
        // Most of the bad entries carry Status 0, which is Blocked. Reading Purchased here shows
        // that no field of a dropped entry is kept, not even one that was valid.
        EXPECT_EQ(dropped->Status, State::Purchased) << entry;
        EXPECT_EQ(dropped->PlayedCounter, 0) << entry;
        EXPECT_EQ(dropped->BestScore, 0) << entry;
        const LevelStats* before = catalogue.GetStatsByLevelID(4);
        EXPECT_EQ(before->Status, State::Blocked) << entry;
        EXPECT_EQ(before->BestScore, 40) << entry;
        EXPECT_EQ(before->PlayedCounter, 3) << entry;
        EXPECT_EQ(catalogue.GetStatsByLevelID(6)->BestScore, 90) << entry;
    }
}

// Eight good entries and one with an unknown status: saving keeps every good one, and the text
// as it was found is kept aside once, so nothing is lost for good.
TEST_F(SavingsTest, SavingOverADamagedCatalogueKeepsItsTextAsideOnce) {
    SceneManager good = SceneManager::Load();
    for (LevelStats& stats : *good.LevelsStats) {
        // Levels 6 to 10 become Blocked, and score and counter are derived from the id, so any
        // entry that is lost, reset or swapped shows up in the comparison.
        stats.Status = stats.LevelID >= 6 ? State::Blocked : State::Purchased;
        stats.BestScore = 100 + stats.LevelID;
        stats.PlayedCounter = stats.LevelID;
    }
    ordered_json stored = ordered_json::parse(good.ToJson());
    // Id 11 belongs to no level, so dropping this entry leaves exactly the eight good ones and no
    // fresh entry is added for it.
    stored["LevelsStats"].push_back({{"Status", 9}, {"LevelID", 11}});
    const std::string damaged = stored.dump(4);
    Savings::LevelsConfiguration(damaged);

    SceneManager catalogue = SceneManager::Load();
    catalogue.Save();
    // The second Save must not keep another copy: by then the store holds the repaired text, which
    // is not worth setting aside.
    catalogue.Save();
    EXPECT_EQ(ordered_json::parse(Savings::LevelsConfiguration()),
              ordered_json::parse(good.ToJson()));
    std::vector<std::string> kept;
    // The kept copy lies under a key that starts with a fixed prefix and has a varying end, so it
    // is looked for by prefix. It must equal the damaged text byte for byte.
    for (const auto& [key, value] : prefs_->entries()) {
        if (key.starts_with("LevelsConfiguration.corrupt-")) {
            kept.push_back(key);
            EXPECT_EQ(std::get<std::string>(value), damaged);
        }
    }
    EXPECT_EQ(kept.size(), 1u);

    // A catalogue that loaded whole keeps nothing aside.
    SceneManager::Load().Save();
    std::size_t after = 0;
    for (const auto& entry : prefs_->entries())
        after += entry.first.starts_with("LevelsConfiguration.corrupt-") ? 1 : 0;
    EXPECT_EQ(after, 1u);
}

TEST_F(SavingsTest, AnUnreadableCatalogueIsKeptAsideBeforeItIsReplaced) {
    // The first text is cut short. The second has balanced brackets but nests 50,000 levels deep,
    // so a reader that recursed once per level could run out of stack before it reported anything.
    const std::string texts[] = {
        R"({"LevelsStats":[{"Status":0,"LevelID":5})",
        R"({"LevelsStats":)" + std::string(50'000, '[') + std::string(50'000, ']') + "}",
    };
    for (const std::string& text : texts) {
        for (const auto& [key, value] : prefs_->entries()) {
            if (key.starts_with("LevelsConfiguration.corrupt-"))
                prefs_->remove(key);  // kept by the case before
        }
        Savings::LevelsConfiguration(text);
        ConsoleCapture console;
        SceneManager catalogue = SceneManager::Load();
        EXPECT_EQ(configtest::loggerLines(console, Channel::Error).size(), 1u);
        // Load only reports the damage; the copy is checked after Save, the step that overwrites
        // the stored text.
        catalogue.Save();
        const auto stored = ordered_json::parse(Savings::LevelsConfiguration());
        EXPECT_EQ(stored["LevelsStats"].size(), 8u);
        std::size_t kept = 0;
        for (const auto& [key, value] : prefs_->entries()) {
            if (key.starts_with("LevelsConfiguration.corrupt-")) {
                ++kept;
                EXPECT_EQ(std::get<std::string>(value), text);
            }
        }
        EXPECT_EQ(kept, 1u);
    }
}

TEST_F(SavingsTest, StoredStatisticsAtTheEdgesOfTheirRangesAreKept) {
    struct Case {
        const char* text;
        State status;
        int bestScore, playedCounter;
    };
    // Both ends of the 32-bit range are accepted, and a negative counter is kept as it stands. A
    // null or missing number reads as 0, and a missing Status reads as Blocked, the state with
    // value 0. The lowest value is written as -2147483647 - 1 because 2147483648 does not fit an
    // int literal.
    const Case cases[] = {
        {R"({"LevelsStats":[{"Status":0,"BestScore":2147483647,"PlayedCounter":0,"LevelID":5}]})",
         State::Blocked, 2147483647, 0},
        {R"({"LevelsStats":[{"Status":1,"BestScore":-2147483648,"PlayedCounter":-1,"LevelID":5}]})",
         State::Purchased, -2147483647 - 1, -1},
        {R"({"LevelsStats":[{"Status":0,"BestScore":null,"LevelID":5}]})", State::Blocked, 0, 0},
        {R"({"LevelsStats":[{"LevelID":5,"PlayedCounter":9}]})", State::Blocked, 0, 9},
    };
    for (const Case& c : cases) {
        Savings::LevelsConfiguration(c.text);
        ConsoleCapture console;
        const SceneManager catalogue = SceneManager::Load();
        EXPECT_TRUE(configtest::loggerLines(console, Channel::Error).empty()) << c.text;
        const LevelStats* stats = catalogue.GetStatsByLevelID(5);
        // The test stops here if the entry is missing, as the lines below read through the
        // pointer.
        ASSERT_NE(stats, nullptr) << c.text;
        EXPECT_EQ(stats->Status, c.status) << c.text;
        EXPECT_EQ(stats->BestScore, c.bestScore) << c.text;
        EXPECT_EQ(stats->PlayedCounter, c.playedCounter) << c.text;
    }
}

// An empty store is no error: all four lines appear in this order, whereas a text that fails to
// load leaves out the second.
TEST_F(SavingsTest, LoadLogsItsFourDebugLines) {
    ConsoleCapture console;
    (void)SceneManager::Load();
    EXPECT_EQ(configtest::loggerLines(console, Channel::Plain),
              (std::vector<std::string>{
                  "kelvo-script:  start json loading", "kelvo-script:  end json loading",
                  "kelvo-script:  start building", "kelvo-script:  end building"}));
    EXPECT_TRUE(configtest::loggerLines(console, Channel::Error).empty());
}

TEST(SceneManagerTest, LookUps) {
    SceneManager catalogue;
    catalogue.BuildLevels();
    catalogue.BuildStats();
    // Id 1 is the intro. The level look-ups give null for a scene that is not a level, while the
    // scene look-ups find it.
    EXPECT_EQ(catalogue.GetLevelByID(1), nullptr);
    ASSERT_NE(catalogue.GetSceneByID(1), nullptr);
    EXPECT_EQ(catalogue.GetSceneByID(1)->Title, "Melorix");
    // Scene indexes run from 0 to 9, so 10 is just past the end. Index 1 exists, but it is the
    // menu and therefore no level.
    EXPECT_EQ(catalogue.GetLevelByScene(10), nullptr);
    EXPECT_EQ(catalogue.GetLevelByScene(1), nullptr);
    ASSERT_NE(catalogue.GetScene(1), nullptr);
    EXPECT_EQ(catalogue.GetScene(1)->Title, "Levels");
    ASSERT_NE(catalogue.GetLevelByScene(9), nullptr);
    EXPECT_EQ(catalogue.GetLevelByScene(9)->Title, "Metal");
    EXPECT_EQ(catalogue.GetSceneByID(11), nullptr);
    ASSERT_NE(catalogue.GetStatsByLevelID(10), nullptr);
    EXPECT_EQ(catalogue.GetStatsByLevelID(10)->LevelID, 10);
    EXPECT_EQ(catalogue.GetStatsByLevelID(2), nullptr);
    // Changes through a look-up land in the catalogue.
    catalogue.GetStatsByLevelID(4)->PlayedCounter = 3;
    // Statistics start at level 3, so level 4 is at index 1. The look-up must return a pointer
    // into the list and not to a copy.
    EXPECT_EQ((*catalogue.LevelsStats)[1].PlayedCounter, 3);
}

TEST(SceneManagerTest, StepLookUps) {
    SceneManager catalogue;
    catalogue.BuildLevels();
    for (const SceneConfiguration& scene : catalogue.Scenes) {
        if (scene.Scene_Type != SceneType::Level)
            continue;
        // Collecting addresses proves that the six numbers lead to six separate steps; checking
        // the ids alone would not show that.
        std::set<const melorix::SubLevel*> seen;
        for (int k = 1; k <= 6; ++k) {
            const auto* step = scene.GetSubLevel(k);
            ASSERT_NE(step, nullptr) << scene.Title << " " << k;
            EXPECT_EQ(step->id, k);
            seen.insert(step);
        }
        EXPECT_EQ(seen.size(), 6u);
        // Steps are numbered from 1 to 6, so 0 and 7 are the nearest numbers outside and must give
        // null.
        EXPECT_EQ(scene.GetSubLevel(0), nullptr);
        EXPECT_EQ(scene.GetSubLevel(7), nullptr);
    }
}

// A new catalogue has no statistics list at all, which is not the same as an empty one. The
// look-ups must check for that and return null.
TEST(SceneManagerTest, NoStatisticsAtConstruction) {
    SceneManager catalogue;
    EXPECT_TRUE(catalogue.Scenes.empty());
    EXPECT_FALSE(catalogue.LevelsStats.has_value());
    EXPECT_EQ(catalogue.GetStatsByLevelID(3), nullptr);
    EXPECT_EQ(catalogue.GetNextLockedLevel(), nullptr);
}

TEST(SceneManagerTest, NextLockedLevel) {
    SceneManager catalogue;
    catalogue.BuildLevels();
    catalogue.BuildStats();
    // Fresh statistics are all Purchased, so there is nothing left to unlock.
    EXPECT_EQ(catalogue.GetNextLockedLevel(), nullptr);

    // The values are status, best score, played counter and level id. Level 5 must win over level
    // 8 although it comes later in the list. The counters 1 and 2 mark the entries, so the checks
    // below can tell them apart.
    catalogue.LevelsStats = std::vector<LevelStats>{
        {State::Purchased, 0, 0, 3}, {State::Blocked, 0, 1, 8}, {State::Blocked, 0, 2, 5}};
    ASSERT_NE(catalogue.GetNextLockedLevel(), nullptr);
    EXPECT_EQ(catalogue.GetNextLockedLevel()->LevelID, 5);
    // The sort is stable: of two entries with one id, the first in the list.
    catalogue.LevelsStats->push_back({State::Blocked, 0, 9, 5});
    EXPECT_EQ(catalogue.GetNextLockedLevel()->PlayedCounter, 2);
    // The list itself keeps its order.
    EXPECT_EQ((*catalogue.LevelsStats)[1].LevelID, 8);
}

TEST(SceneManagerTest, ResetLevelsStartsFresh) {
    SceneManager catalogue;
    catalogue.BuildLevels();
    catalogue.LevelsStats =
        std::vector<LevelStats>{{State::Blocked, 5, 9, 4}, {State::Blocked, 0, 0, 42}};
    // Resetting rebuilds the list from the levels, so the entry for 42 disappears, whereas Load
    // keeps such an entry. Level 4 loses its Blocked state and its counter.
    catalogue.ResetLevels();
    ASSERT_EQ(catalogue.LevelsStats->size(), 8u);
    for (const LevelStats& stats : *catalogue.LevelsStats) {
        EXPECT_EQ(stats.Status, State::Purchased);
        EXPECT_EQ(stats.PlayedCounter, 0);
    }
    LevelStats one{State::Purchased, 7, 3, 6};
    // Resetting one entry clears its score and counter and takes the given status, but the id
    // stays, as it ties the entry to its level.
    one.ResetLevel(State::Blocked);
    EXPECT_EQ(one.Status, State::Blocked);
    EXPECT_EQ(one.BestScore, 0);
    EXPECT_EQ(one.PlayedCounter, 0);
    EXPECT_EQ(one.LevelID, 6);
}

TEST(SceneManagerTest, TextForms) {
    SceneManager catalogue;
    catalogue.BuildLevels();
    // The number after "scene:" is the scene index, so level 3 shows 2. The best score does not
    // appear in the statistics form, and "times" stays plural even for one.
    EXPECT_EQ(catalogue.GetLevelByID(3)->ToString(), "3 Rock type:Level scene:2");
    EXPECT_EQ(catalogue.GetSceneByID(1)->ToString(), "1 Melorix type:Intro scene:0");
    EXPECT_EQ((LevelStats{State::Blocked, 0, 4, 5}).ToString(), "5 Blocked played:4 times");
    EXPECT_EQ((LevelStats{State::Purchased, 0, 1, 3}).ToString(), "3 Purchased played:1 times");
}

TEST(SceneManagerTest, RandomMusicDrawsFromTheTracksThroughTheEngineGenerator) {
    SceneManager catalogue;
    catalogue.BuildLevels();
    const SceneConfiguration& pop = *catalogue.GetLevelByID(4);
    // A fixed seed makes the draws repeatable. With two tracks and 64 draws, an even choice would
    // miss one of them with a chance of only 2 in 2^64, so a missing track points to the choice
    // and not to luck.
    engine::Random random(7);
    std::set<std::string> drawn;
    for (int i = 0; i < 64; ++i)
        drawn.insert(pop.randomMusic(random));
    EXPECT_EQ(drawn, (std::set<std::string>{"musics/Pop1", "musics/Pop2"}));
    // The same seed draws the same tracks.
    engine::Random a(99), b(99);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pop.randomMusic(a), pop.randomMusic(b));
    // The intro has no tracks. The result must be an empty text, as there is no list element to
    // pick.
    EXPECT_EQ(catalogue.GetSceneByID(1)->randomMusic(random), "");
}

TEST(DateHelpersTest, EmptyDateAndRoundTrips) {
    EXPECT_EQ(ExtensionMethods::ToJsonDateTime(DateTime::MinValue()), 0);
    // Zero stands for the empty date, and negative counts, which no date has, lead to the same
    // value.
    EXPECT_EQ(ExtensionMethods::FromJsonDateTime(0), DateTime::MinValue());
    EXPECT_EQ(ExtensionMethods::FromJsonDateTime(-5), DateTime::MinValue());
    // The list takes in a leap day, a date one second after the earliest, the current time and the
    // latest date, so neither rounding nor overflow at the ends goes unnoticed.
    const DateTime dates[] = {DateTime::FromCivil(2024, 2, 29, 13, 45, 30),
                              DateTime::FromCivil(1, 1, 1, 0, 0, 1), DateTime::Now(),
                              DateTime::MaxValue()};
    for (const DateTime& date : dates) {
        const std::int64_t ticks = ExtensionMethods::ToJsonDateTime(date);
        // The stored number is the tick count itself, without any scaling or shift.
        EXPECT_EQ(ticks, date.Ticks);
        EXPECT_EQ(ExtensionMethods::FromJsonDateTime(ticks), date);
    }
}

TEST(DateHelpersTest, TicksCountFromYearOne) {
    // The tick count of 1970-01-01 00:00:00 is the well-known 621355968000000000.
    EXPECT_EQ(DateTime::FromCivil(1970, 1, 1).Ticks, 621'355'968'000'000'000);
    // Counting starts at 0 on the first day of year 1, so the second day begins after exactly one
    // day of ticks.
    EXPECT_EQ(DateTime::FromCivil(1, 1, 2).Ticks, DateTime::TicksPerDay);
    const DateTime date = DateTime::FromCivil(2024, 2, 29, 13, 45, 30);
    EXPECT_EQ(date.Year(), 2024);
    EXPECT_EQ(date.Month(), 2);
    EXPECT_EQ(date.Day(), 29);
    EXPECT_EQ(date.Hour(), 13);
    EXPECT_EQ(date.Minute(), 45);
    EXPECT_EQ(date.Second(), 30);
    // Date drops the time of day, so 13:45:30 becomes midnight of the same day.
    EXPECT_EQ(date.Date(), DateTime::FromCivil(2024, 2, 29));
    // 2024 is a leap year: one day after 29 February is 1 March, and the time of day is carried
    // along until Date removes it.
    EXPECT_EQ(date.AddDays(1).Date(), DateTime::FromCivil(2024, 3, 1));
    EXPECT_EQ(DateTime::MaxValue().Year(), 9999);
    // A tick count below the range is raised to the earliest date; it neither wraps round nor
    // fails.
    EXPECT_EQ(DateTime::FromTicks(-1), DateTime::MinValue());
}

}  // namespace
