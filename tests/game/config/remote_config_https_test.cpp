// The remote configuration with an https:// source: a real local HTTPS server (test CA trusted
// through MELORIX_CA_BUNDLE) answering with the configuration, with a 500, and an untrusted
// certificate; the HTTP client's body limit.

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/console.h"
#include "game/config/savings.h"
#include "platform/local/curl_http.h"
#include "platform/local/local_remote_config.h"
#include "savings_fixture.h"
#include "support/https_server.h"

namespace {

using configtest::MainQueue;
using configtest::SavingsTest;
using engine::ConsoleCapture;
using melorix::Savings;
using nlohmann::json;
using platform::ConfigRequestStatus;

constexpr const char* kPassword = "Pw-Heron-8823-Quince";

json served() {
    return {{"ADS_Integration", "AdMob"},
            {"ELK_RequestTimeout", 1500},
            {"ELK_URL", "http://127.0.0.1:1"},
            {"ELK_Pwd", kPassword},
            {"Placement_Name_Banner_3", "banner-rock"}};
}

class RemoteConfigHttpsTest : public SavingsTest {
  protected:
    void SetUp() override {
        SavingsTest::SetUp();
        std::filesystem::create_directories(temp_.path() / "tls");
        certificates_ = std::make_unique<diagtest::TestCertificates>(temp_.path() / "tls");
        server_ = std::make_unique<httplib::SSLServer>(certificates_->cert.c_str(),
                                                       certificates_->key.c_str());
        server_->Get("/config.json", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(served().dump(), "application/json");
        });
        server_->Get("/broken", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content(std::string("oops ") + kPassword, "text/plain");
        });
        server_->Get("/bytes", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(100, 'b'), "application/octet-stream");
        });
        server_->Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/octet-stream",
                                                  [](std::size_t offset, httplib::DataSink& sink) {
                                                      if (offset < 100) {
                                                          const std::string half(50, 'c');
                                                          sink.write(half.data(), half.size());
                                                      } else {
                                                          sink.done();
                                                      }
                                                      return true;
                                                  });
        });
        server_->Get("/huge", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string((8u << 20) + 1, ' '), "application/json");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        setenv("MELORIX_CA_BUNDLE", certificates_->ca.c_str(), 1);
    }
    void TearDown() override {
        Savings::Unbind();
        service_.reset();
        queue_.pump();
        unsetenv("MELORIX_CA_BUNDLE");
        if (server_)
            server_->stop();
        if (thread_.joinable())
            thread_.join();
        SavingsTest::TearDown();
    }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    void use(const std::string& source) {
        Savings::Unbind();
        service_.reset();
        platform::LocalRemoteConfigOptions options;
        options.source = source;
        options.defaultFile = platform::bundledRemoteConfigFile();
        options.timeoutMs = testsupport::kRequestPatience.count();
        service_ = std::make_unique<platform::LocalRemoteConfig>(options, queue_.poster());
        bind(service_.get());
        Savings::RemoteConfigLoadedCompleted().subscribe(
            this, [this](ConfigRequestStatus status) { events_.push_back(status); });
    }
    void loadAndWait() {
        const std::size_t before = events_.size();
        Savings::LoadConfigFromRemote();
        queue_.pumpUntil([&] { return events_.size() > before; });
    }

    std::unique_ptr<diagtest::TestCertificates> certificates_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    MainQueue queue_;
    std::unique_ptr<platform::LocalRemoteConfig> service_;
    std::vector<ConfigRequestStatus> events_;
};

TEST_F(RemoteConfigHttpsTest, AnsweringUrlGivesRemoteSuccess) {
    use(url("/config.json"));
    ConsoleCapture console;
    loadAndWait();
    EXPECT_EQ(events_.back(), ConfigRequestStatus::Success);
    EXPECT_TRUE(console.contains("New settings loaded this session; update values accordingly."));
    EXPECT_EQ(Savings::ADS_Integration(), "AdMob");
    EXPECT_EQ(Savings::ELK_RequestTimeout(), 1500);
    EXPECT_EQ(Savings::GetBannerPlacement(3), "banner-rock");
    EXPECT_EQ(Savings::ElasticPwd(), kPassword);
    EXPECT_EQ(Savings::RemoteConfiguration(), served().dump());
    EXPECT_FALSE(console.contains(kPassword));
}

TEST_F(RemoteConfigHttpsTest, ServerErrorFailsWithoutQuotingTheBody) {
    use(url("/broken"));
    ConsoleCapture console;
    loadAndWait();
    EXPECT_EQ(events_.back(), ConfigRequestStatus::Failed);
    EXPECT_TRUE(console.contains("HTTP 500"));
    EXPECT_FALSE(console.contains(kPassword));
    EXPECT_EQ(Savings::ADS_Integration(), "");
}

TEST_F(RemoteConfigHttpsTest, TheHttpClientAbandonsAnAnswerOverItsLimit) {
    struct Case {
        const char* path;  // one answer with its length announced, one in chunks
        std::size_t limit;
        bool whole;  // the body came; else the transfer was abandoned
    };
    const Case cases[] = {
        {"/bytes", 0, true},     {"/bytes", 100, true},   {"/bytes", 99, false},
        {"/bytes", 1, false},    {"/chunked", 0, true},   {"/chunked", 100, true},
        {"/chunked", 99, false}, {"/chunked", 50, false},
    };
    platform::CurlHttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.limit));
        platform::HttpRequest request;
        request.url = url(c.path);
        request.maxBodyBytes = c.limit;
        const platform::HttpResponse response = client.send(request);
        if (c.whole) {
            EXPECT_EQ(response.error, "");
            EXPECT_EQ(response.body.size(), 100u);
        } else {
            EXPECT_EQ(response.error, "answer larger than " + std::to_string(c.limit) + " bytes");
            EXPECT_EQ(response.body, "");
        }
    }
}

TEST_F(RemoteConfigHttpsTest, AnAnswerOverEightMebibytesFails) {
    use(url("/huge"));
    ConsoleCapture console;
    loadAndWait();
    EXPECT_EQ(events_.back(), ConfigRequestStatus::Failed);
    EXPECT_EQ(console.texts(engine::Channel::Warning),
              (std::vector<std::string>{"remote-config: " + url("/huge") +
                                        " did not answer: answer larger than 8388608 bytes"}));
    EXPECT_FALSE(Savings::HasRemoteConfig());
}

TEST_F(RemoteConfigHttpsTest, UntrustedCertificateFails) {
    unsetenv("MELORIX_CA_BUNDLE");
    use(url("/config.json"));
    loadAndWait();
    EXPECT_EQ(events_.back(), ConfigRequestStatus::Failed);
    EXPECT_FALSE(Savings::HasRemoteConfig());
}

}  // namespace
