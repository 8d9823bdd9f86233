// Where a user name and password may travel: over TLS, or in plain HTTP to this machine only.
// Nothing here sends a request.

#include <gtest/gtest.h>

#include <string>

#include "engine/console.h"
#include "platform/http.h"
#include "platform/local/curl_http.h"

namespace {

using engine::Channel;
using engine::ConsoleCapture;

TEST(HttpCredentials, OnlyTlsOrThisMachineMayCarryThem) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://logs.example.com/app.logs-2027-01-02/logs", true},
        {"HTTPS://Logs.Example.com:9243", true},
        {"https://93.184.216.34/", true},
        {"http://logs.example.com:9200/app.logs-2027-01-02/logs", false},
        {"HTTP://LOGS.EXAMPLE.COM/", false},
        {"http://127.0.0.1:9200/", true},
        {"http://127.255.255.254/", true},
        {"http://localhost:9200/", true},
        {"http://LocalHost/", true},
        {"http://[::1]:9200/", true},
        {"http://[0:0:0:0:0:0:0:1]/", true},
        {"http://user:pw@127.0.0.1/", true},
        {"http://128.0.0.1/", false},
        {"http://10.0.0.1/", false},
        {"http://192.168.1.20:9200/", false},
        {"http://[::2]/", false},
        {"http://[fe80::1]/", false},
        {"http://[::ffff:127.0.0.1]/", false},  // only the plain loopback spellings count
        {"http://localhost.example.com/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://127.0.0.1@logs.example.com/", false},  // a user name that looks like a host
        {"http://logs.example.com#@127.0.0.1/", false},
        {"http://logs.example.com?@127.0.0.1/", false},
        {"http://logs.example.com/127.0.0.1", false},
        {"ftp://127.0.0.1/", false},
        {"/app.logs-2027-01-02/logs", false},  // no log index configured
        {"not a url", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(platform::credentialsAllowed(c.url), c.allowed);
    }
}

TEST(HttpCredentials, UserInfoInAPlainUrlToAnotherMachineIsTakenOutWithOneWarning) {
    struct Case {
        const char* url;
        const char* sent;
    };
    const Case cases[] = {
        {"http://shipper:s3cret@logs.example.com:9200/x?y=1", "http://logs.example.com:9200/x?y=1"},
        {"http://shipper@logs.example.com/x", "http://logs.example.com/x"},
        {"http://:s3cret@logs.example.com/", "http://logs.example.com/"},
        {"https://shipper:s3cret@logs.example.com/x", "https://shipper:s3cret@logs.example.com/x"},
        {"http://shipper:s3cret@127.0.0.1:9200/x", "http://shipper:s3cret@127.0.0.1:9200/x"},
        {"http://shipper:s3cret@localhost/x", "http://shipper:s3cret@localhost/x"},
        {"http://logs.example.com/x", "http://logs.example.com/x"},
        {"not a url", "not a url"},
    };
    ConsoleCapture console;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(platform::sendableUrl(c.url), c.sent);
    }
    const auto warnings = console.texts(Channel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "http: http://logs.example.com:9200/x is plain HTTP to another machine; the user "
              "name and password in the URL are not sent");
    for (const auto& line : console.lines())
        EXPECT_EQ(line.text.find("s3cret"), std::string::npos) << line.text;
}

}  // namespace
