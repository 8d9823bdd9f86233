#include "game/diagnostics/api_call.h"

#include <strings.h>

#include <atomic>
#include <exception>
#include <mutex>

#include "engine/base64.h"
#include "engine/console.h"

namespace melorix {
namespace {

std::atomic<std::int32_t> requestTimeout{5000};
std::atomic<bool> warnedPlainHttp{false};

// Kept for the whole process (never destroyed), so shipping workers that outlive main() find
// them intact.
std::mutex& clientMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Hands out a reference to the shared pointer itself, so clientMutex must be held for as long as
// it is used.
std::shared_ptr<platform::HttpClient>& clientOverride() {
    static auto* client = new std::shared_ptr<platform::HttpClient>;
    return *client;
}

// Returns a copy made under the lock, so a client replaced by SetHttpClient stays alive until the
// requests using it end. The lock is released before sending, so a slow request does not hold up
// others.
std::shared_ptr<platform::HttpClient> currentClient() {
    {
        std::lock_guard lock(clientMutex());
        if (clientOverride())
            return clientOverride();
    }
    return platform::defaultHttpClient();
}

// A failure message never carries the password, whatever the transport put into it.
std::string withoutSecret(std::string text, std::string_view password) {
    // An empty text is found at every position, so without this return the loop would never end.
    if (password.empty())
        return text;
    for (auto at = text.find(password); at != std::string::npos; at = text.find(password, at))
        text.replace(at, password.size(), "***");
    return text;
}

// Basic credentials are readable by anyone on the way, so they go only over TLS or to this
// machine. Elsewhere the request goes without them, with one warning per run. The line goes to
// the console alone: the log shipper is the caller, and its requests never make log records.
bool mayAttachCredentials(std::string_view method, std::string_view url) {
    if (platform::credentialsAllowed(url))
        return true;
    // Not a URL at all: the request fails with the parser's message, and that says enough.
    const bool plainHttp = url.size() >= 7 && strncasecmp(url.data(), "http://", 7) == 0;
    if (plainHttp && !warnedPlainHttp.exchange(true)) {
        engine::console::warning("kelvo-script: ApiCall." + std::string(method) + " " +
                                 platform::shownUrl(url) +
                                 " is plain HTTP to another machine; sending without the user "
                                 "name and password (use https://)");
    }
    return false;
}

std::string send(std::string_view method, std::string_view url, std::string_view username,
                 std::string_view password, std::string_view body, bool json,
                 const ApiCall::Headers* headers, std::string& error, std::size_t maxAnswerBytes) {
    error.clear();
    try {
        platform::HttpRequest request;
        request.method = std::string(method);
        request.url = std::string(url);
        request.timeoutMs = ApiCall::RequestTimeout();
        request.maxBodyBytes = maxAnswerBytes;
        if (json)
            request.headers.emplace_back("Content-Type", "application/json");
        if (!username.empty() && !password.empty() && mayAttachCredentials(method, url)) {
            std::string credentials;
            credentials.reserve(username.size() + 1 + password.size());
            credentials.append(username).append(":").append(password);
            request.headers.emplace_back("Authorization",
                                         "Basic " + engine::base64Encode(credentials));
        }
        if (headers != nullptr)
            request.headers.insert(request.headers.end(), headers->begin(), headers->end());
        request.body = std::string(body);

        platform::HttpResponse response = currentClient()->send(request);
        if (!response.error.empty()) {
            error = withoutSecret(std::move(response.error), password);
            return {};
        }
        return std::move(response.body);
    } catch (const std::exception& failure) {
        error = withoutSecret(failure.what(), password);
    } catch (...) {
        error = "unknown failure";
    }
    return {};
}

}  // namespace

std::int32_t ApiCall::RequestTimeout() {
    return requestTimeout.load(std::memory_order_relaxed);
}

void ApiCall::RequestTimeout(std::int32_t milliseconds) {
    requestTimeout.store(milliseconds, std::memory_order_relaxed);
}

std::string ApiCall::POST(std::string_view pURL, std::string_view username,
                          std::string_view password, std::string_view pData, const Headers* headers,
                          std::string& error, std::size_t maxAnswerBytes) {
    return send("POST", pURL, username, password, pData, true, headers, error, maxAnswerBytes);
}

std::string ApiCall::PUT(std::string_view pURL, std::string_view username,
                         std::string_view password, std::string_view pData, const Headers* headers,
                         std::string& error, std::size_t maxAnswerBytes) {
    return send("PUT", pURL, username, password, pData, true, headers, error, maxAnswerBytes);
}

// Sends no body, no Content-Type and no extra headers.
std::string ApiCall::GET(std::string_view pURL, std::string_view user, std::string_view password,
                         std::string& error, std::size_t maxAnswerBytes) {
    return send("GET", pURL, user, password, {}, false, nullptr, error, maxAnswerBytes);
}

void ApiCall::ResetPlainHttpWarning() {
    warnedPlainHttp.store(false);
}

// A null client removes the override, and currentClient falls back to the platform default.
// Requests already being sent keep their own client.
void ApiCall::SetHttpClient(std::shared_ptr<platform::HttpClient> client) {
    std::lock_guard lock(clientMutex());
    clientOverride() = std::move(client);
}

}  // namespace melorix
