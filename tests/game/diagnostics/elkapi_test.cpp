// The log shipper: request timeout from the remote settings, one POST per record in order,
// failures that do not stop the rest, and the shipping workers' bounded queue and exit grace.

#include "game/diagnostics/elkapi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "diagnostics_fixture.h"
#include "engine/console.h"
#include "game/diagnostics/api_call.h"
#include "game/diagnostics/shipping_pool.h"

namespace {

using engine::Channel;
using engine::ConsoleCapture;
using melorix::ApiCall;
using melorix::ELKAPI;
using melorix::ELKData;

// Drives the shipper against a recording client and checks the posted requests together with the
// console lines. A typical test binds remote settings, builds a shipper from records, sends, and
// settles before it looks, because the posts happen on worker threads. The queue tests first park
// both workers behind a held client, so that whatever is shipped next has to wait and the overflow
// can be predicted. The pool and its drop count outlive a test, so counts are compared by
// difference. The exit test runs in a process of its own.
std::vector<ELKData> records(std::initializer_list<const char*> messages) {
    std::vector<ELKData> out;
    for (const char* message : messages) {
        ELKData record;
        record.LogLevel = 20;
        record.Message = message;
        out.push_back(std::move(record));
    }
    return out;
}

// The user and password, joined by a colon, are what the Basic header expected further down
// encodes.
nlohmann::json indexSettings() {
    return {{"ELK_URL", "https://logs.test"}, {"ELK_User", "shipper"}, {"ELK_Pwd", "pa55"}};
}

// The member outlives the locals of a test body, so a test's settings and captures are gone before
// its destructor releases a held client and waits for leftover shipments.
class ShipperTest : public ::testing::Test {
  protected:
    diagtest::RecordedShipping shipping;
};

using ELKAPIShipping = ShipperTest;
using ELKAPIThreads = ShipperTest;

TEST_F(ELKAPIShipping, APositiveRemoteTimeoutBecomesTheRequestTimeout) {
    struct Case {
        std::optional<int> remote;  // "ELK_RequestTimeout"; none: absent
        long expected;
    };
    // An absent, zero or negative setting leaves the 5000 in place; 2000 replaces it.
    const Case cases[] = {{std::nullopt, 5000}, {0, 5000}, {-1, 5000}, {2000, 2000}};
    for (const Case& c : cases) {
        // Here -100 marks an absent setting, so that it differs from the -1 row.
        SCOPED_TRACE(c.remote.value_or(-100));
        // The timeout belongs to the whole process, so each row starts from the same value
        // whatever ran before.
        ApiCall::RequestTimeout(5000);
        nlohmann::json settings = indexSettings();
        if (c.remote)
            settings["ELK_RequestTimeout"] = *c.remote;
        diagtest::RemoteSettings remote(settings);
        // Drops the previous row's request, so the count of one below is this row's own.
        shipping.client->clear();

        // Building a shipper is enough to apply the setting, even with no records and nothing
        // sent.
        ELKAPI empty({});
        EXPECT_EQ(ApiCall::RequestTimeout(), c.expected);
        ELKAPI(records({"a"})).SendAsync();
        shipping.settle();
        const auto requests = shipping.client->requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].timeoutMs, c.expected);
    }
}

TEST_F(ELKAPIShipping, AnEmptyListWritesAndSendsNothing) {
    diagtest::RemoteSettings remote(indexSettings());
    ConsoleCapture console;
    ELKAPI({}).SendAsync();
    shipping.settle();
    // Even the "Sending log async" line is absent, which a list with records writes before its
    // first post.
    EXPECT_TRUE(console.lines().empty());
    EXPECT_TRUE(shipping.client->requests().empty());
}

TEST_F(ELKAPIShipping, EveryRecordIsPostedInOrderAndAFailureDoesNotStopTheRest) {
    diagtest::RemoteSettings remote(indexSettings());
    shipping.client->answer([](const platform::HttpRequest& request) {
        // The quotes are part of the search, so it matches the whole JSON value and fails only the
        // second post.
        if (request.body.find("\"two\"") != std::string::npos)
            return platform::HttpResponse{500, "", "HTTP 500 Internal Server Error"};
        return platform::HttpResponse{201, "{}", ""};
    });
    ConsoleCapture console;
    ELKAPI(records({"one", "two", "three"})).SendAsync();
    shipping.settle();

    // The records of one shipment are posted one after another, so the order can be compared
    // exactly.
    EXPECT_EQ(shipping.client->messages(), (std::vector<std::string>{"one", "two", "three"}));
    // A success leaves the blank after "log" with nothing behind it; a failure puts the client's
    // error text there.
    const std::vector<std::string> expected = {
        "kelvo-script: Sending log async",
        "kelvo-script: POST ELK log ",
        "kelvo-script: POST ELK log HTTP 500 Internal Server Error",
        "kelvo-script: POST ELK log ",
    };
    EXPECT_EQ(console.texts(Channel::Plain), expected);

    for (const auto& request : shipping.client->requests()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.url, melorix::elkIndexUrl("https://logs.test", records({"x"})[0]));
        // Comparing the whole list also fixes the order of the headers and rules out extra ones.
        const std::vector<std::pair<std::string, std::string>> headers = {
            {"Content-Type", "application/json"}, {"Authorization", "Basic c2hpcHBlcjpwYTU1"}};
        EXPECT_EQ(request.headers, headers);
    }
}

TEST_F(ELKAPIShipping, APasswordInAFailureMessageNeverReachesTheConsole) {
    diagtest::RemoteSettings remote(indexSettings());
    shipping.client->answer([](const platform::HttpRequest&) {
        // Status 0 with an error text plays a request that got no HTTP answer, with the password
        // inside the client's own message.
        return platform::HttpResponse{0, "", "could not sign in as shipper:pa55"};
    });
    ConsoleCapture console;
    ELKAPI(records({"one"})).SendAsync();
    shipping.settle();
    // Only the password is masked; the user name stays readable.
    EXPECT_TRUE(console.contains("kelvo-script: POST ELK log could not sign in as shipper:***"));
    for (const auto& line : console.lines())
        EXPECT_EQ(line.text.find("pa55"), std::string::npos) << line.text;
}

TEST_F(ELKAPIShipping, WithoutALogIndexTheRequestFailsAtOnce) {
    diagtest::RemoteSettings remote(nlohmann::json::object());
    ApiCall::SetHttpClient(nullptr);  // the real client parses the URL
    ConsoleCapture console;
    ELKAPI(records({"one"})).SendAsync();
    shipping.settle();
    const auto plain = console.texts(Channel::Plain);
    // One line announces the shipment and one reports the failure.
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1].rfind("kelvo-script: POST ELK log Invalid URL: ", 0), 0u) << plain[1];
}

TEST_F(ELKAPIThreads, AFullQueueDropsTheOldestWaitingShipmentAndCountsIt) {
    diagtest::RemoteSettings remote(indexSettings());
    shipping.client->hold();
    ELKAPI(records({"busy 1"})).SendAsync();
    ELKAPI(records({"busy 2"})).SendAsync();
    // Without this wait a busy shipment could still sit in the queue and take up a place, and the
    // overflow would drop a different one.
    ASSERT_TRUE(shipping.client->waitForParked(2));  // both workers are sending

    ConsoleCapture console;
    std::vector<std::string> expected = {"busy 1", "busy 2"};
    // The bound is inclusive, so one shipment more than the queue holds is sent and exactly one is
    // dropped.
    for (std::size_t i = 0; i <= melorix::ShippingPool::kQueueCapacity; ++i) {
        const std::string message = "queued " + std::to_string(i);
        ELKAPI(records({message.c_str()})).SendAsync();
        if (i > 0)
            expected.push_back(message);  // "queued 0" is the oldest when the queue overflows
    }
    // The count is the process's own, so only its first drop here is known to say 1.
    EXPECT_TRUE(
        console.contains("kelvo-script: Log shipping queue full, dropped the oldest shipment ("));
    // Must come before settling, since a parked send cannot finish while the client is held.
    shipping.client->release();
    shipping.settle();

    auto sent = shipping.client->messages();
    std::sort(sent.begin(), sent.begin() + 2);  // the two busy ones raced for the workers
    EXPECT_EQ(sent.size(), expected.size());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "queued 0"), 0);
    // Two workers empty the queue side by side, so only the set of messages is fixed, not their
    // order.
    std::sort(sent.begin(), sent.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sent, expected);
}

// The queue-full line's clock, moved by hand; the steady clock again afterwards.
class DropNoticeClock {
  public:
    DropNoticeClock() {
        // The lambda reads this object's own field, so the object must stay where it is until the
        // destructor takes the clock back. Copying is therefore ruled out.
        melorix::ShippingPool::Instance().DropNoticeClock([this] { return now; });
    }
    ~DropNoticeClock() { melorix::ShippingPool::Instance().DropNoticeClock({}); }
    DropNoticeClock(const DropNoticeClock&) = delete;
    DropNoticeClock& operator=(const DropNoticeClock&) = delete;

    // Starts at the clock's epoch and moves only when a test adds to it.
    std::chrono::steady_clock::time_point now{};
};

// The running counts the queue-full lines give, in order.
std::vector<std::size_t> dropCounts(const ConsoleCapture& console) {
    // The whole line has to match, so other console lines are skipped; the group captures the
    // count.
    const std::regex line(
        R"(kelvo-script: Log shipping queue full, dropped the oldest shipment \((\d+) dropped so far\))");
    std::vector<std::size_t> counts;
    for (const std::string& text : console.texts(Channel::Plain)) {
        std::smatch match;
        if (std::regex_match(text, match, line))
            counts.push_back(std::stoul(match[1]));
    }
    return counts;
}

TEST_F(ELKAPIThreads, AFullQueueSaysSoAtMostOnceASecondWithTheRunningCount) {
    using std::chrono::milliseconds;
    diagtest::RemoteSettings remote(indexSettings());
    shipping.client->hold();
    ELKAPI(records({"busy 1"})).SendAsync();
    ELKAPI(records({"busy 2"})).SendAsync();
    ASSERT_TRUE(shipping.client->waitForParked(2));
    DropNoticeClock clock;
    ConsoleCapture console;
    const auto ship = [](std::size_t shipments) {
        for (std::size_t i = 0; i < shipments; ++i)
            ELKAPI(records({"queued"})).SendAsync();
    };
    // The two busy shipments have left the queue, so this many fill it exactly.
    ship(melorix::ShippingPool::kQueueCapacity);  // full, nothing dropped yet
    EXPECT_TRUE(dropCounts(console).empty());

    // The clock stands still, so the first of the 500 drops writes the line and the other 499 stay
    // quiet.
    ship(500);  // a burst: one line
    auto counts = dropCounts(console);
    ASSERT_EQ(counts.size(), 1u);
    const std::size_t first = counts[0];  // the process's own count

    // 999 ms after the first line a drop is still silent; one more millisecond completes the
    // second, and the next drop speaks.
    clock.now += milliseconds(999);
    ship(1);
    EXPECT_EQ(dropCounts(console).size(), 1u);
    clock.now += milliseconds(1);
    ship(1);
    ship(5);
    counts = dropCounts(console);
    ASSERT_EQ(counts.size(), 2u);
    // 499 silent drops, one at 999 ms and one at 1000 ms make 501.
    EXPECT_EQ(counts[1], first + 501);  // the burst's 499 more, then two

    // Drops the limit kept quiet are told when the queue drains.
    shipping.client->release();
    shipping.settle();
    counts = dropCounts(console);
    ASSERT_EQ(counts.size(), 3u);
    // The five drops after the second line bring 501 to 506.
    EXPECT_EQ(counts[2], first + 506);
    ELKAPI::WaitForShipments(milliseconds(0));
    EXPECT_EQ(dropCounts(console).size(), 3u) << "told once";
}

TEST_F(ELKAPIThreads, FlushGivesUpWhatIsStillPendingAfterTheGraceTime) {
    diagtest::RemoteSettings remote(indexSettings());
    shipping.client->hold();
    ELKAPI(records({"a1", "a2"})).SendAsync();
    ELKAPI(records({"b1", "b2"})).SendAsync();
    ASSERT_TRUE(shipping.client->waitForParked(2));
    // Both workers are parked on a1 and b1, so this shipment stays in the queue.
    ELKAPI(records({"c1"})).SendAsync();

    ConsoleCapture console;
    // The three are shipments, not records: two being sent and one waiting.
    EXPECT_FALSE(ELKAPI::WaitForShipments(std::chrono::milliseconds(200)));
    EXPECT_EQ(console.texts(Channel::Plain),
              (std::vector<std::string>{
                  "kelvo-script: Log shipping stopped waiting, dropped 3 pending shipments"}));
    shipping.client->release();
    shipping.settle();
    auto sent = shipping.client->messages();
    std::sort(sent.begin(), sent.end());
    // The client records a request on entering send, so a1 and b1 count although their shipments
    // were given up. After the release neither worker goes on to its second record.
    EXPECT_EQ(sent, (std::vector<std::string>{"a1", "b1"}));  // the rest were given up

    // Shipping goes on for what is logged afterwards.
    ELKAPI(records({"later"})).SendAsync();
    shipping.settle();
    EXPECT_EQ(shipping.client->messages().back(), "later");
}

TEST_F(ELKAPIThreads, FlushWithNothingPendingReturnsAtOnceAndWritesNothing) {
    ConsoleCapture console;
    // With no grace time at all, true can only mean that nothing was pending.
    EXPECT_TRUE(ELKAPI::WaitForShipments(std::chrono::milliseconds(0)));
    EXPECT_TRUE(console.lines().empty());
}

// Registered before the pool exists, so it runs after the pool's own exit handler has drained
// it and made it refuse new work.
void shipAfterTheExitDrain() {
    // One shipment of three records shows that the closing line counts records.
    ELKAPI(records({"late 1", "late 2", "late 3"})).SendAsync();
}

TEST(ELKAPIExit, RecordsOfferedAfterShippingHasStoppedAreCountedInOneErrorLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the pool is not made yet
    // Exit handlers run in reverse order of registration. The pool is made last and so stops
    // first; the handler registered before it then offers its records to a stopped pool. The final
    // text is matched against the child's error stream.
    EXPECT_EXIT(
        {
            // The console and the settings the shipper reads are made before the handler is
            // registered, so they outlive it.
            engine::console::setSink({});
            (void)melorix::Savings::ELK_RequestTimeout();
            std::atexit(shipAfterTheExitDrain);
            (void)melorix::ShippingPool::Instance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "error: kelvo-script: Log shipping has stopped, dropped 3 records\n");
}

}  // namespace
