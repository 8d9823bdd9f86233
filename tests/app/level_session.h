#pragma once
// One run of the game as the command line makes it, headless and seeded, with the autoplay bot
// at the controls when asked, and the presses a test makes by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_services.h"
#include "app/run_recorder.h"
#include "app/runner.h"
#include "engine/paths.h"
#include "engine/resources.h"
#include "game/gameplay/gm_maneger.h"
#include "scenes/level.h"
#include "support/temp_dir.h"

namespace levelsession {

using melorix::Gm_Maneger;

// One run of the game as the command line makes it, with the bot at the controls.
struct Session {
    testsupport::TempDir dir;
    app::GameServices services;
    engine::Engine engine;
    app::GameServices::EngineBinding binding{engine};
    app::Autoplay bot;
    app::RunRecorder recorder;

    // adsConfig: the house-ad settings as text, or empty for the bundled file.
    static app::ServiceOptions optionsFor(const testsupport::TempDir& dir, std::uint64_t seed,
                                          const std::string& adsConfig) {
        app::ServiceOptions options;
        options.dataDir = dir.path();
        options.deterministic = true;
        options.seed = seed;
        if (!adsConfig.empty()) {
            const auto file = dir.path() / "ads.json";
            std::ofstream(file) << adsConfig;
            options.adsConfig = file.string();
        }
        return options;
    }

    Session(int scene, std::uint64_t seed, app::AutoplaySettings settings = {},
            const std::string& adsConfig = {})
        : services(optionsFor(dir, seed, adsConfig)), engine(seed), bot(std::move(settings)) {
        app::GameServices::installStartupHooks(engine);
        services.installAds(engine);
        app::GameServices::fetchRemoteConfigOnStartup(engine);
        app::GameServices::startSessionBeforeScene(engine, scene);
        melorix::scenes::registerLevels(engine);
        engine.resources(std::make_shared<engine::Resources>(engine::assetsDirectory()));
        engine.reseed(seed);
        engine.start(scene);
        recorder.observe(engine);
    }

    Gm_Maneger* gm() const { return app::levelController(engine); }

    // Plays frames until the condition holds; false when it does not within the frames.
    bool playUntil(const std::function<bool()>& done, std::int64_t frames) {
        for (std::int64_t i = 0; i < frames; ++i) {
            if (done())
                return true;
            engine.input().inject(bot.decide(engine));
            engine.step();
            recorder.observe(engine);
        }
        return done();
    }

    bool finishedRuns(std::size_t count) const { return recorder.runs().size() >= count; }
};

inline constexpr std::int64_t kMinute = 60 * 60;

// House-ad settings as bundled but without the frequency cap: every interstitial a road asks
// for is shown.
inline constexpr const char* kUncappedAds = R"({"minSecondsBetween": 0})";

inline bool fired(const std::vector<std::string>& triggers, const std::string& name) {
    return std::find(triggers.begin(), triggers.end(), name) != triggers.end();
}

// Frames with nobody at the controls.
inline void idle(Session& s, std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i) {
        s.engine.step();
        s.recorder.observe(s.engine);
    }
}

// A click on the named button, as a player's click reaches it; false when it is not on screen.
inline bool press(Session& s, const std::string& button) {
    const auto point = app::buttonScreenPoint(s.engine, button);
    if (!point)
        return false;
    s.engine.input().inject({{}, {}, {}, {*point}});
    idle(s, 1);
    return true;
}

// Plays with the bot until the run is going in step 2 or 3 with a score of at least 10.
inline void playToTenPoints(Session& s) {
    ASSERT_TRUE(
        s.playUntil([&] { return s.gm() != nullptr && s.gm()->gm_runing && s.gm()->score >= 10; },
                    5 * kMinute));
    ASSERT_LE(s.gm()->curent_step, 3) << "Rock's fourth step starts above 20 points";
}

}  // namespace levelsession
