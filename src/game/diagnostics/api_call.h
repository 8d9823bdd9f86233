#pragma once
// One blocking HTTP request with an optional basic sign-in, for worker threads only. Never
// throws: a failure leaves its message in `error` and an empty result. The sign-in goes only
// over https://, or over http:// to this machine; a plain-HTTP request to another machine is
// sent without it, and the first of those in a run writes one warning.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/http.h"

namespace melorix {

class ApiCall {
  public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    // The request timeout in milliseconds, read at the start of every call (5000 at start-up).
    static std::int32_t RequestTimeout();
    static void RequestTimeout(std::int32_t milliseconds);

    // JSON body (may be empty); `headers` may be null; returns the response body. An answer
    // longer than maxAnswerBytes (0: the HTTP client's default bound) fails the call.
    static std::string POST(std::string_view pURL, std::string_view username,
                            std::string_view password, std::string_view pData,
                            const Headers* headers, std::string& error,
                            std::size_t maxAnswerBytes = 0);
    static std::string PUT(std::string_view pURL, std::string_view username,
                           std::string_view password, std::string_view pData,
                           const Headers* headers, std::string& error,
                           std::size_t maxAnswerBytes = 0);
    static std::string GET(std::string_view pURL, std::string_view user, std::string_view password,
                           std::string& error, std::size_t maxAnswerBytes = 0);

    // The next plain-HTTP request that leaves its sign-in out warns again (tests).
    static void ResetPlainHttpWarning();

    // The client every call goes through; null restores the desktop client.
    static void SetHttpClient(std::shared_ptr<platform::HttpClient> client);
};

}  // namespace melorix
