#pragma once
// The desktop HTTP(S) client on libcurl: one easy handle per request, so any number of threads
// may send at once.

#include "platform/http.h"

namespace platform {

// TLS checks the peer and its host name against the system's certificate store; when the
// setting MELORIX_CA_BUNDLE names a PEM file, its certificates are trusted as well (the system
// store stays in use through its hashed directory). Only http:// and https:// URLs are sent;
// redirects are not followed.
class CurlHttpClient : public HttpClient {
  public:
    CurlHttpClient();
    HttpResponse send(const HttpRequest& request) override;
};

}  // namespace platform
