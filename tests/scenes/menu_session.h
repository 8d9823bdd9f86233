#pragma once
// One headless run of the game as the command line makes it, with the menu and the levels, for
// the menu's tests; and the catalogue changes they start from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/autoplay.h"
#include "app/game_services.h"
#include "app/runner.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/headless/audio_recorder.h"
#include "engine/paths.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "game/ads/ads_manager.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/gameplay/gm_maneger.h"
#include "game/menus/nuovo_level_manager.h"
#include "game/menus/rewards_configuration.h"
#include "platform/services.h"
#include "scenes/level.h"
#include "scenes/menu.h"
#include "scenes/menu_daily_panel.h"
#include "support/fixed_clock.h"
#include "support/game_process.h"
#include "support/temp_dir.h"

namespace menusession {

namespace scenes = melorix::scenes;
namespace names = melorix::scenes::menu_buttons;
namespace ui = engine::ui;
using engine::Object;
using melorix::DailyReward;
using melorix::GlobalConfig;
using melorix::LevelStats;
using melorix::NuovoLevelManager;
using melorix::Savings;

// The local date-time the calendar starts on (ticks): some day at noon.
inline constexpr std::int64_t kFirstDay = 638'724'996'000'000'000;

// One run of the game as the command line makes it, headless, with the menu and the levels.
struct MenuSession {
    testsupport::TempDir dir;
    // The local date the daily rewards read; bound in place of the services' clock.
    testsupport::FixedClock clock{melorix::DateTime{kFirstDay}};
    app::GameServices services;
    engine::Engine engine{3};
    app::GameServices::EngineBinding binding{engine};
    std::shared_ptr<engine::headless::AudioRecorder> audio =
        std::make_shared<engine::headless::AudioRecorder>();

    static app::ServiceOptions optionsFor(const testsupport::TempDir& dir) {
        app::ServiceOptions options;
        options.dataDir = dir.path();
        options.deterministic = true;
        return options;
    }

    explicit MenuSession(scenes::MenuOptions menu = {}) : services(optionsFor(dir)) {
        GlobalConfig::Reset();
        platform::updateServices([this](platform::Services& bound) { bound.clock = &clock; });
        app::GameServices::installStartupHooks(engine);
        services.installAds(engine);
        scenes::registerMenu(engine, menu);
        scenes::registerLevels(engine);
        engine.resources(std::make_shared<engine::Resources>(engine::assetsDirectory()));
        engine.audioBackend(audio);
    }
    ~MenuSession() { GlobalConfig::Reset(); }

    // The calendar begins today (the rewards are read and stored), and the clock moves on by
    // `days`: the rewards read again see that day.
    void calendarDay(int days) {
        GlobalConfig::RewardConfig()->Save();
        clock.addDays(days);
        GlobalConfig::RewardConfig(
            std::make_shared<melorix::RewardsConfiguration>(melorix::RewardsConfiguration::Load()));
    }
    // The remote configuration answered and the ads manager chose its connector, as the
    // start-up scene leaves them.
    void adsReady() {
        engine.runStartupHooks();
        ASSERT_TRUE(services.loadRemoteConfig(engine));
        melorix::ADSManager::Init();
    }

    void start(int scene = scenes::kMenuScene) {
        engine.start(scene);
        steps(2);
    }
    void steps(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.step();
    }
    // Clicks a button where it shows and plays the frames that follow.
    void click(std::string_view name, int after = 2) {
        const auto point = app::buttonScreenPoint(engine, std::string(name));
        ASSERT_TRUE(point.has_value()) << "no button " << name;
        engine::FrameInput input;
        input.clicks.push_back(*point);
        engine.input().inject(input);
        steps(after);
    }
    void press(engine::Key key, int after = 2) {
        engine::FrameInput input;
        input.keysDown.push_back(key);
        engine.input().inject(input);
        steps(after);
    }

    NuovoLevelManager& menu() const {
        auto* found = engine.findObjectOfType<NuovoLevelManager>(true);
        if (found == nullptr)
            throw std::logic_error("no menu in the scene");
        return *found;
    }
    std::vector<Object*> levelButtons() const {
        std::vector<Object*> buttons;
        for (const auto& child : menu().ParentPanel->children()) {
            if (!child->destroyRequested())
                buttons.push_back(child.get());
        }
        return buttons;
    }
    static bool shown(const engine::Ref<Object>& panel) {
        return panel.get() != nullptr && panel->activeSelf();
    }
    std::string walletText() const { return menu().wallet_txt->get<ui::Text>()->text; }
    bool played(std::string_view clip) const {
        for (const auto& entry : audio->entries(engine::headless::AudioAction::Play)) {
            if (entry.clip == clip)
                return true;
        }
        return false;
    }
    // The level's statistics as the store holds them.
    static LevelStats::State storedStatus(std::int32_t id) {
        const melorix::SceneManager stored = melorix::SceneManager::Load();
        return stored.GetStatsByLevelID(id)->Status;
    }
};

// The catalogue ids of the levels.
inline constexpr std::int32_t kRock = 3, kPop = 4, kReggae = 5, kClassica = 6, kMetal = 10;

inline void setStatus(std::int32_t id, LevelStats::State status) {
    const auto catalogue = GlobalConfig::SceneConfig();
    catalogue->GetStatsByLevelID(id)->Status = status;
    catalogue->Save();
}

inline void lockAllBut(std::initializer_list<std::int32_t> open) {
    const auto catalogue = GlobalConfig::SceneConfig();
    for (LevelStats& stats : *catalogue->LevelsStats) {
        const bool keep = std::find(open.begin(), open.end(), stats.LevelID) != open.end();
        stats.Status = keep ? LevelStats::State::Purchased : LevelStats::State::Blocked;
    }
    catalogue->Save();
}

}  // namespace menusession
