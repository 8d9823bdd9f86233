// Where the blocking HTTP helper attaches a basic sign-in, seen through a recording client: no
// request here leaves the process.

#include "game/diagnostics/api_call.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diagnostics_fixture.h"
#include "engine/console.h"
#include "game/diagnostics/elkapi.h"

namespace {

using engine::Channel;
using engine::ConsoleCapture;
using melorix::ApiCall;
using melorix::ELKAPI;
using melorix::ELKData;

bool signedIn(const platform::HttpRequest& request) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [](const auto& header) { return header.first == "Authorization"; });
}

class ApiCallSignIn : public ::testing::Test {
  protected:
    void SetUp() override { ApiCall::ResetPlainHttpWarning(); }
    void TearDown() override { ApiCall::ResetPlainHttpWarning(); }

    diagtest::RecordedShipping shipping;
};

TEST_F(ApiCallSignIn, GoesOverTlsOrToThisMachineOnly) {
    struct Case {
        const char* url;
        bool signIn;
    };
    const Case cases[] = {
        {"https://logs.example.com:9243/app.logs-2027-01-02/logs", true},
        {"http://127.0.0.1:9200/app.logs-2027-01-02/logs", true},
        {"http://localhost:9200/app.logs-2027-01-02/logs", true},
        {"http://[::1]:9200/app.logs-2027-01-02/logs", true},
        {"http://logs.example.com:9200/app.logs-2027-01-02/logs", false},
        {"http://10.1.2.3:9200/app.logs-2027-01-02/logs", false},
        {"http://127.0.0.1.example.com/app.logs-2027-01-02/logs", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        shipping.client->clear();
        std::string error;
        ApiCall::POST(c.url, "shipper", "pa55", "{}", nullptr, error);
        ApiCall::PUT(c.url, "shipper", "pa55", "{}", nullptr, error);
        ApiCall::GET(c.url, "shipper", "pa55", error);
        const auto requests = shipping.client->requests();
        ASSERT_EQ(requests.size(), 3u);
        for (const auto& request : requests) {
            EXPECT_EQ(signedIn(request), c.signIn) << request.method;
            EXPECT_EQ(request.url, c.url) << request.method;  // still sent, to the same place
        }
    }
}

// Shipping to a plain-HTTP index on another machine: every record is still posted, none with
// the sign-in, and the run gets one warning however many records and shipments there are.
TEST_F(ApiCallSignIn, APlainHttpIndexElsewhereGetsNoSignInAndOneWarningPerRun) {
    ConsoleCapture console;
    diagtest::RemoteSettings remote({{"ELK_URL", "http://logs.example.com:9200"},
                                     {"ELK_User", "shipper"},
                                     {"ELK_Pwd", "pa55-secret"}});
    for (int shipment = 0; shipment < 3; ++shipment) {
        std::vector<ELKData> records(2);
        for (ELKData& record : records)
            record.Message = "m" + std::to_string(shipment);
        ELKAPI(std::move(records)).SendAsync();
    }
    shipping.settle();

    const auto requests = shipping.client->requests();
    ASSERT_EQ(requests.size(), 6u);
    for (const auto& request : requests) {
        EXPECT_FALSE(signedIn(request));
        EXPECT_EQ(request.url.rfind("http://logs.example.com:9200/app.logs-", 0), 0u);
    }
    const auto warnings = console.texts(Channel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(
        warnings[0].rfind("kelvo-script: ApiCall.POST http://logs.example.com:9200/app.logs-", 0),
        0u)
        << warnings[0];
    EXPECT_NE(warnings[0].find(" is plain HTTP to another machine; sending without the user "
                               "name and password (use https://)"),
              std::string::npos)
        << warnings[0];
    const auto plain = console.texts(Channel::Plain);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "kelvo-script: POST ELK log "), 6);
    for (const auto& line : console.lines())
        EXPECT_EQ(line.text.find("pa55-secret"), std::string::npos) << line.text;
}

TEST_F(ApiCallSignIn, NoWarningWithoutCredentialsOrWithoutAUrl) {
    ConsoleCapture console;
    std::string error;
    ApiCall::POST("http://logs.example.com:9200/x", "", "", "{}", nullptr, error);
    ApiCall::POST("http://logs.example.com:9200/x", "shipper", "", "{}", nullptr, error);
    // No log index configured: the request fails on its URL, which says enough.
    ApiCall::POST("/app.logs-2027-01-02/logs", "shipper", "pa55", "{}", nullptr, error);
    EXPECT_TRUE(console.texts(Channel::Warning).empty());
    for (const auto& request : shipping.client->requests())
        EXPECT_FALSE(signedIn(request));
}

}  // namespace
