#include "platform/local/curl_http.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <strings.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/console.h"

namespace platform {
namespace {

// libcurl's process-wide set-up, done once and never undone (workers may still be sending
// while the process exits).
bool curlReady() {
    static const bool ready = [] {
        // The client lives until the process ends, and shipping workers may still be sending
        // then: TLS must not tear itself down in an exit handler under their feet.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }();
    return ready;
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// What the transfer callbacks fill in.
struct Transfer {
    std::string body;
    std::string reason;  // reason phrase of the last status line
    std::size_t maxBytes = 0;
    bool tooLarge = false;  // the answer passed maxBytes and was abandoned
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (bytes > transfer.maxBytes - transfer.body.size()) {
        transfer.tooLarge = true;
        return CURL_WRITEFUNC_ERROR;  // anything but `bytes` aborts the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

std::string tooLargeText(std::size_t maxBytes) {
    return "answer larger than " + std::to_string(maxBytes) + " bytes";
}

// Keeps the reason phrase of the final status line ("HTTP/1.1 500 Internal Server Error").
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        auto& reason = static_cast<Transfer*>(user)->reason;
        reason.clear();
        const auto code = line.find(' ');
        const auto text = code == std::string_view::npos ? code : line.find(' ', code + 1);
        if (text != std::string_view::npos) {
            line.remove_prefix(text + 1);
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.remove_suffix(1);
            reason = line;
        }
    }
    return size * count;
}

struct CurlText {
    char* text = nullptr;
    ~CurlText() { curl_free(text); }
};

// One part of a parsed URL; none when the URL has no such part.
std::optional<std::string> urlPart(CURLU* url, CURLUPart part) {
    CurlText value;
    if (curl_url_get(url, part, &value.text, 0) != CURLUE_OK || value.text == nullptr)
        return std::nullopt;
    return std::string(value.text);
}

// localhost, 127.0.0.0/8 or ::1, as the URL parser gives the host (IPv6 in brackets, IPv4 in
// its dotted form). Any other spelling is not taken for this machine.
bool loopbackHost(std::string host) {
    if (strcasecmp(host.c_str(), "localhost") == 0)
        return true;  // libcurl resolves it to the loopback addresses itself
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        in6_addr v6{};
        return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
    }
    return false;
}

struct UrlFacts {
    bool https = false;
    bool loopback = false;
    bool userInfo = false;  // a user name or password before the host
};

// What the URL parser makes of an absolute http(s) URL; none for anything else.
std::optional<UrlFacts> urlFacts(CURLU* parsed) {
    const auto scheme = urlPart(parsed, CURLUPART_SCHEME);
    const auto host = urlPart(parsed, CURLUPART_HOST);
    if (!scheme || !host)
        return std::nullopt;
    UrlFacts facts;
    facts.https = strcasecmp(scheme->c_str(), "https") == 0;
    if (!facts.https && strcasecmp(scheme->c_str(), "http") != 0)
        return std::nullopt;
    facts.loopback = loopbackHost(*host);
    facts.userInfo = urlPart(parsed, CURLUPART_USER) || urlPart(parsed, CURLUPART_PASSWORD);
    return facts;
}

std::optional<UrlFacts> urlFacts(std::string_view url) {
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed ||
        curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    return urlFacts(parsed.get());
}

// The parser's verdict on a URL: empty when it is an absolute http(s) URL with a host.
std::string urlProblem(const std::string& url) {
    if (url.empty())
        return "Invalid URL: the URL is empty";
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed)
        return "Invalid URL: out of memory";
    if (const CURLUcode code = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0);
        code != CURLUE_OK) {
        return std::string("Invalid URL: ") + curl_url_strerror(code);
    }
    return {};
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    curlReady();
}

HttpResponse CurlHttpClient::send(const HttpRequest& request) {
    HttpResponse response;
    if (!curlReady()) {
        response.error = "HTTP client could not be initialised";
        return response;
    }
    if (std::string problem = urlProblem(request.url); !problem.empty()) {
        response.error = std::move(problem);
        return response;
    }
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) {
        response.error = "HTTP client could not create a request";
        return response;
    }
    CURL* handle = easy.get();
    const std::string url = sendableUrl(request.url);
    const bool loopback = loopbackUrl(url);

    char errorText[CURL_ERROR_SIZE] = {};
    Transfer transfer;
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request to this machine never goes through a proxy: whatever it carries in the clear
    // stays on the machine.
    if (loopback)
        curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: thread-safe
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, request.timeoutMs > 0 ? request.timeoutMs : 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const char* bundle = std::getenv("MELORIX_CA_BUNDLE"); bundle != nullptr && *bundle) {
        // CAINFO replaces the default bundle file; the system store stays trusted through its
        // hashed directory, so the extra file adds to it.
        char* systemDirectory = nullptr;
        if (curl_easy_getinfo(handle, CURLINFO_CAPATH, &systemDirectory) == CURLE_OK &&
            systemDirectory != nullptr) {
            curl_easy_setopt(handle, CURLOPT_CAPATH, systemDirectory);
        }
        curl_easy_setopt(handle, CURLOPT_CAINFO, bundle);
    }
    const std::size_t maxBytes =
        request.maxBodyBytes != 0 ? request.maxBodyBytes : HttpRequest::kDefaultMaxBodyBytes;
    transfer.maxBytes = maxBytes;
    // Refuses an answer whose announced length is over the limit before it is read; one of
    // unknown length is stopped by onBody.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);

    if (request.method == "GET") {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    } else {
        if (request.method == "POST") {
            curl_easy_setopt(handle, CURLOPT_POST, 1L);
        } else {
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    }

    std::unique_ptr<curl_slist, ListDeleter> headers;
    for (const auto& [name, value] : request.headers) {
        const std::string line = name + ": " + value;
        curl_slist* longer = curl_slist_append(headers.get(), line.c_str());
        if (longer == nullptr) {
            response.error = "HTTP client ran out of memory";
            return response;
        }
        (void)headers.release();
        headers.reset(longer);
    }
    // Without this libcurl waits for "100 Continue" before sending a larger body.
    if (curl_slist* longer = curl_slist_append(headers.get(), "Expect:")) {
        (void)headers.release();
        headers.reset(longer);
    }
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        response.error = tooLargeText(maxBytes);
        return response;
    }
    response.body = std::move(transfer.body);
    if (code != CURLE_OK) {
        response.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
        return response;
    }
    if (status < 200 || status > 299) {
        response.error = "HTTP " + std::to_string(status);
        if (!transfer.reason.empty())
            response.error += " " + transfer.reason;
    }
    return response;
}

std::string sendableUrl(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return url;
    const auto facts = urlFacts(parsed.get());
    if (!facts || !facts->userInfo || facts->https || facts->loopback)
        return url;
    curl_url_set(parsed.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(parsed.get(), CURLUPART_PASSWORD, nullptr, 0);
    const auto bare = urlPart(parsed.get(), CURLUPART_URL);
    if (!bare)
        return {};  // never the URL with its password: the request fails instead
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true))
        engine::console::warning("http: " + shownUrl(*bare) +
                                 " is plain HTTP to another machine; the user name and password "
                                 "in the URL are not sent");
    return *bare;
}

bool credentialsAllowed(std::string_view url) {
    const auto facts = urlFacts(url);
    return facts && (facts->https || facts->loopback);
}

bool loopbackUrl(std::string_view url) {
    const auto facts = urlFacts(url);
    return facts && facts->loopback;
}

std::shared_ptr<HttpClient> defaultHttpClient() {
    // Never destroyed: a shipping worker may still be sending while the process exits.
    static const auto* client = new std::shared_ptr<HttpClient>(std::make_shared<CurlHttpClient>());
    return *client;
}

}  // namespace platform
