#pragma once
// The desktop HTTP client (libcurl, and the TLS libraries behind it) as a shared module,
// melorix-http.so, loaded at the first request: a run that sends nothing never loads curl or
// starts TLS. The program's defaultHttpClient() is a stand-in that loads the module when it is
// first asked to send, and so are credentialsAllowed() and loopbackUrl(), which read a URL with
// curl's own parser (the one that sends it) and are asked just before a request.

#include "platform/http.h"

namespace platform {

inline constexpr const char* kHttpModuleFile = "melorix-http.so";
inline constexpr const char* kHttpModuleEntry = "melorix_http_module";

struct HttpModule {
    HttpClient* (*newClient)();  // owned by the caller
    bool (*credentialsAllowed)(std::string_view url);
    bool (*loopbackUrl)(std::string_view url);
};

}  // namespace platform

// The module's one entry: its functions.
extern "C" const platform::HttpModule* melorix_http_module();
