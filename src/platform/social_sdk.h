#pragma once
// The social SDK: initialisation, app activation, app events with parameters and purchases.
// It also receives the game's analytics events.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace platform {

// A parameter value keeps the type the game gave it: a whole number, a decimal or a text.
using EventValue = std::variant<std::int32_t, double, std::string>;
using EventParameters = std::map<std::string, EventValue>;

class SocialSdk {
  public:
    virtual ~SocialSdk() = default;

    virtual bool isInitialized() const = 0;
    // Starts initialisation. initialized runs once it has finished, successfully or not (ask
    // isInitialized()); hideGame runs with false while the SDK's own screens cover the game
    // and with true when the game shows again. Both run on the main thread.
    virtual void init(std::function<void()> initialized,
                      std::function<void(bool isGameShown)> hideGame) = 0;
    virtual void activateApp() = 0;

    // Each throws std::runtime_error when the SDK cannot take the event (not initialised, say).
    virtual void logAppEvent(const std::string& name, float valueToSum,
                             const EventParameters& parameters) = 0;
    virtual void logPurchase(double amount, const std::string& currency,
                             const EventParameters& parameters) = 0;
};

}  // namespace platform
