#include "app/game_services.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/bounded_json.h"
#include "engine/console.h"
#include "engine/device_info.h"
#include "engine/paths.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/services/gpgs_ids.h"
#include "game/store/products_configuration.h"
#include "game/store/purchase.h"
#include "game/util/dispatcher.h"
#include "platform/local/local_remote_config.h"
#include "platform/services.h"
#include "scenes/level.h"
#include "scenes/session_services.h"
#include "scenes/startup.h"

namespace app {
namespace {

// Completions of the desktop services reach the game through the dispatcher.
std::function<void(std::function<void()>)> mainThread() {
    return
        [](std::function<void()> work) { melorix::Dispatcher::RunOnMainThread(std::move(work)); };
}

// After a named source failed, the game goes on with the configuration cached by an earlier run
// (it reads that by itself). Where none is cached, as on a fresh data folder, the bundled
// defaults are cached in its place, as a run with no source caches them, so that no setting is
// left blank. Returns the end of the failure's line: what applies.
std::string fallBackOnTheBundledDefaults(const std::filesystem::path& defaults) {
    if (const std::string cached = melorix::Savings::RemoteConfiguration(); !cached.empty()) {
        const auto parsed = engine::parseBoundedJson(cached);
        if (parsed && parsed.value->is_object())
            return "; the configuration cached by an earlier run applies";
    }
    std::string failure;
    const auto bundled = platform::readConfigFile(defaults, failure);
    if (!bundled) {
        return "; the bundled defaults cannot be used either (" + defaults.string() + ": " +
               failure + ")";
    }
    melorix::Savings::RemoteConfiguration(
        bundled->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return "; the bundled defaults apply";
}

}  // namespace

// The desktop service, remembering how its last fetch ended for the maintenance commands.
class GameServices::RecordingService final : public platform::RemoteConfigService {
  public:
    explicit RecordingService(platform::LocalRemoteConfigOptions options)
        : inner_(std::move(options), mainThread()) {}

    void setCustomUserId(std::string userId) override { inner_.setCustomUserId(std::move(userId)); }
    void setEnvironmentId(std::string id) override { inner_.setEnvironmentId(std::move(id)); }
    void onFetchCompleted(std::function<void(const platform::ConfigResponse&)> callback) override {
        // Recording happens inside the callback handed on to inner_, so a response is remembered
        // only once a callback has been registered here; an empty one is enough.
        inner_.onFetchCompleted([this, callback = std::move(callback)](const auto& response) {
            last_ = response;
            const auto bound = platform::services();
            // With no engine bound there is no frame to name, so the response is kept with frame
            // -1.
            lastFrame_ = bound->engine != nullptr ? bound->engine->time().frameCount : -1;
            if (callback)
                callback(response);
        });
    }
    void fetch() override { inner_.fetch(); }
    std::optional<nlohmann::json> config() const override { return inner_.config(); }

    std::optional<platform::ConfigResponse> last_;
    std::int64_t lastFrame_ = -1;

  private:
    platform::LocalRemoteConfig inner_;
};

// The flag wins; the environment variable is read only when the flag is false, so it can switch
// offline mode on but never off.
bool gamesOfflineSetting(bool flag) {
    if (flag)
        return true;
    const char* value = std::getenv("MELORIX_GAMES_OFFLINE");
    if (value == nullptr)
        return false;
    std::string text(value);
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast to unsigned char first.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The whole lowercased text must match: "TRUE" and "On" count, while "0", an empty value or "
    // 1" with a space do not.
    return text == "1" || text == "true" || text == "yes" || text == "on";
}

namespace {

// How long the end of a run waits for log shipments still under way: two seconds, or
// MELORIX_SHIPPING_GRACE_MS (0 to 600000) for runs that must see their records arrive, such as
// tests on a loaded machine.
std::chrono::milliseconds shippingGrace() {
    constexpr std::chrono::milliseconds kDefault{2000};
    const char* value = std::getenv("MELORIX_SHIPPING_GRACE_MS");
    if (value == nullptr || *value == '\0')
        return kDefault;
    char* end = nullptr;
    errno = 0;
    const long ms = std::strtol(value, &end, 10);
    if (errno != 0 || *end != '\0' || ms < 0 || ms > 600000) {
        engine::console::warning(std::string("MELORIX_SHIPPING_GRACE_MS: ") + value +
                                 " is not a whole number of 0 to 600000; waiting 2000 ms");
        return kDefault;
    }
    return std::chrono::milliseconds(ms);
}

// The catalogue product sold under a store identifier, read when the store registers it (the
// catalogue is loaded by the start-up scene, after the services are bound).
std::optional<melorix::VantelProduct> catalogueProduct(std::string_view code) {
    const auto catalogue = melorix::GlobalConfig::ProductsConfiguration();
    if (!catalogue)
        return std::nullopt;
    for (const melorix::VantelProduct& product : catalogue->Products) {
        if (product.Code == code)
            return product;
    }
    return std::nullopt;
}

platform::local::LocalStoreOptions makeStoreOptions(const std::filesystem::path& dataDir,
                                                    const ServiceOptions& options) {
    platform::local::LocalStoreOptions store;
    store.dataDir = dataDir;
    store.settings =
        platform::local::loadStoreSettings(platform::local::storeSettingsFile(options.storeConfig));
    store.price = [](std::string_view id) -> std::optional<double> {
        const auto product = catalogueProduct(id);
        return product ? std::optional<double>(product->Cost) : std::nullopt;
    };
    // A product without a title of its own (the special offer) is named by its coins.
    store.title = [](std::string_view id) {
        const auto product = catalogueProduct(id);
        if (!product)
            return std::string();
        if (product->Title.empty() && product->Action == melorix::ProductAction::AddCoins &&
            product->Value >= 1.0 && product->Value < 1e15)
            return std::to_string(std::llround(product->Value)) + " coins";
        return product->Title;
    };
    store.post = mainThread();
    store.autoAnswer = platform::local::storeAutoAnswerSetting();
    return store;
}

}  // namespace

void GameServices::installStartupHooks(engine::Engine& engine) {
    engine.addStartupHook([](engine::Engine& e) { melorix::Dispatcher::Initialize(e); });
}

// The hook keeps a plain pointer to the ad network, so this object must still be alive when the
// engine runs its startup hooks.
void GameServices::installAds(engine::Engine& engine) {
    engine.addStartupHook([ads = ads_.get()](engine::Engine& e) { ads->attach(e); });
}

void GameServices::fetchRemoteConfigOnStartup(engine::Engine& engine) {
    engine.addStartupHook([](engine::Engine&) { melorix::Savings::LoadConfigFromRemote(); });
}

void GameServices::startSessionBeforeScene(engine::Engine& engine, int firstScene) {
    if (firstScene <= melorix::scenes::kStartupScene ||
        firstScene > melorix::scenes::kLastLevelScene)
        return;
    engine.addStartupHook(
        [](engine::Engine& e) { melorix::scenes::startSessionServicesBeforeScene(e); });
}

// The table holds the engine's bare address, so the binding must end before the engine does. The
// destructor clears the entry whichever engine is in it, so two bindings should not overlap.
GameServices::EngineBinding::EngineBinding(engine::Engine& engine) {
    platform::updateServices([&engine](platform::Services& s) { s.engine = &engine; });
}

GameServices::EngineBinding::~EngineBinding() {
    platform::updateServices([](platform::Services& s) { s.engine = nullptr; });
}

GameServices::GameServices(const ServiceOptions& options)
    : dataDir_(engine::dataDirectory(options.dataDir)),
      clock_(options.clockOffsetDays == 0 ? platform::systemClock()
                                          : std::make_shared<const platform::ShiftedClock>(
                                                platform::systemClock(), options.clockOffsetDays)),
      http_(options.http ? options.http : platform::defaultHttpClient()),
      preferences_(dataDir_),
      secrets_(dataDir_),
      social_({dataDir_, mainThread(), {}}),
      share_({dataDir_, mainThread()}) {
    web_.probeUrl = platform::probeUrlSetting(options.probeUrl);
    web_.client = http_;
    platform::LocalRemoteConfigOptions remote;
    remote.source = platform::remoteConfigSource(options.remoteConfig);
    remote.defaultFile = platform::bundledRemoteConfigFile();
    remote.http = http_;
    remote.readInline = options.deterministic;
    remote.afterFailure = [defaults = remote.defaultFile] {
        return fallBackOnTheBundledDefaults(defaults);
    };
    remote_ = std::make_unique<RecordingService>(std::move(remote));
    platform::local::LocalGameServicesOptions games;
    games.dataDir = dataDir_;
    games.offline = options.gamesOffline;
    games.clock = clock_;
    games.achievements = {melorix::GPGSIds::achievement_15_notes_in_a_row};
    games.titles = {{melorix::GPGSIds::leaderboard_zunker, "Leaderboard"},
                    {melorix::GPGSIds::achievement_15_notes_in_a_row, "15 notes in a row"}};
    // Headless: delivered on the next frame. A window answers from another thread first, as a
    // phone's platform does, and the dispatcher brings it to the main thread.
    if (options.deterministic) {
        games.post = mainThread();
    } else {
        games.post = [](std::function<void()> work) {
            melorix::Dispatcher::RunAsync([work = std::move(work)]() mutable {
                melorix::Dispatcher::RunOnMainThread(std::move(work));
            });
        };
    }
    games_ = std::make_unique<platform::local::LocalGameServices>(std::move(games));
    // Headless runs put the network on the frame clock and let its screens close by themselves.
    ads_ = std::make_unique<platform::local::HouseAdNetwork>(
        platform::local::HouseAdOptions{.config = platform::local::loadHouseAdConfig(
                                            platform::local::houseAdConfigFile(options.adsConfig)),
                                        .seed = options.seed,
                                        .deterministic = options.deterministic,
                                        .closeBySelf = options.deterministic});
    store_ = std::make_unique<platform::local::LocalStore>(makeStoreOptions(dataDir_, options));
    platform::Services bound;
    bound.preferences = &preferences_;
    bound.secrets = &secrets_;
    bound.device = &engine::deviceInfo();
    bound.clock = clock_.get();
    bound.http = http_.get();
    bound.remoteConfig = remote_.get();
    bound.gameServices = games_.get();
    bound.social = &social_;
    bound.share = &share_;
    bound.web = &web_;
    bound.ads = ads_.get();
    bound.purchasing = store_.get();
    platform::bindServices(bound);
    melorix::Savings::OnServicesBound();
}

GameServices::~GameServices() {
    melorix::KelvoLogger::WaitForShipments(shippingGrace());
    melorix::Savings::Unbind();
    // The purchase component forgets this run's store and its kept listener.
    melorix::Purchase::Reset();
    platform::unbindServices();
    ads_.reset();
    store_.reset();
    remote_.reset();
    games_.reset();
}

std::optional<platform::ConfigResponse> GameServices::lastResponse() const {
    return remote_->last_;
}

SummaryProvider GameServices::summary() const {
    // The provider captures this and reads the state when called, so it must not outlive the
    // object. Before any response it reports frame -1 and status 0.
    return [this](const engine::Engine& engine) {
        const auto& last = remote_->last_;
        return SummaryFields{
            {"remoteConfigFrame", last ? remote_->lastFrame_ : -1},
            {"remoteConfigStatus", last ? static_cast<std::int64_t>(last->status) : 0},
            {"adOverlays", static_cast<std::int64_t>(ads_->overlaysOpen())},
            {"inputCaptured", engine.input().captured() ? 1 : 0}};
    };
}

// Returns true once a completion arrives, whatever its status, so true does not mean that the
// fetch succeeded; false means that the wait ran out.
bool GameServices::loadRemoteConfig(engine::Engine& engine) {
    bool completed = false;
    int subscriber = 0;
    // The address of the local subscriber serves only as the key for unsubscribing; its value is
    // never read.
    melorix::Savings::RemoteConfigLoadedCompleted().subscribe(
        &subscriber, [&completed](platform::ConfigRequestStatus) { completed = true; });
    melorix::Savings::LoadConfigFromRemote();
    // The fetch runs on a worker and gives up by itself; frames deliver its completion. This
    // waits in real time because nothing else moves the worker along.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!completed && std::chrono::steady_clock::now() < giveUp) {
        engine.step();
        // Checked again after the step so that a completion delivered by it ends the loop without
        // another sleep.
        if (!completed)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The callback refers to the local completed flag, so it must be removed before returning,
    // also after a timeout, or a late completion would write to a dead variable.
    melorix::Savings::RemoteConfigLoadedCompleted().unsubscribe(&subscriber);
    return completed;
}

}  // namespace app
