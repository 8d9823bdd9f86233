// Blocking HTTP calls and log shipping against a real local HTTPS server whose certificate
// comes from a test CA: sign-in header, methods, failures, timeouts and certificate trust.

#include "game/diagnostics/api_call.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "diagnostics_fixture.h"
#include "engine/console.h"
#include "game/diagnostics/elkapi.h"
#include "game/diagnostics/kelvo_logger.h"
#include "support/https_server.h"
#include "support/patience.h"
#include "support/temp_dir.h"

namespace {

using engine::Channel;
using engine::ConsoleCapture;
using melorix::ApiCall;
using melorix::KelvoLogger;

// The server and its CA, trusted through MELORIX_CA_BUNDLE unless a test says otherwise.
class HttpsTest : public ::testing::Test {
  protected:
    HttpsTest() : certificates(folder.path()), server(certificates) {}

    void SetUp() override {
        ApiCall::SetHttpClient(nullptr);
        ApiCall::RequestTimeout(static_cast<std::int32_t>(testsupport::kRequestPatience.count()));
        trustTestCa(true);
    }
    void TearDown() override {
        trustTestCa(false);
        ApiCall::RequestTimeout(5000);
    }
    void trustTestCa(bool trusted) {
        if (trusted) {
            setenv("MELORIX_CA_BUNDLE", certificates.ca.c_str(), 1);
        } else {
            unsetenv("MELORIX_CA_BUNDLE");
        }
    }

    testsupport::TempDir folder;
    diagtest::TestCertificates certificates;
    diagtest::HttpsServer server;
};

using ApiCallHttps = HttpsTest;

// What loopback sockets and TLS may hold beyond what the client read before it hung up.
constexpr std::size_t kSocketSlack = std::size_t{32} << 20;
using LogShippingHttps = HttpsTest;

TEST_F(ApiCallHttps, BasicSignInHeaderOnlyWithBothUserAndPassword) {
    struct Case {
        const char* user;
        const char* password;
        std::optional<std::string> header;
    };
    const Case cases[] = {
        {"elastic", "changeme", "Basic ZWxhc3RpYzpjaGFuZ2VtZQ=="},
        {"a", "b", "Basic YTpi"},
        {"elastic", "s3cr3t:pw", "Basic ZWxhc3RpYzpzM2NyM3Q6cHc="},  // a colon in the password
        {"elastic", "", std::nullopt},
        {"", "changeme", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + ":" + c.password);
        std::string error = "stale";
        const std::string body =
            ApiCall::POST(server.url("/auth"), c.user, c.password, "{}", nullptr, error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(body, "created");
        const auto seen = server.seen().back();
        EXPECT_EQ(seen.has("Authorization"), c.header.has_value());
        if (c.header) {
            EXPECT_EQ(seen.header("Authorization"), *c.header);
        }
    }
}

TEST_F(ApiCallHttps, MethodsBodiesAndHeadersReachTheServer) {
    const ApiCall::Headers extra = {{"X-First", "1"}, {"X-Second", "2"}};
    std::string error;
    EXPECT_EQ(ApiCall::POST(server.url("/p"), "", "", R"({"k":"\u00e9"})", &extra, error),
              "created");
    EXPECT_EQ(ApiCall::PUT(server.url("/u"), "", "", "", nullptr, error), "created");
    EXPECT_EQ(ApiCall::GET(server.url("/g"), "", "", error), "created");
    EXPECT_EQ(error, "");

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, R"({"k":"\u00e9"})");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
    EXPECT_EQ(seen[0].header("X-First"), "1");
    EXPECT_EQ(seen[0].header("X-Second"), "2");
    EXPECT_EQ(seen[1].method, "PUT");
    EXPECT_EQ(seen[1].header("Content-Type"), "application/json");
    EXPECT_EQ(seen[1].body, "");
    EXPECT_EQ(seen[2].method, "GET");
    EXPECT_FALSE(seen[2].has("Content-Type"));
}

TEST_F(ApiCallHttps, FailuresGiveAnEmptyResultAndTheirMessage) {
    struct Case {
        const char* name;
        std::string url;
        std::string errorStart;
    };
    const Case cases[] = {
        {"server error", server.url("/fail"), "HTTP 500 Internal Server Error"},
        {"empty URL", "", "Invalid URL: the URL is empty"},
        {"not a URL", "not a url", "Invalid URL: "},
        {"no base URL configured", "/app.logs-2024-05-02/logs", "Invalid URL: "},
        {"no host", "https://", "Invalid URL: "},
        {"another scheme", "ftp://127.0.0.1/x", "Protocol \"ftp\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(ApiCall::POST(c.url, "user", "pw", "{}", nullptr, error), "");
        EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << error;
    }
}

TEST_F(ApiCallHttps, AServerSlowerThanTheTimeoutGivesATimeoutMessage) {
    ApiCall::RequestTimeout(200);
    std::string error;
    EXPECT_EQ(ApiCall::GET(server.url("/slow"), "", "", error), "");
    EXPECT_NE(error.find("timed out"), std::string::npos) << error;
}

// An answer that never ends, or announces more than the bound, is abandoned with an error and
// no body; the server, sending as fast as it can, finds its client gone soon after.
TEST_F(ApiCallHttps, AnAnswerOverItsBoundIsAbandoned) {
    struct Case {
        const char* path;
        std::size_t bound;  // 0: the HTTP client's default
        std::size_t expected;
    };
    const Case cases[] = {
        {"/endless", 0, platform::HttpRequest::kDefaultMaxBodyBytes},
        {"/endless", 64 * 1024, 64 * 1024},
        {"/vast", 64 * 1024, 64 * 1024},
    };
    std::size_t ended = 0;
    std::size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.bound));
        std::string error;
        EXPECT_EQ(ApiCall::POST(server.url(c.path), "", "", "{}", nullptr, error, c.bound), "");
        EXPECT_EQ(error, "answer larger than " + std::to_string(c.expected) + " bytes");
        const auto streamed = server.bytesStreamedOnceEnded(++ended);
        ASSERT_TRUE(streamed.has_value()) << "the server is still sending";
        // Sent before the client hung up: the bound and what the sockets buffer.
        EXPECT_LT(*streamed - before, c.expected + kSocketSlack) << *streamed - before;
        before = *streamed;
    }
}

TEST_F(ApiCallHttps, AnUntrustedCertificateIsRefusedUntilItsCaIsAdded) {
    trustTestCa(false);
    std::string error;
    EXPECT_EQ(ApiCall::GET(server.url("/g"), "", "", error), "");
    EXPECT_NE(error.find("certificate"), std::string::npos) << error;
    EXPECT_TRUE(server.seen().empty());

    trustTestCa(true);
    EXPECT_EQ(ApiCall::GET(server.url("/g"), "", "", error), "created");
    EXPECT_EQ(error, "");
}

TEST_F(ApiCallHttps, TheHostNameIsChecked) {
    // The certificate names 127.0.0.1 and localhost, not the other loopback address.
    diagtest::HttpsServer elsewhere(certificates, "127.0.0.2");
    std::string error;
    EXPECT_EQ(ApiCall::GET(elsewhere.url("/g"), "", "", error), "");
    EXPECT_NE(error.find("127.0.0.2"), std::string::npos) << error;
    EXPECT_TRUE(elsewhere.seen().empty());
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(LogShippingHttps, RecordsArriveAsDocumentsInTheirDaysIndexAndThePasswordStaysSecret) {
    const std::string password = "hunter2-secret";
    ConsoleCapture console;
    {
        diagtest::RemoteSettings remote({{"ELK_URL", server.url()},
                                         {"ELK_User", "logger"},
                                         {"ELK_Pwd", password},
                                         {"ELK_RequestTimeout", 60000}});
        KelvoLogger::ClearBuffer();
        KelvoLogger::DebugLog("first UTCDateTime");
        KelvoLogger::ErrorLog("second");
        ASSERT_TRUE(KelvoLogger::WaitForShipments(testsupport::kPatience));

        const auto seen = server.seen();
        ASSERT_EQ(seen.size(), 2u);
        const std::regex timestamp(R"((\d{4}-\d\d-\d\d)T\d\d:\d\d:\d\d(\.\d{1,7})?Z)");
        const char* messages[] = {"kelvo-script:  first @timestamp", "kelvo-script:  second"};
        for (std::size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(seen[i].method, "POST");
            EXPECT_EQ(seen[i].header("Authorization"), "Basic bG9nZ2VyOmh1bnRlcjItc2VjcmV0");
            EXPECT_EQ(seen[i].header("Content-Type"), "application/json");
            const auto document = nlohmann::ordered_json::parse(seen[i].body);
            std::vector<std::string> members;
            for (const auto& [name, value] : document.items())
                members.push_back(name);
            const std::vector<std::string> order = {
                "AppPackage", "OS",          "LogLevel",    "LogType",      "UserID",
                "Message",    "Device_Type", "Device_Name", "Device_Model", "@timestamp"};
            EXPECT_EQ(members, order);
            EXPECT_EQ(document["Message"], messages[i]);
            std::smatch match;
            const std::string stamp = document["@timestamp"];
            ASSERT_TRUE(std::regex_match(stamp, match, timestamp)) << stamp;
            EXPECT_EQ(seen[i].path, "/app.logs-" + match[1].str() + "/logs");
        }
        EXPECT_EQ(melorix::ApiCall::RequestTimeout(), 60000);

        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(remote.dataFolder())) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(fileText(entry.path()).find(password), std::string::npos) << entry.path();
            }
        }
    }
    EXPECT_TRUE(console.contains("kelvo-script: Sending log async"));
    const auto plain = console.texts(Channel::Plain);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "kelvo-script: POST ELK log "), 2);
    for (const auto& line : console.lines())
        EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
    KelvoLogger::ClearBuffer();
}

TEST_F(LogShippingHttps, AnIndexAnsweringWithoutEndFailsTheRequestAtItsBound) {
    ConsoleCapture console;
    diagtest::RemoteSettings remote(nlohmann::json{{"ELK_URL", server.url("/endless")}});
    KelvoLogger::ClearBuffer();
    KelvoLogger::ErrorLog("boom");
    ASSERT_TRUE(KelvoLogger::WaitForShipments(testsupport::kPatience));
    EXPECT_TRUE(console.contains("kelvo-script: POST ELK log answer larger than " +
                                 std::to_string(melorix::ELKAPI::kMaxAnswerBytes) + " bytes"));
    const auto streamed = server.bytesStreamedOnceEnded(1);
    ASSERT_TRUE(streamed.has_value()) << "the server is still sending";
    EXPECT_LT(*streamed, melorix::ELKAPI::kMaxAnswerBytes + kSocketSlack) << *streamed;
    KelvoLogger::ClearBuffer();
}

}  // namespace
