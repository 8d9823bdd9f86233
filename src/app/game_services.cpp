#include "app/game_services.h"

#include <chrono>
#include <thread>

#include "engine/device_info.h"
#include "engine/paths.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/util/dispatcher.h"
#include "platform/local/local_remote_config.h"

namespace app {

// The desktop service, remembering how its last fetch ended for the maintenance commands.
class GameServices::RecordingService final : public platform::RemoteConfigService {
  public:
    explicit RecordingService(platform::LocalRemoteConfigOptions options)
        : inner_(std::move(options), [](std::function<void()> work) {
              melorix::Dispatcher::RunOnMainThread(std::move(work));
          }) {}

    void setCustomUserId(std::string userId) override { inner_.setCustomUserId(std::move(userId)); }
    void setEnvironmentId(std::string id) override { inner_.setEnvironmentId(std::move(id)); }
    void onFetchCompleted(std::function<void(const platform::ConfigResponse&)> callback) override {
        inner_.onFetchCompleted([this, callback = std::move(callback)](const auto& response) {
            last_ = response;
            if (callback)
                callback(response);
        });
    }
    void fetch() override { inner_.fetch(); }
    std::optional<nlohmann::json> config() const override { return inner_.config(); }

    std::optional<platform::ConfigResponse> last_;

  private:
    platform::LocalRemoteConfig inner_;
};

void GameServices::installStartupHooks(engine::Engine& engine) {
    engine.addStartupHook([](engine::Engine& e) { melorix::Dispatcher::Initialize(e); });
}

GameServices::GameServices(const ServiceOptions& options)
    : dataDir_(engine::dataDirectory(options.dataDir)), preferences_(dataDir_), secrets_(dataDir_) {
    platform::LocalRemoteConfigOptions remote;
    remote.source = platform::remoteConfigSource(options.remoteConfig);
    remote.defaultFile = platform::bundledRemoteConfigFile();
    remote_ = std::make_unique<RecordingService>(std::move(remote));
    melorix::Savings::Bind({&preferences_, &secrets_, remote_.get(), &engine::deviceInfo()});
}

GameServices::~GameServices() {
    melorix::KelvoLogger::WaitForShipments();
    melorix::Savings::Unbind();
    remote_.reset();
}

std::optional<platform::ConfigResponse> GameServices::lastResponse() const {
    return remote_->last_;
}

bool GameServices::loadRemoteConfig(engine::Engine& engine) {
    bool completed = false;
    int subscriber = 0;
    melorix::Savings::RemoteConfigLoadedCompleted().subscribe(
        &subscriber, [&completed](platform::ConfigRequestStatus) { completed = true; });
    melorix::Savings::LoadConfigFromRemote();
    // The fetch runs on a worker and gives up by itself; frames deliver its completion. This
    // waits in real time because nothing else moves the worker along.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!completed && std::chrono::steady_clock::now() < giveUp) {
        engine.step();
        if (!completed)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    melorix::Savings::RemoteConfigLoadedCompleted().unsubscribe(&subscriber);
    return completed;
}

}  // namespace app
