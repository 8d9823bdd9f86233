#pragma once
// A real HTTPS server on 127.0.0.1 for tests, with a certificate made on the spot: a
// self-signed test CA and a server certificate for 127.0.0.1 and localhost signed by it.

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include "support/patience.h"

namespace diagtest {

namespace detail {

// Lets a unique_ptr own an OpenSSL key, so it is freed even when a later check throws.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Turns a failed OpenSSL or file step into an exception, so a test stops at the step that broke
// instead of at a puzzling handshake error later.
inline void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

// Builds one extension from its text form and appends it. The certificate takes a copy, so the
// extension made here has to be freed here.
inline void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    // The context is an uninitialised local; this clears its configuration database, which the
    // next call does not set.
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "extension");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// Makes and signs one certificate. A null issuer means self-signed, and then issuerKey must be the
// private half of the certificate's own key. The keys stay with the caller; the certificate is
// handed over.
inline Cert makeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                     long serial, bool authority) {
    Cert cert(X509_new());
    check(cert != nullptr, "new");
    // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Validity starts an hour in the past, so a slightly differing clock does not reject a
    // brand-new certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate names itself as issuer, which works only because its subject was
    // filled in just above.
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (authority) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        // Clients match the address they connect to against this list; an address needs an IP
        // entry, as a DNS entry does not cover it.
        addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    // The identifier is a hash of the public key, so the key has to be set before this.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    // Signing comes last because the signature covers every field and extension above. The call
    // returns the signature's size, or 0 on failure.
    check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "sign");
    return cert;
}

// Opens the file, lets the callback write one PEM object and expects OpenSSL's 1 for success. The
// file is closed before the result is checked, so a throw does not leak the handle.
template <typename Write>
void writePem(const std::filesystem::path& file, Write write) {
    std::FILE* out = std::fopen(file.c_str(), "w");
    check(out != nullptr, "open");
    const bool ok = write(out) == 1;
    std::fclose(out);
    check(ok, "write");
}

// Binds `server` to a free port of `host`, serves on `thread` and returns once it takes
// requests: the port.
template <class Server>
int serveInBackground(Server& server, const std::string& host, std::thread& thread,
                      const char* what) {
    const int port = server.bind_to_any_port(host);
    if (port <= 0)
        throw std::runtime_error(std::string(what) + ": no port");
    thread = std::thread([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

}  // namespace detail

// ca.pem, server.pem and server.key in `folder`.
struct TestCertificates {
    std::filesystem::path ca;
    std::filesystem::path cert;
    std::filesystem::path key;

    // The folder must exist already, since opening a file does not create it. The CA signs itself
    // (serial 1), then signs the server's certificate (serial 2). The CA's private key is not
    // written out and is freed when the constructor ends.
    explicit TestCertificates(const std::filesystem::path& folder)
        : ca(folder / "ca.pem"), cert(folder / "server.pem"), key(folder / "server.key") {
        detail::Key caKey(EVP_EC_gen("P-256"));
        detail::Key serverKey(EVP_EC_gen("P-256"));
        detail::check(caKey && serverKey, "key");
        const auto authority =
            detail::makeCert(caKey.get(), "Melorix Test CA", nullptr, caKey.get(), 1, true);
        const auto server =
            detail::makeCert(serverKey.get(), "127.0.0.1", authority.get(), caKey.get(), 2, false);
        detail::writePem(ca, [&](std::FILE* out) { return PEM_write_X509(out, authority.get()); });
        detail::writePem(cert, [&](std::FILE* out) { return PEM_write_X509(out, server.get()); });
        // No cipher and no passphrase are given, so the key is stored unencrypted and the server
        // can load it without a prompt.
        detail::writePem(key, [&](std::FILE* out) {
            return PEM_write_PrivateKey(out, serverKey.get(), nullptr, nullptr, 0, nullptr,
                                        nullptr);
        });
    }
};

// What the server saw of one request.
struct SeenRequest {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;

    // An absent header and an empty one both give an empty string; has() tells them apart.
    std::string header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
    bool has(const std::string& name) const { return headers.count(name) > 0; }
};

// Listens on `host` (a loopback address). Answers every path: "/fail" with 500, "/slow" only once
// the test ends, paths under "/endless" with a body that never ends (in chunks, no length
// announced) and under "/vast" with one that announces 1 GiB, both sent until the client goes
// away; anything else with 201 and the body "created". Records every request it answers.
class HttpsServer {
  public:
    explicit HttpsServer(const TestCertificates& certificates, std::string host = "127.0.0.1")
        : host_(std::move(host)), server_(certificates.cert.c_str(), certificates.key.c_str()) {
        if (!server_.is_valid())
            throw std::runtime_error("test HTTPS server: bad certificate");
        // A client that hangs up on an endless answer must not end the test with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                seen_.push_back({request.method, request.path, request.headers, request.body});
            }
            if (request.path == "/fail") {
                response.status = 500;
                response.set_content("broken", "text/plain");
            } else if (request.path == "/slow") {
                std::unique_lock lock(mutex_);
                released_.wait_for(lock, std::chrono::seconds(5), [this] { return stopping_; });
                response.set_content("late", "text/plain");
            } else if (request.path.starts_with("/endless")) {
                response.set_chunked_content_provider(
                    "text/plain",
                    [this](std::size_t, httplib::DataSink& sink) { return stream(sink); },
                    [this](bool) { streamEnded(); });
            } else if (request.path.starts_with("/vast")) {
                response.set_content_provider(
                    std::size_t{1} << 30, "text/plain",
                    [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                        return stream(sink);
                    },
                    [this](bool) { streamEnded(); });
            } else {
                response.status = 201;
                response.set_content("created", "text/plain");
            }
        };
        server_.Get(".*", handle);
        server_.Post(".*", handle);
        server_.Put(".*", handle);
        port_ = detail::serveInBackground(server_, host_, thread_, "test HTTPS server");
    }

    // The order matters: the flag is set under the lock so that a waiting handler cannot miss it,
    // the handlers are woken, the server is stopped, and only then is the thread joined.
    // Destroying a thread that is still joinable would terminate the program.
    ~HttpsServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }

    // The handlers and the thread hold this object's address, so it must not be copied.
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    std::string url(const std::string& path = "") const {
        return "https://" + host_ + ":" + std::to_string(port_) + path;
    }
    // Returns a copy, so the caller can read it while further requests come in.
    std::vector<SeenRequest> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    // Waits until `count` endless answers have stopped (their client went away); then gives
    // how many body bytes all of them sent.
    std::optional<std::size_t> bytesStreamedOnceEnded(std::size_t count) {
        // The count covers the server's whole life, so a number already reached returns at once.
        // Running out of patience gives nullopt rather than a partial sum.
        std::unique_lock lock(mutex_);
        if (!released_.wait_for(lock, testsupport::kPatience,
                                [&] { return streamsEnded_ >= count; }))
            return std::nullopt;
        return bytesStreamed_;
    }

  private:
    // One more piece of an endless answer; false once the client is gone or the test ends.
    bool stream(httplib::DataSink& sink) {
        static const std::string piece(16 * 1024, 'x');
        {
            // The lock is dropped before the write, which can block on a slow client and would
            // otherwise hold up every other handler and the test.
            std::lock_guard lock(mutex_);
            if (stopping_)
                return false;
        }
        if (!sink.write(piece.data(), piece.size()))
            return false;
        // Bytes count only once the write has succeeded: three accepted pieces make 3 * 16384 =
        // 49152.
        std::lock_guard lock(mutex_);
        bytesStreamed_ += piece.size();
        return true;
    }
    void streamEnded() {
        {
            std::lock_guard lock(mutex_);
            ++streamsEnded_;
        }
        released_.notify_all();
    }

    std::string host_;
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    // Shared by "/slow" handlers waiting for the stop and tests waiting for streams to end, so it
    // is signalled with notify_all and each waiter checks its own condition.
    std::condition_variable released_;
    bool stopping_ = false;
    std::vector<SeenRequest> seen_;
    std::size_t bytesStreamed_ = 0;
    std::size_t streamsEnded_ = 0;
};

}  // namespace diagtest
