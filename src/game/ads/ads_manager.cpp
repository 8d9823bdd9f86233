/*
 * Puts one manager between the game and the ads connector, creating both on first use. An
 * operation first checks that ads are enabled, then fetches the connector and calls it under a
 * guard that turns an exception into an error line and a failure result. In the other direction,
 * subscribeTo() passes the connector's events on as the manager's own, with analytics reports for
 * impressions and clicks. Static references hold the current manager and connector, so either can
 * be replaced after its object is gone and be wired to the other again.
 */
#include "game/ads/ads_manager.h"

#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/engine.h"
#include "game/ads/admob_ads.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/services/event_tracking.h"
#include "platform/services.h"

namespace melorix {

// What the event relays need, kept apart from the manager so that a relay running on another
// thread can hold it alive while the manager is destroyed.
struct ADSManager::Shared {
    explicit Shared(std::shared_ptr<ADSEvents> e) : events(std::move(e)) {}

    std::shared_ptr<ADSEvents> events;
    mutable std::mutex lock;  // guards selected only; never held while calling out
    RewardPayload selected;
};

namespace {

const char* truth(bool value) {
    return value ? "True" : "False";
}

// The connector, or a failure the operation's guard turns into its failure result.
IADS& requireConnector() {
    // May create the connector as a side effect. Call it inside guarded(), since it throws when no
    // connector can be made.
    IADS* connector = ADSManager::ConnectorInstance();
    if (connector == nullptr)
        throw std::runtime_error("no ads connector");
    return *connector;
}

// Runs one call of the connector: a failure is one error line, the prefix and its message.
template <class Result, class Call>
Result guarded(std::string_view prefix, Result failure, Call&& call) {
    // `failure` is returned just after an exception; a false from the call itself passes through
    // without an error line. The prefix is joined directly to the message, so it must end in a
    // space.
    try {
        return call();
    } catch (const std::exception& e) {
        KelvoLogger::ErrorLog(std::string(prefix) + e.what());
    } catch (...) {
        KelvoLogger::ErrorLog(std::string(prefix) + "unknown exception");
    }
    return failure;
}

// For calls without a result: the dummy `true` lets them share the handling above.
template <class Call>
void guarded(std::string_view prefix, Call&& call) {
    guarded(prefix, true, [&] {
        call();
        return true;
    });
}

}  // namespace

// The reference tells whether the connector's object still exists; the raw pointer beside it
// cannot. Check the reference before using the pointer, and set both together.
engine::Ref<engine::Object> ADSManager::_connector_instance_go;
IADS* ADSManager::_connector_instance = nullptr;
engine::Ref<ADSManager> ADSManager::_instance;

ADSManager::ADSManager() : shared_(std::make_shared<Shared>(sharedEvents())) {}

// Returns the living manager or makes a new one, and null when no engine is bound. It reads the
// connector statics directly, so asking for the manager does not itself create a connector.
ADSManager* ADSManager::Instance() {
    if (ADSManager* manager = _instance.get())
        return manager;
    engine::Engine* engine = platform::services()->engine;
    if (engine == nullptr)
        return nullptr;
    engine::Object& object = engine->create("ADSManager");
    ADSManager& manager = object.add<ADSManager>();
    object.keepAcrossLoads();
    _instance = manager;
    if (_connector_instance_go && _connector_instance != nullptr)
        manager.subscribeTo(*_connector_instance);  // a connector that outlived a manager
    return &manager;
}

// The stale pointer is cleared first, or it would pass the null check and be handed out. The
// result may still be null, with an integration other than "AdMob" or without an engine; each
// further call then runs Init() again.
IADS* ADSManager::ConnectorInstance() {
    if (!_connector_instance_go)
        _connector_instance = nullptr;  // its object is gone (a torn-down engine)
    if (_connector_instance == nullptr)
        Init();
    return _connector_instance;
}

void ADSManager::Init() {
    const std::string integration = Savings::ADS_Integration();
    KelvoLogger::WarningLog("ADS MANAGER INIT " + integration);
    if (!_connector_instance_go)
        _connector_instance = nullptr;
    if (_connector_instance != nullptr) {
        KelvoLogger::DebugLog("ADSManager ConnectorInstance already loaded " +
                              std::string(_connector_instance->TypeName()));
        return;
    }
    engine::Engine* engine = platform::services()->engine;
    if (integration == "AdMob" && engine != nullptr) {
        engine::Object& object = engine->create("AdMob_ADS");
        _connector_instance = &object.add<AdMob_ADS>();
        // Both statics must be set before Instance() is called below, as a manager created there
        // looks at them to subscribe.
        _connector_instance_go = object;
    }
    if (_connector_instance != nullptr) {
        _connector_instance_go->keepAcrossLoads();
        if (ADSManager* manager = Instance())
            manager->subscribeTo(*_connector_instance);
    }
    KelvoLogger::DebugLog(std::string("ADSManager ConnectorInstance loaded = ") +
                          truth(_connector_instance != nullptr));
}

// `this` serves just as the key by which onDestroy() finds the subscriptions. The handlers hold
// Shared weakly and never touch the manager, so an event that arrives after its end does nothing.
// `relay` takes the event as a member pointer and fits events without arguments; those with a
// payload have their own handlers.
void ADSManager::subscribeTo(IADS& connector) {
    const void* key = this;
    std::weak_ptr<Shared> weak = shared_;
    // Re-raises a connector event as the manager's own, after an optional analytics report.
    const auto relay = [weak](engine::Event<> ADSEvents::*event, void (*report)()) {
        return [weak, event, report] {
            const auto shared = weak.lock();
            if (!shared)
                return;
            if (report != nullptr)
                report();
            ((*shared->events).*event).raise();
        };
    };
    connector.BannerLoaded().subscribe(key, relay(&ADSEvents::BannerLoaded, nullptr));
    // The selection is cleared after the event, so subscribers can still read SelectedReward()
    // while it runs. The payload passed on is the connector's, not the selection. `clear` is
    // declared after `shared` and destroyed before it, so the lock it takes still exists.
    connector.RewardVideoCompleted().subscribe(key, [weak](const RewardPayload& reward) {
        const auto shared = weak.lock();
        if (!shared)
            return;
        struct ClearSelected {  // in every case, a failing subscriber included
            Shared& s;
            ~ClearSelected() {
                std::lock_guard lock(s.lock);
                s.selected.reset();
            }
        } clear{*shared};
        shared->events->RewardVideoCompleted.raise(reward);
    });
    connector.RewardVideoAvailable().subscribe(key, [weak](bool available) {
        if (const auto shared = weak.lock())
            shared->events->RewardVideoAvailable.raise(available);
    });
    connector.RewardVideoClosed().subscribe(key, [weak](const RewardPayload& reward) {
        if (const auto shared = weak.lock())
            shared->events->RewardVideoClosed.raise(reward);
    });
    connector.InterstitialClosedEvent().subscribe(
        key, relay(&ADSEvents::InterstitialClosedEvent, nullptr));
    connector.AdRewardClick().subscribe(
        key, relay(&ADSEvents::AdRewardClick, &EventTracking::LogRewardClick));
    connector.AdRewardImpression().subscribe(
        key, relay(&ADSEvents::AdRewardImpression, &EventTracking::LogRewardImpression));
    connector.AdInterstitialImpression().subscribe(
        key,
        relay(&ADSEvents::AdInterstitialImpression, &EventTracking::LogInterstitialImpression));
    connector.AdInterstitialClick().subscribe(
        key, relay(&ADSEvents::AdInterstitialClick, &EventTracking::LogInterstitialClick));
    connector.AdBannerClick().subscribe(
        key, relay(&ADSEvents::AdBannerClick, &EventTracking::LogBannerClick));
    connector.AdBannerImpression().subscribe(
        key, relay(&ADSEvents::AdBannerImpression, &EventTracking::LogBannerImpression));
}

void ADSManager::onDestroy() {
    // A later manager may take this address: it must find no subscription of ours.
    if (_connector_instance_go && _connector_instance != nullptr) {
        // These eleven events must match those in subscribeTo(); an event added there needs its
        // line here too.
        IADS& c = *_connector_instance;
        const void* key = this;
        c.BannerLoaded().unsubscribe(key);
        c.RewardVideoCompleted().unsubscribe(key);
        c.RewardVideoAvailable().unsubscribe(key);
        c.RewardVideoClosed().unsubscribe(key);
        c.InterstitialClosedEvent().unsubscribe(key);
        c.AdRewardClick().unsubscribe(key);
        c.AdRewardImpression().unsubscribe(key);
        c.AdInterstitialImpression().unsubscribe(key);
        c.AdInterstitialClick().unsubscribe(key);
        c.AdBannerClick().unsubscribe(key);
        c.AdBannerImpression().unsubscribe(key);
    }
}

// Returns a copy under the lock, because a completed video may clear the selection from the SDK's
// thread.
RewardPayload ADSManager::SelectedReward() const {
    std::lock_guard lock(shared_->lock);
    return shared_->selected;
}

void ADSManager::SelectedReward(const RewardPayload& reward) {
    std::lock_guard lock(shared_->lock);
    shared_->selected = reward;
}

// The settings are read inside the guard, so a failing lookup also gives false. The variables live
// outside it for the log line: position -1 there means that the lookup was not reached, as for a
// scene without a placement, which answers false before any connector is asked for.
bool ADSManager::LoadBanner(int scene_id) {
    if (!Savings::ADSEnabled())
        return false;
    std::string placement;
    std::string size;
    int position = -1;
    const bool result = guarded("kelvo-script: ADSManager.LoadBanner ", false, [&] {
        placement = Savings::GetBannerPlacement(scene_id);
        if (placement.empty())
            return false;
        position = Savings::GetBannerPosition(scene_id);
        size = Savings::GetBannerSize(scene_id);
        return requireConnector().LoadBanner(placement, size, position);
    });
    KelvoLogger::DebugLog("kelvo-script: ADSManager.LoadBanner for scene " +
                          std::to_string(scene_id) + " placement " + placement + " position " +
                          std::to_string(position) + " size " + size + " result " + truth(result));
    return result;
}

void ADSManager::ShowBanner() {
    if (!Savings::ADSEnabled())
        return;
    KelvoLogger::DebugLog("kelvo-script: ADSManager.ShowBanner");
    guarded("kelvo-script: ADSManager.ShowBanner ", [&] {
        // Uses the active scene, not the one given to LoadBanner: a banner loaded for scene 3
        // appears if the active scene has the same placement.
        requireConnector().ShowBanner(Savings::GetBannerPlacement(engine().activeSceneIndex()));
    });
}

void ADSManager::HideBanner() {
    if (!Savings::ADSEnabled())
        return;
    KelvoLogger::DebugLog("kelvo-script: ADSManager.HideBanner");
    guarded("kelvo-script: ADSManager.HideBanner ", [&] {
        requireConnector().HideBanner(Savings::GetBannerPlacement(engine().activeSceneIndex()));
    });
}

// The reward is selected before the connector is called, so a notification during the call finds
// it set. An empty placement counts as success: || stops there, and no connector is asked for.
bool ADSManager::LoadRewardVideo(const RewardPayload& reward, const std::string& placement_id) {
    if (!Savings::ADSEnabled())
        return false;
    SelectedReward(reward);
    const std::string prefix = "kelvo-script: ADSManager.LoadRewardVideo ";
    const bool result = placement_id.empty() || guarded(prefix, false, [&] {
                            return requireConnector().LoadRewardedVideo(reward, placement_id);
                        });
    KelvoLogger::DebugLog(prefix + placement_id + " result " + truth(result));
    return result;
}

bool ADSManager::ShowRewardedVideo(const RewardPayload& reward, const std::string& placement_id) {
    if (!Savings::ADSEnabled())
        return false;
    SelectedReward(reward);
    const std::string prefix = "kelvo-script: ADSManager.ShowRewardedVideo ";
    const bool result = placement_id.empty() || guarded(prefix, false, [&] {
                            return requireConnector().ShowRewardedVideo(reward, placement_id);
                        });
    KelvoLogger::DebugLog(prefix + placement_id + " result " + truth(result));
    return result;
}

bool ADSManager::IsRewardVideoAvailable() {
    return IsRewardVideoAvailable(Savings::RewardPlacement());
}

bool ADSManager::IsRewardVideoAvailable(const std::string& placement) {
    if (!Savings::ADSEnabled())
        return false;
    const std::string prefix = "kelvo-script: ADSManager.IsRewardVideoAvailable ";
    const bool result = guarded(
        prefix, false, [&] { return requireConnector().IsRewardVideoAvailable(placement); });
    KelvoLogger::DebugLog(prefix + placement + " result " + truth(result));
    return result;
}

// With ads disabled this answers true, unlike the other queries, so a reward video then reads as
// capped and not available. A failing connector gives false.
bool ADSManager::IsRewardVideoCapped(const std::string& placement_id) {
    if (!Savings::ADSEnabled())
        return true;
    const std::string prefix = "kelvo-script: ADSManager.IsRewardVideoCapped ";
    const bool result = guarded(
        prefix, false, [&] { return requireConnector().IsRewardVideoCapped(placement_id); });
    KelvoLogger::DebugLog(prefix + placement_id + " result " + truth(result));
    return result;
}

void ADSManager::LoadInterstitial(const std::string& placement) {
    if (!Savings::ADSEnabled())
        return;
    const std::string prefix = "kelvo-script: ADSManager.LoadInterstitial ";
    KelvoLogger::DebugLog(prefix + placement);
    guarded(prefix, [&] { requireConnector().LoadInterstitial(placement); });
}

void ADSManager::LoadInterstitial() {
    LoadInterstitial(Savings::InterstitialPlacement());
}

bool ADSManager::ShowInterstitial(const std::string& placement) {
    if (!Savings::ADSEnabled())
        return false;
    const std::string prefix = "kelvo-script: ADSManager.ShowInterstitial ";
    const bool result =
        guarded(prefix, false, [&] { return requireConnector().ShowInterstitial(placement); });
    KelvoLogger::DebugLog(prefix + placement + " result " + truth(result));
    return result;
}

bool ADSManager::ShowInterstitial() {
    return ShowInterstitial(Savings::InterstitialPlacement());
}

}  // namespace melorix
