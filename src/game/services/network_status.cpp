/*
 * Probes the connection with a single web request, suspending the routine until the request is
 * done.
 */
#include "game/services/network_status.h"

#include <memory>
#include <utility>

#include "platform/services.h"
#include "platform/web_request.h"

namespace melorix {
namespace {

// Returns a copy, so the settings stay usable after the services record is released.
platform::WebRequestSettings boundSettings() {
    const auto bound = platform::services();
    return bound->web != nullptr ? *bound->web : platform::WebRequestSettings{};
}

}  // namespace

engine::Routine NetworkStatus::CheckInternetConnection(std::function<void(bool)> action) {
    const platform::WebRequestSettings settings = boundSettings();
    const std::shared_ptr<platform::WebRequest> request =
        platform::WebRequest::Get(settings.probeUrl, settings);
    // A named wait: GCC 12 mishandles a temporary with owning captures inside co_await.
    engine::Wait finished = engine::waitUntil([request] { return request->isDone(); });
    co_await std::move(finished);
    // An empty handler has to be skipped, because calling an empty std::function throws.
    if (action)
        action(!request->isNetworkError());
}

}  // namespace melorix
