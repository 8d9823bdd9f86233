// The stored level catalogue: the "LevelsConfiguration" preference as SceneManager::Load reads
// it. Whatever is stored, the catalogue has its ten scenes and statistics for every level, and
// saving it and loading it again gives the same statistics.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/preference_store.h"
#include "game/config/savings.h"
#include "game/config/scene_manager.h"
#include "game/diagnostics/kelvo_logger.h"
#include "support.h"

namespace {

using fuzzsupport::check;
using melorix::LevelStats;
using melorix::Savings;
using melorix::SceneConfiguration;
using melorix::SceneManager;

// One store, opened on the first input, serves the whole run, so its contents carry over; each
// input therefore overwrites the stored catalogue before anything loads it.
engine::PreferenceStore& preferences() {
    static engine::PreferenceStore store(fuzzsupport::scratchDirectory() / "level_catalogue");
    return store;
}

void checkComplete(SceneManager& catalogue) {
    check(catalogue.Scenes.size() == 10, "the catalogue has its ten scenes");
    check(catalogue.LevelsStats.has_value(), "a loaded catalogue has statistics");
    for (const SceneConfiguration& scene : catalogue.Scenes) {
        if (scene.Scene_Type == SceneConfiguration::SceneType::Level)
            check(catalogue.GetStatsByLevelID(scene.ID) != nullptr, "every level has statistics");
    }
    // The answer is discarded: this only has to run without a crash on whatever statuses were
    // stored.
    catalogue.GetNextLockedLevel();
}

// Order counts as well as content, and the four-iterator std::equal makes lists of different
// lengths unequal instead of reading past the shorter one.
bool sameStats(const std::vector<LevelStats>& a, const std::vector<LevelStats>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.Status == y.Status && x.BestScore == y.BestScore &&
               x.PlayedCounter == y.PlayedCounter && x.LevelID == y.LevelID;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietProcess();
    Savings::Unbind();
    // Preferences and a device are enough here: the null pointers stand for protected storage and
    // the remote configuration service.
    Savings::Bind({&preferences(), nullptr, nullptr, &fuzzsupport::device()});
    // The explicit size keeps NUL bytes inside the input, so the text is stored whole.
    Savings::LevelsConfiguration(std::string(reinterpret_cast<const char*>(data), size));

    SceneManager loaded = SceneManager::Load();
    checkComplete(loaded);
    loaded.Save();
    SceneManager reloaded = SceneManager::Load();
    checkComplete(reloaded);
    // The comparison starts from what the first load made of the input, not from the raw text,
    // which may be no catalogue at all. Both dereferences rely on checkComplete, which aborts when
    // the statistics are absent.
    check(sameStats(*reloaded.LevelsStats, *loaded.LevelsStats),
          "a saved catalogue loads with the statistics it was saved with");

    Savings::Unbind();
    melorix::KelvoLogger::ClearBuffer();
    return 0;
}
