/*
 * Brings up the bound social SDK: onCreate either activates a running SDK or starts init, which
 * later reports back through InitCallback and OnHideKelvo.
 */
#include "game/services/facebook_sdk.h"

#include <exception>
#include <string>

#include "engine/engine.h"
#include "game/diagnostics/kelvo_logger.h"
#include "platform/services.h"
#include "platform/social_sdk.h"

namespace melorix {

void FacebookSDK::onCreate() {
    const auto bound = platform::services();
    if (bound->social == nullptr)
        return;
    try {
        if (bound->social->isInitialized()) {
            bound->social->activateApp();
            return;
        }
        bound->social->init(InitCallback, OnHideKelvo);
    } catch (const std::exception& e) {
        KelvoLogger::ErrorLog(std::string("kelvo-facebook: ") + e.what());
    }
}

void FacebookSDK::InitCallback() {
    const auto bound = platform::services();
    try {
        if (bound->social != nullptr && bound->social->isInitialized()) {
            bound->social->activateApp();
            return;
        }
    } catch (const std::exception& e) {
        KelvoLogger::ErrorLog(std::string("kelvo-facebook: ") + e.what());
        // The failure is already logged; without this return the line below would report it a
        // second time.
        return;
    }
    // Reached when no SDK is bound any more or it is still not initialised.
    KelvoLogger::ErrorLog("kelvo-facebook: Caricamento SDK fallito");
}

void FacebookSDK::OnHideKelvo(bool isGameShown) {
    // Showing the game sets the scale to 1, whatever it was before hiding.
    if (engine::Engine* engine = platform::services()->engine)
        engine->timeScale(isGameShown ? 1.0f : 0.0f);
}

}  // namespace melorix
