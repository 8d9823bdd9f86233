// The entry of the HTTP client's module.

#include "platform/http_module.h"
#include "platform/local/curl_http.h"

// The function table is a static, so the returned pointer stays valid; each newClient call hands
// over a new client.
extern "C" const platform::HttpModule* melorix_http_module() {
    static const platform::HttpModule module{
        [] { return static_cast<platform::HttpClient*>(new platform::CurlHttpClient()); },
        &platform::credentialsAllowed, &platform::loopbackUrl};
    return &module;
}
