// The connectivity probe against real local servers: one that answers, one that is down and
// one that never answers.

#include "game/services/network_status.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "platform/services.h"
#include "platform/web_request.h"
#include "support/patience.h"

namespace {

using melorix::NetworkStatus;
using platform::WebRequestSettings;

// A socket bound to a free port of 127.0.0.1; listening or not, it never accepts.
class RawSocket {
  public:
    explicit RawSocket(bool listening) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            (listening && ::listen(fd_, 16) != 0))
            throw std::runtime_error("test socket");
        port_ = ntohs(address.sin_port);
    }
    ~RawSocket() { close(); }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    // For a listening socket: waits for a client (patiently), takes its connection and hangs up
    // at once, which ends the client's request with an error; false if no client came.
    bool acceptAndHangUp() const {
        pollfd pending{fd_, POLLIN, 0};
        if (::poll(&pending, 1, static_cast<int>(testsupport::kPatience.count())) != 1)
            return false;
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0)
            return false;
        ::close(client);
        return true;
    }

  private:
    int fd_;
    int port_ = 0;
};

// A plain HTTP server on 127.0.0.1 that answers "/" with a small page.
class PageServer {
  public:
    PageServer() {
        server_.Get("/", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.set_content("<html>hello</html>", "text/html");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The socket listens once bound: requests made before the loop runs wait for it.
    }
    ~PageServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    std::atomic<int> requests{0};

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Where the probe's answers land: how often, with what, on which thread.
struct Answers {
    std::vector<bool> values;
    bool offMainThread = false;
    std::function<void(bool)> handler() {
        return [this, main = std::this_thread::get_id()](bool online) {
            values.push_back(online);
            offMainThread = offMainThread || std::this_thread::get_id() != main;
        };
    }
};

class NetworkStatusThreadTest : public ::testing::Test {
  protected:
    // Binds the probe's settings with this address and timeout (by default one that only a
    // hang reaches: a local server that answers is online however slowly it answers).
    void probe(const std::string& url,
               std::chrono::milliseconds timeout = testsupport::kRequestPatience) {
        settings.probeUrl = url;
        settings.timeout = timeout;
    }
    engine::Component& runner() { return game.create("runner").add<engine::Component>(); }
    // Runs frames until every answer list has one entry (or patience runs out), then a few more
    // to show that nothing else arrives.
    void runUntilAnswered(const std::vector<const Answers*>& answers) {
        const auto giveUp = std::chrono::steady_clock::now() + testsupport::kPatience;
        auto all = [&] {
            for (const Answers* a : answers)
                if (a->values.empty())
                    return false;
            return true;
        };
        while (!all() && std::chrono::steady_clock::now() < giveUp) {
            game.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 5; ++i)
            game.step();
    }

    engine::Engine game;
    WebRequestSettings settings;
    platform::ScopedServices bound{[this] {
        platform::Services s;
        s.engine = &game;
        s.web = &settings;
        return s;
    }()};
};

TEST(WebRequestSettingsTest, TheDefaultsAreTenSecondsAndAPlainHttpRoot) {
    const WebRequestSettings defaults;
    EXPECT_EQ(defaults.timeout, std::chrono::seconds(10));
    EXPECT_EQ(defaults.probeUrl.rfind("http://", 0), 0u) << defaults.probeUrl;
    EXPECT_EQ(defaults.probeUrl.back(), '/') << defaults.probeUrl;
    EXPECT_EQ(defaults.probeUrl.find('?'), std::string::npos);
    EXPECT_EQ(platform::probeUrlSetting(std::string("http://probe.test/")), "http://probe.test/");
}

TEST_F(NetworkStatusThreadTest, AnAnsweringServerMeansOnline) {
    PageServer server;
    probe(server.url());
    Answers answers;
    runner().startRoutine(NetworkStatus::CheckInternetConnection(answers.handler()));
    runUntilAnswered({&answers});
    EXPECT_EQ(answers.values, std::vector<bool>{true});
    EXPECT_FALSE(answers.offMainThread);
    EXPECT_EQ(server.requests, 1);
}

TEST_F(NetworkStatusThreadTest, NoAnswerMeansOfflineOnce) {
    struct Case {
        const char* label;
        bool listening;  // a port that is down refuses; a listener that never accepts is silent
    };
    for (const Case c : {Case{"server down", false}, Case{"server silent", true}}) {
        SCOPED_TRACE(c.label);
        RawSocket socket(c.listening);
        // The silent server is bounded by the request's timeout alone.
        probe(socket.url(), std::chrono::milliseconds(1000));
        Answers answers;
        runner().startRoutine(NetworkStatus::CheckInternetConnection(answers.handler()));
        runUntilAnswered({&answers});
        EXPECT_EQ(answers.values, std::vector<bool>{false});
        EXPECT_FALSE(answers.offMainThread);
    }
}

TEST_F(NetworkStatusThreadTest, TwoProbesInOneFrameAreIndependent) {
    PageServer server;
    RawSocket down(false);
    Answers online;
    Answers offline;
    probe(server.url());
    runner().startRoutine(NetworkStatus::CheckInternetConnection(online.handler()));
    probe(down.url());
    runner().startRoutine(NetworkStatus::CheckInternetConnection(offline.handler()));
    runUntilAnswered({&online, &offline});
    EXPECT_EQ(online.values, std::vector<bool>{true});
    EXPECT_EQ(offline.values, std::vector<bool>{false});
    EXPECT_EQ(server.requests, 1);
}

TEST_F(NetworkStatusThreadTest, TheHandlerDiesWithTheComponentThatRunsIt) {
    RawSocket silent(true);
    // The request cannot end by itself while the component lives: only the hang-up below ends
    // it (a short timeout could run out first on a loaded machine, and then the answer would
    // come in the frame of the destruction, while the routine still runs).
    probe(silent.url());
    Answers answers;
    engine::Component& component = runner();
    component.startRoutine(NetworkStatus::CheckInternetConnection(answers.handler()));
    game.step();
    component.object().destroy();
    game.step();  // the component and its routine go at the end of this frame
    ASSERT_TRUE(silent.acceptAndHangUp());
    // Frames run on for the late answer, which reaches nobody.
    for (int i = 0; i < 200; ++i) {
        game.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(answers.values.empty());
}

}  // namespace
