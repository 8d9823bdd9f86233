// The program's side of the HTTP client: loads the curl module at the first request (or the
// first URL check before one) and goes through it from then on. Without the module every
// request fails with the reason, which is also logged once, and no URL may carry credentials;
// nothing waits or crashes.

#include <memory>
#include <mutex>
#include <string>

#include "engine/console.h"
#include "engine/modules.h"
#include "platform/http_module.h"

namespace platform {
namespace {

struct Loaded {
    const HttpModule* module = nullptr;
    std::string error;  // why there is none
};

const Loaded& httpModule() {
    static const Loaded loaded = [] {
        Loaded result;
        std::string why;
        if (void* entry = engine::moduleEntry(kHttpModuleFile, kHttpModuleEntry, why))
            result.module = reinterpret_cast<decltype(&melorix_http_module)>(entry)();
        if (result.module == nullptr) {
            result.error = "no HTTP client: " + why;
            engine::console::error("http: " + result.error);
        }
        return result;
    }();
    return loaded;
}

class LazyHttpClient : public HttpClient {
  public:
    HttpResponse send(const HttpRequest& request) override {
        std::call_once(made_, [this] {
            if (const HttpModule* module = httpModule().module)
                client_.reset(module->newClient());
        });
        if (!client_)
            return {0, {}, httpModule().error};
        return client_->send(request);
    }

  private:
    std::once_flag made_;
    std::unique_ptr<HttpClient> client_;  // set once, under made_
};

}  // namespace

bool credentialsAllowed(std::string_view url) {
    const HttpModule* module = httpModule().module;
    return module != nullptr && module->credentialsAllowed(url);
}

bool loopbackUrl(std::string_view url) {
    const HttpModule* module = httpModule().module;
    return module != nullptr && module->loopbackUrl(url);
}

std::shared_ptr<HttpClient> defaultHttpClient() {
    // Never destroyed: a shipping worker may still be sending while the process exits.
    static const auto* client = new std::shared_ptr<HttpClient>(std::make_shared<LazyHttpClient>());
    return *client;
}

}  // namespace platform
