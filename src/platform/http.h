#pragma once
// One blocking HTTP(S) request with a timeout; safe to call from several threads at once.
// TLS uses the system's certificate store with the host name checked; the setting
// MELORIX_CA_BUNDLE adds a CA file (a private log index, a test server).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
    std::string body;
    long timeoutMs = 5000;
    // The most body bytes taken from the answer; a longer answer is abandoned with an error
    // and no body. 0 takes kDefaultMaxBodyBytes: no answer is read without a bound.
    std::size_t maxBodyBytes = 0;

    static constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{16} << 20;
};

struct HttpResponse {
    long status = 0;  // HTTP status, 0 when no answer came
    std::string body;
    std::string error;  // empty on success (a 2xx answer); else what went wrong
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual HttpResponse send(const HttpRequest& request) = 0;
};

// The desktop client (libcurl), shared by every caller.
std::shared_ptr<HttpClient> defaultHttpClient();

// Whether a request to `url` may carry a user name and password: over TLS (https://), or over
// plain http:// to this machine (localhost, 127.0.0.0/8, ::1), where they cross no network.
// The host is the one the desktop client would connect to; a text that is not an http(s) URL
// may carry none.
bool credentialsAllowed(std::string_view url);
// Whether `url` names this machine: localhost, 127.0.0.0/8 or ::1.
bool loopbackUrl(std::string_view url);

// A URL as a printout may show it: without the user name and password before the host.
std::string urlWithoutUserInfo(std::string_view url);
// A URL as a log line may show it: without the user name and password, the query and the
// fragment, which can all carry credentials.
std::string shownUrl(std::string_view url);

}  // namespace platform
