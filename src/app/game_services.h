#pragma once
// The services the game's static facades stand on for one run of the program: the preference
// store, protected storage, the remote-configuration service, the clock and the HTTP client,
// bound as the one services binding (platform/services.h) while this object lives.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/runner.h"
#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/protected_storage.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/local/house_ads.h"
#include "platform/local/local_game_services.h"
#include "platform/local/local_share_sheet.h"
#include "platform/local/local_social_sdk.h"
#include "platform/local/local_store.h"
#include "platform/remote_config.h"
#include "platform/web_request.h"

namespace app {

struct ServiceOptions {
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> remoteConfig;  // file path or http(s) URL; none: the setting/default
    // Shifts the local date the game reads by whole days (a QA run on another day).
    std::int64_t clockOffsetDays = 0;
    // Services complete on fixed frames: they do their work at once when asked and deliver it
    // through the dispatcher on the next frame, so a seed gives the same run however long the
    // work takes. A window run keeps the real threads.
    bool deterministic = false;
    // For http(s) sources; none: defaultHttpClient().
    std::shared_ptr<platform::HttpClient> http;
    // Every game-services sign-in fails (to try the game's paths for a player who cannot).
    bool gamesOffline = false;
    // The connectivity probe's address; none: $MELORIX_PROBE_URL, else the build's.
    std::optional<std::string> probeUrl;
    // The house-ad network's settings file; none: $MELORIX_ADS_CONFIG, else assets/ads.json.
    std::optional<std::string> adsConfig;
    // The desktop store's settings file; none: $MELORIX_STORE_CONFIG, else assets/store.json.
    std::optional<std::string> storeConfig;
    // The run's seed: the ad network's fill draws start from it.
    std::uint64_t seed = 1;
};

// The game-services offline setting: the flag, else $MELORIX_GAMES_OFFLINE ("1", "true", "yes"
// or "on" in any case; anything else, or nothing, is online).
bool gamesOfflineSetting(bool flag);

class GameServices {
  public:
    // Binds Savings. Make it before the engine, so that the scene's teardown (which may still
    // save and log) happens while the services are there.
    explicit GameServices(const ServiceOptions& options);
    // Unbinds Savings and gives pending log shipments their grace time.
    ~GameServices();

    // Registers the game's start-up hooks (the main-thread dispatcher) on the engine.
    static void installStartupHooks(engine::Engine& engine);
    // Puts the house-ad network's per-frame driver on the engine when the game starts.
    void installAds(engine::Engine& engine);
    // Also fetches the remote configuration when the game starts, as a run of the game does.
    static void fetchRemoteConfigOnStartup(engine::Engine& engine);
    // A run that opens on a game scene other than the start-up scene gets what the start-up
    // scene starts (social SDK, game-services sign-in, the menu song's player) from a start-up
    // hook, before its scene is built. The start-up scene and the testbeds get none.
    static void startSessionBeforeScene(engine::Engine& engine, int firstScene);

    // Binds the engine into the services for the guard's life; make it right after the engine
    // (during the engine's own teardown the binding has no engine).
    class EngineBinding {
      public:
        explicit EngineBinding(engine::Engine& engine);
        ~EngineBinding();
        EngineBinding(const EngineBinding&) = delete;
        EngineBinding& operator=(const EngineBinding&) = delete;
    };
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    engine::PreferenceStore& preferences() { return preferences_; }
    engine::ProtectedStorage& secrets() { return secrets_; }
    platform::local::LocalGameServices& gameServices() { return *games_; }
    platform::LocalSocialSdk& social() { return social_; }
    platform::LocalShareSheet& shareSheet() { return share_; }
    platform::local::LocalStore& store() { return *store_; }
    const platform::WebRequestSettings& web() const { return web_; }
    // How the last fetch ended, once it has.
    std::optional<platform::ConfigResponse> lastResponse() const;
    // The run summary's fields of the services: the frame in which the remote configuration's
    // last completion reached the game and its status (-1 and 0 while none has), the ad
    // overlays on the screen and whether one of them holds the input. The provider
    // reads this object: use it while this object lives.
    SummaryProvider summary() const;

    // Starts the remote-configuration fetch and runs frames until its completion has been
    // handled (or the fetch gave up); false when it never completed.
    bool loadRemoteConfig(engine::Engine& engine);

  private:
    class RecordingService;

    std::filesystem::path dataDir_;
    std::shared_ptr<const platform::Clock> clock_;
    std::shared_ptr<platform::HttpClient> http_;
    engine::PreferenceStore preferences_;
    engine::ProtectedStorage secrets_;
    std::unique_ptr<RecordingService> remote_;
    std::unique_ptr<platform::local::LocalGameServices> games_;
    platform::LocalSocialSdk social_;  // analytics.jsonl in the data folder
    platform::LocalShareSheet share_;
    platform::WebRequestSettings web_;
    std::unique_ptr<platform::local::HouseAdNetwork> ads_;
    std::unique_ptr<platform::local::LocalStore> store_;
};

}  // namespace app
