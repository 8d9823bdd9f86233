// Plain HTTP to this machine against a real local server: the sign-in goes along, with no
// warning, and no proxy stands between. (Plain HTTP to another machine is covered without
// traffic in api_call_test and http_credentials_test.)

#include "game/diagnostics/api_call.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "diagnostics_fixture.h"
#include "engine/console.h"
#include "game/diagnostics/kelvo_logger.h"
#include "support/http_server.h"
#include "support/patience.h"

namespace {

using engine::Channel;
using engine::ConsoleCapture;
using melorix::ApiCall;
using melorix::KelvoLogger;

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class LoopbackHttp : public ::testing::Test {
  protected:
    void SetUp() override {
        ApiCall::SetHttpClient(nullptr);
        ApiCall::RequestTimeout(5000);
        ApiCall::ResetPlainHttpWarning();
    }
    void TearDown() override { ApiCall::RequestTimeout(5000); }

    diagtest::HttpServer server;
};

TEST_F(LoopbackHttp, TheSignInGoesAlongWithoutAWarning) {
    ConsoleCapture console;
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        std::string error = "stale";
        EXPECT_EQ(
            ApiCall::POST(server.url("/auth", host), "elastic", "changeme", "{}", nullptr, error),
            "created");
        EXPECT_EQ(error, "");
        EXPECT_EQ(server.seen().back().header("Authorization"), "Basic ZWxhc3RpYzpjaGFuZ2VtZQ==");
    }
    EXPECT_TRUE(console.texts(Channel::Warning).empty());
}

TEST_F(LoopbackHttp, AUserAndPasswordInTheUrlAreSent) {
    std::string error;
    const std::string url =
        "http://elastic:changeme@127.0.0.1:" + std::to_string(server.port()) + "/auth";
    EXPECT_EQ(ApiCall::GET(url, "", "", error), "created");
    EXPECT_EQ(error, "");
    EXPECT_EQ(server.seen().back().header("Authorization"), "Basic ZWxhc3RpYzpjaGFuZ2VtZQ==");
}

// A proxy setting would carry the request, sign-in and all, through another host: requests to
// this machine never use one. The proxy named here is a closed port, so using it would fail.
TEST_F(LoopbackHttp, NoProxyStandsBetween) {
    ScopedEnv proxy("http_proxy", "http://127.0.0.1:9");
    ScopedEnv noProxy("no_proxy", "");
    std::string error;
    EXPECT_EQ(ApiCall::POST(server.url("/auth"), "elastic", "changeme", "{}", nullptr, error),
              "created");
    EXPECT_EQ(error, "");
    EXPECT_EQ(server.seen().size(), 1u);
}

TEST_F(LoopbackHttp, LogRecordsReachALoopbackIndexSignedIn) {
    ConsoleCapture console;
    diagtest::RemoteSettings remote(
        {{"ELK_URL", server.url()}, {"ELK_User", "logger"}, {"ELK_Pwd", "hunter2-secret"}});
    KelvoLogger::ClearBuffer();
    KelvoLogger::ErrorLog("shipped over loopback");
    ASSERT_TRUE(KelvoLogger::WaitForShipments(testsupport::kPatience));

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path.rfind("/app.logs-", 0), 0u) << seen[0].path;
    EXPECT_EQ(seen[0].header("Authorization"), "Basic bG9nZ2VyOmh1bnRlcjItc2VjcmV0");
    EXPECT_EQ(nlohmann::json::parse(seen[0].body).at("Message"),
              "kelvo-script:  shipped over loopback");
    EXPECT_TRUE(console.contains("kelvo-script: POST ELK log "));
    EXPECT_TRUE(console.texts(Channel::Warning).empty());
    KelvoLogger::ClearBuffer();
}

}  // namespace
