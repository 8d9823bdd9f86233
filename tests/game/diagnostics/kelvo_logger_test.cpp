// The leveled logger: console channels, the record it builds, and which records it ships when.

#include "game/diagnostics/kelvo_logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics_fixture.h"
#include "engine/console.h"
#include "engine/device_info.h"
#include "game/config/savings.h"

namespace {

using engine::Channel;
using engine::ConsoleCapture;
using melorix::KelvoLogger;
using melorix::LogLevel;

// Checks the three results of a log call: the console line, the record kept in the buffer and the
// requests posted. The logger's buffer and the bound settings are shared by the whole process, so
// a test binds settings and clears what earlier code or the binding itself left behind. Posting
// happens on worker threads, so requests are read after settling. The concurrency tests take the
// console order or each thread's own numbering as their reference, and one of them replays the
// console lines through a single-threaded model of the buffer rules.
const std::string kTag = "kelvo-script:  ";

// Without levels the key is left out entirely, which is not the same as an empty list.
nlohmann::json settingsWithLevels(std::optional<std::string> levels) {
    nlohmann::json settings = {{"ELK_URL", "https://logs.test"}};
    if (levels)
        settings["ELK_LogLevels"] = *levels;
    return settings;
}

// A record's message is optional, so a missing one becomes a marker that fails the comparison
// instead of throwing.
std::vector<std::string> bufferedMessages() {
    std::vector<std::string> out;
    for (const auto& record : KelvoLogger::BufferedRecords())
        out.push_back(record.Message.value_or("<null>"));
    return out;
}

// Takes its list by value and changes that copy, so expected texts can be written without the tag.
std::vector<std::string> tagged(std::vector<std::string> messages) {
    for (auto& message : messages)
        message = kTag + message;
    return messages;
}

// The remote settings given, requests recorded, the buffer empty at the start.
class LoggerTest : public ::testing::Test {
  protected:
    // The order matters. Binding logs lines of its own, which are posted at once if their level is
    // listed. Settling waits for those posts, and only then are the buffer and the recorded
    // requests cleared; a request arriving later would be taken for one of the test's own.
    void start(std::optional<std::string> levels) {
        settings_.emplace(settingsWithLevels(std::move(levels)));
        shipping.settle();
        KelvoLogger::ClearBuffer();
        shipping.client->clear();
    }
    // Unbinds while the capture and the recording client are both still in place.
    void TearDown() override { settings_.reset(); }

    // Being declared first, it is destroyed last, and so also covers lines written while the
    // shipping member waits for its workers.
    ConsoleCapture quiet;  // keeps the logged lines off the terminal
    diagtest::RecordedShipping shipping;
    // Optional so that a test can unbind in the middle and bind again with another device or level
    // list.
    std::optional<diagtest::RemoteSettings> settings_;
};

using KelvoLoggerConsole = LoggerTest;
using KelvoLoggerShipping = LoggerTest;
using KelvoLoggerBuffer = LoggerTest;
using KelvoLoggerThreads = LoggerTest;

TEST_F(KelvoLoggerConsole, EachLevelWritesTheTaggedTextOnItsChannel) {
    start(std::nullopt);
    struct Case {
        std::int32_t level;
        std::optional<Channel> channel;  // none: nothing written and no record
    };
    // The rows probe the edges: 18 to 20 go to the error channel, 28 to 30 to the warning channel,
    // 100 is still written and 101 is not. 31 and 40 match no wrapper's level and still come out
    // as plain lines.
    const Case cases[] = {
        {18, Channel::Error},   {19, Channel::Error},   {20, Channel::Error},
        {28, Channel::Warning}, {29, Channel::Warning}, {30, Channel::Warning},
        {48, Channel::Plain},   {49, Channel::Plain},   {50, Channel::Plain},
        {100, Channel::Plain},  {101, std::nullopt},    {1000, std::nullopt},
        {40, Channel::Plain},   {31, Channel::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Without this the record of the row for 100 would still be buffered when the row for 101
        // expects an empty buffer.
        KelvoLogger::ClearBuffer();
        std::vector<engine::ConsoleLine> lines;
        {
            // A capture for this row alone, nested in the fixture's own. The lines are copied out
            // because it ends with the block.
            ConsoleCapture console;
            KelvoLogger::Log("m", c.level);
            // An error ships the buffer: its workers' own lines come from other threads, so the
            // next case starts only once they are done.
            shipping.settle();
            lines = console.lines();
        }
        // The tag ends in two blanks, while the shipper's lines have one after the colon, so
        // comparing the whole text removes them.
        std::erase_if(lines, [](const auto& line) { return line.text != "kelvo-script:  m"; });
        if (!c.channel) {
            EXPECT_TRUE(lines.empty());
            EXPECT_TRUE(KelvoLogger::BufferedRecords().empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.front().channel, *c.channel);
    }
}

TEST_F(KelvoLoggerConsole, TheWrappersUseTheirLevels) {
    start(std::nullopt);
    KelvoLogger::DebugLog("a");
    KelvoLogger::DebugADSLog("b");
    KelvoLogger::DebugIAPLog("c");
    KelvoLogger::WarningLog("d");
    KelvoLogger::WarningADSLog("e");
    std::vector<std::pair<std::int32_t, std::string>> seen;
    // Nothing is listed and none of the five is an error, so all of them are still in the buffer,
    // in call order.
    for (const auto& record : KelvoLogger::BufferedRecords())
        seen.emplace_back(record.LogLevel, record.LogType.value_or(""));
    const std::vector<std::pair<std::int32_t, std::string>> expected = {
        {50, "Debug"}, {49, "ADSDebug"}, {48, "IAPDebug"}, {30, "Warning"}, {29, "ADSWarning"}};
    EXPECT_EQ(seen, expected);

    // Errors need a loop of their own: each one empties the buffer, so its record can be seen only
    // in the posted request.
    const std::pair<void (*)(std::string_view), std::int32_t> errors[] = {
        {KelvoLogger::ErrorLog, 20},
        {KelvoLogger::ErrorADSLog, 19},
        {KelvoLogger::ErrorIAPLog, 18}};
    for (const auto& [wrapper, level] : errors) {
        shipping.client->clear();
        wrapper("x");
        shipping.settle();
        const auto requests = shipping.client->requests();
        ASSERT_FALSE(requests.empty());
        // The first error also posts the five records buffered above. The error itself comes last,
        // hence the last request.
        EXPECT_EQ(nlohmann::json::parse(requests.back().body).at("LogLevel"), level);
    }
}

TEST_F(KelvoLoggerConsole, TheRecordDescribesTheMessageUserAndDevice) {
    // A device that is not this machine, so the record shows which one it was built from.
    engine::DeviceInfo bound;
    // Each text is made up, so a field read from the real machine would not match.
    bound.platformName = "BoundOS";
    bound.packageIdentifier = "com.example.bound";
    bound.uniqueDeviceId = "0a1b2c3d-4e5f-8a6b-9c7d-0e1f2a3b4c5d";
    bound.deviceName = "bound-host";
    bound.deviceModel = "Bound Model 7";
    bound.deviceKind = engine::DeviceKind::Handheld;
    struct Case {
        const char* name;
        const engine::DeviceInfo* device;  // the one bound to Savings; none: nothing bound
        // A reference, because the test later compares the address as well as the contents.
        const engine::DeviceInfo& expected;
    };
    const Case cases[] = {
        {"bound device", &bound, bound},
        {"nothing bound", nullptr, engine::deviceInfo()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unbinds for every row, so the row without a device runs with nothing bound.
        settings_.reset();
        if (c.device != nullptr)
            settings_.emplace(settingsWithLevels(std::nullopt), c.device);
        // Binding logs lines too; they have to go before the single record can be counted.
        KelvoLogger::ClearBuffer();
        KelvoLogger::Log("kelvo-script: Intro.Start ready", LogLevel::ADSWarning);
        const auto records = KelvoLogger::BufferedRecords();
        ASSERT_EQ(records.size(), 1u);
        const auto& record = records.front();
        const engine::DeviceInfo& device = c.expected;
        // Compared by address: Savings must hand out the very object that was bound, or the
        // machine's own description when nothing is, and not a copy.
        EXPECT_EQ(&melorix::Savings::Device(), &device);
        EXPECT_EQ(record.AppPackage, device.packageIdentifier);
        EXPECT_EQ(record.OS, device.platformName);
        EXPECT_EQ(record.LogLevel, 29);
        EXPECT_EQ(record.LogType, "ADSWarning");
        EXPECT_EQ(record.UserID, melorix::Savings::UserID());
        // The tag is added even to a text that already begins with a similar one, so the prefix
        // appears twice.
        EXPECT_EQ(record.Message, "kelvo-script:  kelvo-script: Intro.Start ready");
        EXPECT_EQ(record.Device_Type, std::string(engine::deviceKindName(device.deviceKind)));
        EXPECT_EQ(record.Device_Name, device.deviceName);
        EXPECT_EQ(record.Device_Model, device.deviceModel);
    }
}

TEST_F(KelvoLoggerShipping, ListedLevelsShipAtOnceAndErrorsFlushTheBuffer) {
    struct Call {
        std::int32_t level;
        std::string message;
    };
    struct Case {
        const char* name;
        std::optional<std::string> levels;  // "ELK_LogLevels"; none: absent
        std::vector<Call> calls;
        std::vector<std::string> shipped;  // in order, over all calls
        std::vector<std::string> buffered;
    };
    // A listed level is posted alone and its record stays buffered. An unlisted one posts and
    // empties the whole buffer if that now holds an error, the new record included. With 19 and 20
    // listed, "e" goes out alone and stays; the unlisted "d" then finds it, so "e" and "d" are
    // posted and the buffer is empty. In all, "e" is shipped twice.
    const Case cases[] = {
        {"nothing listed keeps a debug record", std::nullopt, {{50, "a"}}, {}, {"a"}},
        {"an error flushes the buffer, itself included",
         std::nullopt,
         {{50, "a"}, {50, "b"}, {50, "c"}, {20, "e"}},
         {"a", "b", "c", "e"},
         {}},
        {"a listed debug ships at once and stays buffered; a warning finds no error",
         "50,20",
         {{50, "a"}, {30, "w"}},
         {"a"},
         {"a", "w"}},
        {"a listed error ships alone; the next unlisted record flushes it again",
         "19,20",
         {{20, "e"}, {50, "d"}},
         {"e", "e", "d"},
         {}},
        {"a single number without a comma lists nothing",
         "20",
         {{50, "a"}, {20, "e"}},
         {"a", "e"},
         {}},
        {"purchase errors count as errors", std::nullopt, {{50, "a"}, {18, "x"}}, {"a", "x"}, {}},
        {"ads errors count as errors", std::nullopt, {{50, "a"}, {19, "x"}}, {"a", "x"}, {}},
        {"purchase warnings do not", std::nullopt, {{50, "a"}, {28, "w"}}, {}, {"a", "w"}},
        {"blanks around listed numbers",
         " 49 , 30 ",
         {{49, "a"}, {30, "w"}, {50, "d"}},
         {"a", "w"},
         {"a", "w", "d"}},
        {"a level above 100 is dropped before any rule",
         std::nullopt,
         {{101, "x"}, {20, "e"}},
         {"e"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the previous row's binding before the next one is made.
        settings_.reset();
        start(c.levels);
        for (const Call& call : c.calls) {
            KelvoLogger::Log(call.message, call.level);
            shipping.settle();  // one call's shipment at a time keeps the order observable
        }
        EXPECT_EQ(shipping.client->messages(), tagged(c.shipped));
        EXPECT_EQ(bufferedMessages(), tagged(c.buffered));
    }
}

TEST_F(KelvoLoggerShipping, EveryShippedRecordIsPostedToTheLogIndex) {
    start(std::nullopt);
    KelvoLogger::ErrorLog("boom");
    shipping.settle();
    const auto requests = shipping.client->requests();
    // The buffer was empty before the call, so the flush consists of the error alone.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // Only the start is compared, because the rest of the address depends on the day.
    EXPECT_EQ(requests[0].url.rfind("https://logs.test/app.logs-", 0), 0u) << requests[0].url;
}

TEST_F(KelvoLoggerBuffer, KeepsTheNewestRecordsAndCountsTheDroppedInOneLine) {
    start(std::nullopt);
    ConsoleCapture console;
    // 2003 records into room for 2000 push out m0, m1 and m2, so m3 is the oldest left.
    for (int i = 0; i < 2003; ++i)
        KelvoLogger::DebugLog("m" + std::to_string(i));
    const auto buffered = bufferedMessages();
    ASSERT_EQ(buffered.size(), KelvoLogger::kBufferCapacity);
    EXPECT_EQ(buffered.front(), kTag + "m3");
    EXPECT_EQ(buffered.back(), kTag + "m2002");

    // The error is the 2001st record, so m3 goes as well before the flush. That leaves m4 up to
    // the error, again 2000 records, and makes four dropped in all.
    KelvoLogger::ErrorLog("e");
    shipping.settle();
    const auto shipped = shipping.client->messages();
    ASSERT_EQ(shipped.size(), KelvoLogger::kBufferCapacity);
    EXPECT_EQ(shipped.front(), kTag + "m4");
    EXPECT_EQ(shipped.back(), kTag + "e");
    const auto plain = console.texts(Channel::Plain);
    // A single line names all four drops, so it is not written drop by drop.
    const auto drops = std::count_if(plain.begin(), plain.end(), [](const std::string& line) {
        return line.find("Log buffer full") != std::string::npos;
    });
    EXPECT_EQ(drops, 1);
    EXPECT_TRUE(
        console.contains("kelvo-script: Log buffer full (2000 records), dropped the 4 oldest"));
}

TEST_F(KelvoLoggerBuffer, RecordsKeepTheirOwnDeviceWhileTheCapDropsTheOldest) {
    engine::DeviceInfo first;
    first.packageIdentifier = "com.example.first";
    engine::DeviceInfo second;
    second.packageIdentifier = "com.example.second";

    // Bound directly, since the fixture's start takes no device.
    settings_.emplace(settingsWithLevels(std::nullopt), &first);
    KelvoLogger::ClearBuffer();
    // Fills the buffer exactly, so each later record pushes out one made on the first device.
    for (std::size_t i = 0; i < KelvoLogger::kBufferCapacity; ++i)
        KelvoLogger::DebugLog("a");
    settings_.reset();
    settings_.emplace(settingsWithLevels(std::nullopt), &second);
    for (int i = 0; i < 5; ++i)
        KelvoLogger::DebugLog("b");
    // A precondition for the rest: records of the first device must still be there when the second
    // is bound, or the comparison would prove nothing.
    ASSERT_TRUE(KelvoLogger::BufferedRecords().front().AppPackage == first.packageIdentifier);
    KelvoLogger::ErrorLog("e");
    shipping.settle();

    // Binding the second settings logs lines of its own, made on the second device too.
    const auto requests = shipping.client->requests();
    ASSERT_EQ(requests.size(), KelvoLogger::kBufferCapacity);
    std::size_t madeOnFirst = 0;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const auto document = nlohmann::json::parse(requests[i].body);
        // Only records made on the first device have this text, so it tells the two groups apart
        // without looking at the field under test.
        const bool onFirst = document.at("Message") == kTag + "a";
        madeOnFirst += onFirst ? 1 : 0;
        EXPECT_EQ(document.at("AppPackage"),
                  onFirst ? first.packageIdentifier : second.packageIdentifier)
            << i;
        // While the first device's records form an unbroken run, the count just raised is i + 1,
        // so i is below it. Once another record has come between, the count lags: a later "a" at
        // index 5 with four before it gives 5 < 5 and fails.
        EXPECT_EQ(onFirst, i < madeOnFirst) << "the first device's records come first; " << i;
    }
    // Shows that the mix was real: the second device's lines replaced only part of the buffer.
    EXPECT_GT(madeOnFirst, KelvoLogger::kBufferCapacity / 2);
    EXPECT_EQ(nlohmann::json::parse(requests.back().body).at("Message"), kTag + "e");
}

TEST_F(KelvoLoggerBuffer, AnErrorPushedOutByTheCapNoLongerFlushes) {
    start("20,30");
    KelvoLogger::ErrorLog("listed error");  // shipped alone, kept in the buffer
    // Exactly as many warnings as the buffer holds, so the last one pushes out the error. They are
    // listed and therefore never flush anything themselves.
    for (std::size_t i = 0; i < KelvoLogger::kBufferCapacity; ++i)
        KelvoLogger::WarningLog("w");  // listed too: pushes the error out
    shipping.settle();
    // How many of the warnings were posted does not matter here; from now on only the next call
    // counts.
    shipping.client->clear();

    // Not listed, so this call looks through the buffer for an error. It would flush everything if
    // the pushed-out one were still remembered.
    KelvoLogger::DebugLog("d");
    shipping.settle();
    EXPECT_TRUE(shipping.client->requests().empty());
    // Still full: the debug record took the place of the oldest warning.
    EXPECT_EQ(KelvoLogger::BufferedRecords().size(), KelvoLogger::kBufferCapacity);
}

TEST_F(KelvoLoggerShipping, AShippedRecordCarriesTheDeviceAndUserItWasMadeUnder) {
    // Records keep only their text, level and time; the rest is added when they are shipped,
    // and must come from the configuration of the moment each record was made.
    engine::DeviceInfo first;
    first.platformName = "FirstOS";
    first.packageIdentifier = "com.example.first";
    first.uniqueDeviceId = "11111111-1111-4111-8111-111111111111";
    first.deviceName = "first-host";
    first.deviceModel = "First Model";
    first.deviceKind = engine::DeviceKind::Handheld;
    // Starts as a copy, but each field is then replaced, so a value taken from the wrong device
    // shows up in any of them.
    engine::DeviceInfo second = first;
    second.platformName = "SecondOS";
    second.packageIdentifier = "com.example.second";
    second.uniqueDeviceId = "22222222-2222-4222-8222-222222222222";
    second.deviceName = "second-host";
    second.deviceModel = "Second Model";
    second.deviceKind = engine::DeviceKind::Desktop;

    settings_.emplace(settingsWithLevels(std::nullopt), &first);
    KelvoLogger::ClearBuffer();
    KelvoLogger::DebugLog("made on the first");
    // Has to be read while the first settings are bound; after the rebinding Savings answers for
    // the second.
    const std::string firstUser = melorix::Savings::UserID();
    settings_.reset();
    settings_.emplace(settingsWithLevels(std::nullopt), &second);
    // Nothing is listed, so this error posts both records in one flush while only the second
    // device is bound. The first record must still come out with the first device.
    KelvoLogger::ErrorIAPLog("made on the second");
    const std::string secondUser = melorix::Savings::UserID();
    // If both bindings gave the same user, the check on the user field could not tell them apart.
    ASSERT_NE(firstUser, secondUser);
    shipping.settle();

    // Binding the settings logs lines of its own; only the two above matter here.
    auto requests = shipping.client->requests();
    std::erase_if(requests, [](const platform::HttpRequest& request) {
        return nlohmann::json::parse(request.body)
                   .at("Message")
                   .get<std::string>()
                   .find("made on the") == std::string::npos;
    });
    ASSERT_EQ(requests.size(), 2u);
    const struct {
        const engine::DeviceInfo& device;
        const std::string& user;
        std::int32_t level;
        const char* type;
        const char* message;
    } expected[] = {
        {first, firstUser, 50, "Debug", "made on the first"},
        {second, secondUser, 18, "IAPError", "made on the second"},
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& e = expected[i];
        const auto document = nlohmann::ordered_json::parse(requests[i].body);
        // This JSON type keeps its members in order, so equality checks the order too. The
        // timestamp is copied from the document itself: its value is not tested here, but if it
        // were absent, the extra member on this side would make the comparison fail.
        const nlohmann::ordered_json want = {
            {"AppPackage", e.device.packageIdentifier},
            {"OS", e.device.platformName},
            {"LogLevel", e.level},
            {"LogType", e.type},
            {"UserID", e.user},
            {"Message", kTag + e.message},
            {"Device_Type", std::string(engine::deviceKindName(e.device.deviceKind))},
            {"Device_Name", e.device.deviceName},
            {"Device_Model", e.device.deviceModel},
            {"@timestamp", document.value("@timestamp", "")},
        };
        EXPECT_EQ(document, want);
    }
}

TEST_F(KelvoLoggerThreads, ACallerThatLoggedBeforeAConfigurationChangeFollowsIt) {
    start(std::nullopt);
    std::mutex mutex;
    std::condition_variable changed;
    int step = 0;  // 1: logged before the change, 2: settings changed, 3: logged after
    const auto advanceTo = [&](int next) {
        std::lock_guard lock(mutex);
        step = next;
        changed.notify_all();
    };
    // Accepts a later step as well, since the other thread may already have moved on. It returns
    // false once the patience runs out, so a stuck thread gives a failed test and not an endless
    // wait.
    const auto waitFor = [&](int wanted) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, testsupport::kPatience, [&] { return step >= wanted; });
    };

    std::thread caller([&] {
        KelvoLogger::DebugLog("before");  // nothing listed: stays in the buffer
        advanceTo(1);
        // If the change never comes, the second message is not logged, and the thread still
        // finishes.
        if (waitFor(2))
            KelvoLogger::DebugLog("after");  // now listed: shipped at once
        advanceTo(3);
    });
    ASSERT_TRUE(waitFor(1));
    shipping.settle();
    // Under the first settings the debug record is only buffered, which is the state the change
    // has to alter.
    EXPECT_TRUE(shipping.client->requests().empty());
    // The caller is parked between its two messages while the settings are exchanged, so it logs
    // nothing with no settings bound.
    settings_.reset();
    settings_.emplace(settingsWithLevels("50,20"));
    shipping.settle();  // binding the settings logs (and now ships) lines of its own
    // Comes after settling, so that none of the binding's own posts can arrive behind it.
    shipping.client->clear();
    advanceTo(2);
    ASSERT_TRUE(waitFor(3));
    caller.join();
    shipping.settle();

    // A listed level is posted alone, so "before" is not sent along with it.
    EXPECT_EQ(shipping.client->messages(), tagged({"after"}));
}

TEST_F(KelvoLoggerThreads, TheBufferHoldsRecordsInTheOrderOfTheConsoleLines) {
    start(std::nullopt);
    ConsoleCapture console;
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, because the loop changes its variable while the
        // threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                KelvoLogger::DebugLog(std::to_string(t) + "." + std::to_string(i));
        });
    }
    for (auto& thread : threads)
        thread.join();
    // 800 records stay below the buffer's 2000, so nothing is dropped and both lists must agree
    // entry by entry.
    EXPECT_EQ(bufferedMessages(), console.texts(Channel::Plain));
}

TEST_F(KelvoLoggerThreads, ConcurrentCallersLoseNoRecord) {
    start(std::nullopt);
    constexpr int kThreads = 8;
    constexpr int kEach = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                KelvoLogger::DebugADSLog(std::to_string(t) + "." + std::to_string(i));
            // Ends each thread with an error, so whichever error comes last flushes whatever is
            // still buffered.
            KelvoLogger::ErrorADSLog(std::to_string(t) + ".error");
        });
    }
    for (auto& thread : threads)
        thread.join();
    shipping.settle();

    // With nothing listed, a record leaves the buffer only by being flushed, so the posted and the
    // buffered ones together must be every record exactly once.
    std::vector<std::string> everything = shipping.client->messages();
    const auto buffered = bufferedMessages();
    everything.insert(everything.end(), buffered.begin(), buffered.end());
    // 8 threads with 101 records each give 808.
    EXPECT_EQ(everything.size(), static_cast<std::size_t>(kThreads * (kEach + 1)));
    // The right total could still hide one record lost and another doubled; as many distinct texts
    // as entries rules that out.
    EXPECT_EQ(std::set<std::string>(everything.begin(), everything.end()).size(),
              everything.size());
    // The last call of every thread was an error, which flushed everything before it.
    EXPECT_TRUE(buffered.empty());
}

// Threads that come and go (their places in the logger are handed on to later threads) while
// others log: nothing is lost, the buffer follows the console, and each thread's own records
// keep the order it logged them in.
TEST_F(KelvoLoggerThreads, ThreadsThatComeAndGoKeepTheirOwnOrder) {
    start(std::nullopt);
    ConsoleCapture console;
    // 6 waves of 5 threads with 60 lines each make 1800 records, below the cap of 2000, so none
    // may be missing.
    constexpr int kWaves = 6;
    constexpr int kThreads = 5;
    constexpr int kEach = 60;
    for (int wave = 0; wave < kWaves; ++wave) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The number is unique over all waves, 0 to 29, so a later thread cannot be mistaken
            // for an earlier one whose place it took.
            threads.emplace_back([name = std::to_string(wave * kThreads + t)] {
                for (int i = 0; i < kEach; ++i)
                    KelvoLogger::DebugLog(name + "." + std::to_string(i));
            });
        }
        // The whole wave has ended before the next starts, so the new threads can be handed the
        // places just given up.
        for (auto& thread : threads)
            thread.join();
    }
    const auto buffered = bufferedMessages();
    EXPECT_EQ(buffered, console.texts(Channel::Plain));
    ASSERT_EQ(buffered.size(), static_cast<std::size_t>(kWaves * kThreads * kEach));
    std::vector<int> next(kWaves * kThreads, 0);
    for (const std::string& message : buffered) {
        const std::string body = message.substr(kTag.size());
        const auto dot = body.find('.');
        const int thread = std::stoi(body.substr(0, dot));
        const int index = std::stoi(body.substr(dot + 1));
        // Each thread's numbers must go up one by one, so a gap, a repeat and a swap all fail. The
        // check stops at the first, because everything after it would fail as well.
        ASSERT_EQ(index, next[thread]) << message;
        ++next[thread];
    }
}

// A console sink that fails on one line fails only that call: the other threads' lines and
// records still go through, and every call returns.
TEST_F(KelvoLoggerThreads, ASinkThatThrowsOnOneLineStallsNoOtherCaller) {
    start(std::nullopt);
    std::mutex mutex;
    std::vector<std::string> written;
    // It throws before anything is stored, so the list holds just the lines that were written. It
    // refers to locals of this test and must not outlive them.
    engine::console::Sink previous = engine::console::setSink([&](Channel, std::string_view text) {
        if (text.find("bad") != std::string_view::npos)
            throw std::runtime_error("sink failed");
        std::lock_guard lock(mutex);
        written.emplace_back(text);
    });
    constexpr int kThreads = 4;
    constexpr int kEach = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                // Numbers ending in 3 fail: 15 of the 150 lines in each thread.
                const bool bad = i % 10 == 3;
                KelvoLogger::DebugLog(std::to_string(t) + (bad ? ".bad" : ".") + std::to_string(i));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Put back after the joins, when no thread can still be calling the sink.
    engine::console::setSink(std::move(previous));

    const auto buffered = bufferedMessages();
    // A line that could not be written leaves no record either, and the rest are buffered in the
    // order they were written.
    EXPECT_EQ(buffered, written);
    // One line in ten fails, so 540 of the 600 remain.
    EXPECT_EQ(buffered.size(), static_cast<std::size_t>(kThreads * kEach * 9 / 10));
}

// The buffer rules applied one console line at a time, as a single caller would see them: a
// model of what many threads logging at once must come to.
struct BufferModel {
    // The levels posted at once. It must match the list given to the logger in its settings.
    std::set<int> listed;
    std::vector<std::pair<int, std::string>> buffer;  // level, console text
    // Holds a text twice if it was posted alone and flushed again later.
    std::vector<std::string> shipped;

    // The order of the steps is the rule itself: add, apply the cap, then decide. Since the cap
    // comes before the search for errors, an error that was just pushed out no longer causes a
    // flush.
    void log(int level, const std::string& text) {
        buffer.emplace_back(level, text);
        if (buffer.size() > KelvoLogger::kBufferCapacity)
            buffer.erase(buffer.begin());
        // Returns without touching the buffer, so a listed error stays there and makes the next
        // unlisted record flush it a second time.
        if (listed.contains(level)) {
            shipped.push_back(text);
            return;
        }
        // The search includes the record just added, so an unlisted error flushes at once, itself
        // included.
        const bool error = std::any_of(buffer.begin(), buffer.end(),
                                       [](const auto& record) { return record.first <= 20; });
        if (error) {
            for (const auto& record : buffer)
                shipped.push_back(record.second);
            buffer.clear();
        }
    }
};

// A captured line shows its channel but not its level. The way back is exact only because the
// threads in the test below use one level per channel: 20, 30 and 50.
int levelOfChannel(Channel channel) {
    switch (channel) {
        case Channel::Error:
            return 20;
        case Channel::Warning:
            return 30;
        case Channel::Plain:
            break;
    }
    return 50;
}

// The levels text goes into the settings and the set into the model, so both must name the same
// levels in each row.
struct ConcurrentRulesCase {
    const char* name;
    std::optional<std::string> levels;
    std::set<int> listed;

    // Lets a failure message show the row by its name.
    friend std::ostream& operator<<(std::ostream& out, const ConcurrentRulesCase& row) {
        return out << row.name;
    }
};

class KelvoLoggerRulesThreads : public LoggerTest,
                                public ::testing::WithParamInterface<ConcurrentRulesCase> {};

// Threads log debug lines, warnings and now and then an error, enough for the cap to drop
// records: whatever the interleaving, what was shipped and what is left in the buffer are what
// the rules give when applied to the console lines in their order. (Few shipments, so that the
// shipping queue drops none.)
TEST_P(KelvoLoggerRulesThreads, ShipAndKeepWhatTheRulesGiveForTheConsoleOrder) {
    start(GetParam().levels);
    ConsoleCapture console;
    constexpr int kThreads = 4;
    constexpr int kEach = 700;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string message = "t" + std::to_string(t) + "." + std::to_string(i);
                // The shift of 37 per thread spreads the errors out: thread 0 logs them at 0, 300
                // and 600, thread 1 at 263 and 563, and threads 2 and 3 twice each. That makes
                // nine in all.
                if ((i + 37 * t) % 300 == 0) {
                    KelvoLogger::ErrorLog(message);
                } else if (i % 5 == 0) {
                    KelvoLogger::WarningLog(message);
                } else {
                    KelvoLogger::DebugLog(message);
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    const auto buffered = bufferedMessages();
    shipping.settle();

    // Starts empty, as the logger's buffer did after the start.
    BufferModel model{GetParam().listed, {}, {}};
    int records = 0;
    // The captured order stands in for a single caller: it is the one sequence in which the rules
    // must explain both results.
    for (const auto& line : console.lines()) {
        // Only the logger's own lines have two blanks after the colon.
        if (!line.text.starts_with(kTag))
            continue;  // the shipper's lines and the cap's count of dropped records

        // Each message of the threads begins with "t". Any other tagged line would be a record the
        // model should not be fed.
        ASSERT_EQ(line.text.substr(kTag.size(), 1), "t") << line.text;
        model.log(levelOfChannel(line.channel), line.text);
        ++records;
    }
    // Makes sure that all 2800 lines were replayed; with fewer, the model would describe a
    // different run.
    ASSERT_EQ(records, kThreads * kEach);
    // The model also keeps levels, so the texts are picked out before comparing. This comparison
    // does include the order.
    EXPECT_EQ(buffered, [&] {
        std::vector<std::string> texts;
        for (const auto& record : model.buffer)
            texts.push_back(record.second);
        return texts;
    }());
    // Shipments run side by side, so only what was shipped is compared, not its order.
    std::vector<std::string> shipped = shipping.client->messages();
    // The set differences below need sorted input. They respect repeats: a text expected twice and
    // posted once is still reported as missing once.
    std::sort(shipped.begin(), shipped.end());
    std::sort(model.shipped.begin(), model.shipped.end());
    std::vector<std::string> missing;
    std::set_difference(model.shipped.begin(), model.shipped.end(), shipped.begin(), shipped.end(),
                        std::back_inserter(missing));
    std::vector<std::string> extra;
    std::set_difference(shipped.begin(), shipped.end(), model.shipped.begin(), model.shipped.end(),
                        std::back_inserter(extra));
    // The text after the check is evaluated only when it fails, so the first element is never
    // taken from an empty list.
    EXPECT_TRUE(missing.empty()) << missing.size() << " not shipped, first " << missing.front();
    EXPECT_TRUE(extra.empty()) << extra.size() << " shipped too often, first " << extra.front();
}

// Covers both ways an error can leave: by flushing at once, or by being posted alone and flushed
// again later. The row's name becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(Levels, KelvoLoggerRulesThreads,
                         ::testing::Values(ConcurrentRulesCase{"NothingListed", std::nullopt, {}},
                                           ConcurrentRulesCase{"ErrorsListed", "19,20", {19, 20}}),
                         [](const auto& row) { return std::string(row.param.name); });

// With a sink that takes calls from many threads at once (nothing orders the lines), every
// record is still buffered once, each thread's in the order it logged them.
TEST_F(KelvoLoggerThreads, ACallersRecordsKeepTheirOrderWhenNothingOrdersTheLines) {
    start(std::nullopt);
    std::atomic<int> lines{0};
    // This sink may be entered by several threads at the same time, so the counter is atomic.
    // Relaxed order is enough, because the total is read after the joins.
    engine::console::Sink previous = engine::console::setSink(
        [&](Channel, std::string_view) { lines.fetch_add(1, std::memory_order_relaxed); },
        engine::console::Calls::Concurrent);
    constexpr int kThreads = 4;
    constexpr int kEach = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                KelvoLogger::DebugLog(std::to_string(t) + "." + std::to_string(i));
        });
    }
    for (auto& thread : threads)
        thread.join();
    engine::console::setSink(std::move(previous));

    const auto buffered = bufferedMessages();
    EXPECT_EQ(lines.load(), kThreads * kEach);
    // 1200 records are below the cap, so none can have been dropped.
    ASSERT_EQ(buffered.size(), static_cast<std::size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const std::string& message : buffered) {
        const std::string body = message.substr(kTag.size());
        const auto dot = body.find('.');
        const int thread = std::stoi(body.substr(0, dot));
        // Only the order within one thread is checked; nothing fixes how the threads mix.
        ASSERT_EQ(std::stoi(body.substr(dot + 1)), next[thread]) << message;
        ++next[thread];
    }
}

}  // namespace
