#pragma once
// One asynchronous HTTP GET, as a frame-stepped routine waits for it: started at once on a
// thread of its own, with a done flag and an error flag that any thread may read.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class HttpClient;

// How the platform's web requests go: the connectivity probe's address, the time after which a
// request gives up, and the client that sends it.
struct WebRequestSettings {
    static constexpr std::chrono::milliseconds kDefaultTimeout{10'000};

    std::string probeUrl = buildProbeUrl();
    std::chrono::milliseconds timeout = kDefaultTimeout;
    std::shared_ptr<HttpClient> client;  // none: defaultHttpClient()

    // The address the build was configured with (plain http, root path of a large public site).
    static std::string buildProbeUrl();
};

// The override if given and not empty, else $MELORIX_PROBE_URL if set and not empty, else the
// build's address.
std::string probeUrlSetting(const std::optional<std::string>& override = {});

class WebRequest {
  public:
    // Starts the GET and returns at once. The request keeps what it needs alive, so dropping
    // the handle while it is in flight is safe (the answer is then thrown away).
    static std::shared_ptr<WebRequest> Get(std::string url,
                                           const WebRequestSettings& settings = {});

    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // Once done: true when no HTTP answer came (no network, refused, timed out). Any answer,
    // whatever its status, means a server was reached.
    bool isNetworkError() const;
    // Once done: the HTTP status, 0 when no answer came.
    long responseCode() const;
    // Once done: what went wrong, empty for a 2xx answer.
    std::string error() const;

  private:
    WebRequest() = default;
    void finish(long status, std::string error);

    mutable std::mutex mutex_;
    long status_ = 0;
    std::string error_;
    std::atomic<bool> done_{false};
};

}  // namespace platform
