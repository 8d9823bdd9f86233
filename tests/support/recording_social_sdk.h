#pragma once
// A social SDK that records what the game hands it. It starts uninitialised; init() keeps its
// handlers until the test finishes the initialisation (successfully or not) or hides the game.
// Like the real SDK it refuses events while not initialised.

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/social_sdk.h"

namespace testsupport {

class RecordingSocialSdk : public platform::SocialSdk {
  public:
    struct AppEvent {
        std::string name;
        float valueToSum = 0.0f;
        platform::EventParameters parameters;
    };
    struct Purchase {
        double amount = 0.0;
        std::string currency;
        platform::EventParameters parameters;
    };

    bool isInitialized() const override { return initialized_; }
    void init(std::function<void()> initialized,
              std::function<void(bool isGameShown)> hideGame) override {
        ++initCalls;
        onInitialized_ = std::move(initialized);
        onHideGame_ = std::move(hideGame);
    }
    void activateApp() override { ++activations; }

    void logAppEvent(const std::string& name, float valueToSum,
                     const platform::EventParameters& parameters) override {
        refuseUnlessReady();
        events.push_back({name, valueToSum, parameters});
    }
    void logPurchase(double amount, const std::string& currency,
                     const platform::EventParameters& parameters) override {
        refuseUnlessReady();
        purchases.push_back({amount, currency, parameters});
    }

    // Marks the SDK initialised (or not) without going through init().
    void initialized(bool ready) { initialized_ = ready; }
    // Ends a pending init(): the SDK is then initialised or not, and the completion runs.
    void finishInit(bool succeeded) {
        initialized_ = succeeded;
        if (onInitialized_)
            onInitialized_();
    }
    // Calls the hide handler given to init(), as the SDK's own screens come and go.
    void showGame(bool shown) {
        if (onHideGame_)
            onHideGame_(shown);
    }

    int initCalls = 0;
    int activations = 0;
    std::vector<AppEvent> events;
    std::vector<Purchase> purchases;

  private:
    void refuseUnlessReady() const {
        if (!initialized_)
            throw std::runtime_error("the social SDK is not initialised");
    }

    bool initialized_ = false;
    std::function<void()> onInitialized_;
    std::function<void(bool)> onHideGame_;
};

}  // namespace testsupport
