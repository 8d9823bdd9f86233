#include "platform/web_request.h"

#include <cstdlib>
#include <exception>
#include <thread>
#include <utility>

#include "platform/http.h"

#ifndef MELORIX_PROBE_URL
#define MELORIX_PROBE_URL "http://www.google.com/"
#endif

namespace platform {

std::string WebRequestSettings::buildProbeUrl() {
    return MELORIX_PROBE_URL;
}

std::string probeUrlSetting(const std::optional<std::string>& override) {
    if (override && !override->empty())
        return *override;
    if (const char* set = std::getenv("MELORIX_PROBE_URL"); set != nullptr && *set != '\0')
        return set;
    return WebRequestSettings::buildProbeUrl();
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, const WebRequestSettings& settings) {
    std::shared_ptr<WebRequest> request(new WebRequest());
    std::shared_ptr<HttpClient> client = settings.client ? settings.client : defaultHttpClient();
    HttpRequest get;
    get.url = std::move(url);
    get.timeoutMs = static_cast<long>(settings.timeout.count());
    // A page is fetched to see that it comes, not to read it: a small bound is plenty.
    get.maxBodyBytes = std::size_t{1} << 20;
    try {
        // Detached: the thread owns the request's state and the client, and ends by itself
        // within the timeout, so nobody has to wait for it.
        std::thread([request, client = std::move(client), get = std::move(get)] {
            try {
                HttpResponse response = client->send(get);
                request->finish(response.status, std::move(response.error));
            } catch (const std::exception& e) {
                request->finish(0, e.what());
            }
        }).detach();
    } catch (const std::exception& e) {
        request->finish(0, std::string("no thread for the request: ") + e.what());
    }
    return request;
}

void WebRequest::finish(long status, std::string error) {
    {
        std::lock_guard lock(mutex_);
        status_ = status;
        error_ = std::move(error);
    }
    done_.store(true, std::memory_order_release);
}

bool WebRequest::isNetworkError() const {
    std::lock_guard lock(mutex_);
    return status_ == 0;
}

long WebRequest::responseCode() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::string WebRequest::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

}  // namespace platform
