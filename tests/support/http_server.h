#pragma once
// A real plain-HTTP server on a loopback address for tests: answers every GET, POST and PUT with
// 201 and the body "created", and records what it was sent. Requests for "/stall" are
// accepted and read, and then get no answer until the server goes (a service that hangs).

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/https_server.h"

namespace diagtest {

class HttpServer {
  public:
    explicit HttpServer(std::string host = "127.0.0.1") : host_(std::move(host)) {
        const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                seen_.push_back({request.method, request.path, request.headers, request.body});
            }
            if (request.path == "/stall") {
                std::unique_lock lock(mutex_);
                released_.wait(lock, [this] { return stopping_; });
                return;
            }
            response.status = 201;
            response.set_content("created", "text/plain");
        };
        server_.Get(".*", handle);
        server_.Post(".*", handle);
        server_.Put(".*", handle);
        port_ = detail::serveInBackground(server_, host_, thread_, "test HTTP server");
    }
    ~HttpServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return port_; }
    // http://<host>:<port><path>, or with another spelling of this machine as the host.
    std::string url(const std::string& path = "", const std::string& host = "") const {
        return "http://" + (host.empty() ? host_ : host) + ":" + std::to_string(port_) + path;
    }
    std::vector<SeenRequest> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

  private:
    std::string host_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::vector<SeenRequest> seen_;
};

}  // namespace diagtest
