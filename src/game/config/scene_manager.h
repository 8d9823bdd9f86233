#pragma once
// The level catalogue: the ten scenes (start-up, menu, eight levels) built in code, and one
// statistics record per level kept under the preference key "LevelsConfiguration".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Random;
}

namespace melorix {

// One step of a level.
struct SubLevel {
    std::int32_t id = 0;
    std::int32_t ball = 0;
    std::int32_t path = 0;
    std::string animationLeft;
    std::string animationRight;
};

// One scene of the catalogue.
struct SceneConfiguration {
    enum class SceneType : std::int32_t { Intro = 0, Menu = 1, Level = 2, MiniGame = 3 };

    std::int32_t ID = 0;
    std::int32_t Order = 0;
    std::int32_t SceneIndex = 0;
    std::string Title;
    std::string ButtonImage;
    std::string ButtonImageLocked;
    std::string ButtonImageUnlocked;
    std::string BackgroundImage;
    std::string TitleImage;
    std::int32_t Price = 0;
    std::vector<std::string> Musics;
    SceneType Scene_Type = SceneType::Intro;
    std::vector<SubLevel> sublevels;

    // First step whose id equals stepID, or none.
    const SubLevel* GetSubLevel(std::int32_t stepID) const;
    // One of Musics chosen uniformly; empty text when there is none.
    std::string randomMusic(engine::Random& random) const;
    // "3 Rock type:Level scene:2"
    std::string ToString() const;
};

std::string_view sceneTypeName(SceneConfiguration::SceneType type);

// Statistics of one level.
struct LevelStats {
    enum class State : std::int32_t { Blocked = 0, Purchased = 1 };

    State Status = State::Blocked;
    std::int32_t BestScore = 0;
    std::int32_t PlayedCounter = 0;
    std::int32_t LevelID = 0;

    void ResetLevel(State state);
    // "5 Blocked played:4 times"
    std::string ToString() const;
};

// "Blocked", "Purchased"; the decimal number for a value outside the enumeration.
std::string levelStateName(LevelStats::State state);

// The catalogue. Plain data: scene loading is the engine's, called with a SceneIndex from here.
class SceneManager {
  public:
    std::vector<SceneConfiguration> Scenes;
    std::optional<std::vector<LevelStats>> LevelsStats;  // absent until statistics are built

    // A new catalogue: the built-in scenes and the stored statistics, completed. Never fails: a
    // stored text that cannot be read gives fresh statistics, and a stored entry that cannot be
    // read is dropped alone, each with one error line.
    static SceneManager Load();

    void BuildLevels();
    void BuildStats();
    // Writes the catalogue under "LevelsConfiguration"; true when it is saved to disk. A stored
    // text that could not be read whole when this catalogue was loaded is first kept under
    // "LevelsConfiguration.corrupt-<UTC time>", so that no statistics are lost for good.
    bool Save() const;
    // The first step of Save, for a caller that writes the catalogue itself (in one commit with
    // other keys): keeps the stored text that could not be read whole aside; false when it
    // cannot be kept, and then the catalogue must not be written.
    bool KeepDamagedAside() const;
    void ResetLevels();

    // The stored form: indented JSON, members named and ordered as stored.
    std::string ToJson() const;

    SceneConfiguration* GetScene(std::int32_t sceneIndex);
    const SceneConfiguration* GetScene(std::int32_t sceneIndex) const;
    SceneConfiguration* GetLevelByScene(std::int32_t sceneIndex);
    const SceneConfiguration* GetLevelByScene(std::int32_t sceneIndex) const;
    SceneConfiguration* GetSceneByID(std::int32_t id);
    const SceneConfiguration* GetSceneByID(std::int32_t id) const;
    SceneConfiguration* GetLevelByID(std::int32_t id);
    const SceneConfiguration* GetLevelByID(std::int32_t id) const;
    LevelStats* GetStatsByLevelID(std::int32_t id);
    const LevelStats* GetStatsByLevelID(std::int32_t id) const;
    // The first Blocked entry by LevelID ascending (stable), or none.
    LevelStats* GetNextLockedLevel();

  private:
    std::optional<std::string> damagedText_;  // the stored text, when it could not be read whole
};

}  // namespace melorix
