#pragma once
// The services the game's static facades stand on for one run of the program: the preference
// store, protected storage and the remote-configuration service, bound to Savings while this
// object lives.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/protected_storage.h"
#include "platform/remote_config.h"

namespace app {

struct ServiceOptions {
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::string> remoteConfig;  // file path or http(s) URL; none: the setting/default
};

class GameServices {
  public:
    // Binds Savings. Make it before the engine, so that the scene's teardown (which may still
    // save and log) happens while the services are there.
    explicit GameServices(const ServiceOptions& options);
    // Unbinds Savings and gives pending log shipments their grace time.
    ~GameServices();

    // Registers the game's start-up hooks (the main-thread dispatcher) on the engine.
    static void installStartupHooks(engine::Engine& engine);
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    engine::PreferenceStore& preferences() { return preferences_; }
    engine::ProtectedStorage& secrets() { return secrets_; }
    // How the last fetch ended, once it has.
    std::optional<platform::ConfigResponse> lastResponse() const;

    // Starts the remote-configuration fetch and runs frames until its completion has been
    // handled (or the fetch gave up); false when it never completed.
    bool loadRemoteConfig(engine::Engine& engine);

  private:
    class RecordingService;

    std::filesystem::path dataDir_;
    engine::PreferenceStore preferences_;
    engine::ProtectedStorage secrets_;
    std::unique_ptr<RecordingService> remote_;
};

}  // namespace app
