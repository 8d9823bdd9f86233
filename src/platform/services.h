#pragma once
// The one binding of the services the game reaches: the engine and every platform service.
// app/ makes it for a real run and a test fixture with recording fakes; the game's class-wide
// facades (Savings, and later the ad manager, event tracking, vibration) read what they need
// through services(), never through globals of their own.
//
// A member that is null is absent: each facade says what it does without it (usually nothing,
// or the neutral answer). Whoever binds a service keeps it alive until it is unbound.

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class Engine;
class PreferenceStore;
class ProtectedStorage;
struct DeviceInfo;
}  // namespace engine

namespace platform {

class AdSdk;
class AndroidBridge;
class Clock;
class GameServicesPlatform;
class HttpClient;
class PurchasingService;
class RemoteConfigService;
class ShareSheet;
class SocialSdk;
struct WebRequestSettings;

struct Services {
    engine::Engine* engine = nullptr;
    engine::PreferenceStore* preferences = nullptr;
    engine::ProtectedStorage* secrets = nullptr;
    const engine::DeviceInfo* device = nullptr;  // none: engine::deviceInfo()
    const Clock* clock = nullptr;                // none: the system clock
    HttpClient* http = nullptr;                  // none: defaultHttpClient()
    RemoteConfigService* remoteConfig = nullptr;
    AdSdk* ads = nullptr;
    PurchasingService* purchasing = nullptr;  // the in-app purchase store
    SocialSdk* social = nullptr;  // the social SDK, which also takes the analytics events
    GameServicesPlatform* gameServices = nullptr;  // leaderboard and achievements
    AndroidBridge* android = nullptr;              // none off Android: nothing vibrates
    ShareSheet* share = nullptr;                   // the native share sheet
    // Web requests and the connectivity probe's address; none: the build's address, 10 s.
    const WebRequestSettings* web = nullptr;
};

// The services bound now (all members null when nothing is bound). Safe on any thread: the
// answer is an immutable copy that stays valid while the caller holds it.
std::shared_ptr<const Services> services();

// A number that grows every time the binding is replaced or changed, so a reader can keep
// what it derived from the services and redo it only when this moves. Safe on any thread.
std::uint64_t servicesGeneration();

// Replaces the whole binding.
void bindServices(const Services& services);
// Changes some members and keeps the rest, in one step.
void updateServices(const std::function<void(Services&)>& change);
// Binds nothing.
void unbindServices();

// Binds for a scope (a run, a test) and restores the previous binding when it ends.
class ScopedServices {
  public:
    explicit ScopedServices(const Services& bound) : previous_(services()) { bindServices(bound); }
    ~ScopedServices() { bindServices(*previous_); }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

  private:
    std::shared_ptr<const Services> previous_;
};

}  // namespace platform
