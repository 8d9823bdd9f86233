#pragma once
// The desktop HTTP(S) client on libcurl: one easy handle per request, so any number of threads
// may send at once.

#include <string>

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

// The URL a request goes to: a user name and password written into it stay only where
// credentialsAllowed() says they may go; elsewhere they are taken out, and the first URL in a
// run that loses them this way writes one warning. Any other URL is returned as it is.
std::string sendableUrl(const std::string& url);

}  // namespace platform
