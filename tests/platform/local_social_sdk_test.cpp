// The desktop analytics sink: typed JSON lines, purchases apart, bounded by rotation.

#include "platform/local/local_social_sdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

namespace {

using platform::EventParameters;
using platform::LocalSocialSdk;
using platform::LocalSocialSdkOptions;

// Logs events and purchases through the analytics sink, then reads its file back line by line and
// parses each line as JSON. The fixture supplies a temporary data folder, a fixed clock and an
// adjustable rotation limit, so whole lines can be compared as text. Logging needs a successful
// init first: until then it throws. Without a post function the completion runs inside init; with
// one, it waits until the posted work is run.
std::vector<std::string> lines(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    // A missing or empty file gives an empty vector, so tests assert the line count before they
    // index into it.
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// 2025-03-01T18:04:05.123Z
std::chrono::system_clock::time_point fixedTime() {
    // The count is milliseconds since the Unix epoch. Its time of day is 65045 s past midnight: 18
    // × 3600 + 4 × 60 + 5, with 123 ms over.
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1740852245123));
}

class LocalSocialSdkTest : public ::testing::Test {
  protected:
    // The data folder is named but not made, so a first init starts without one. Tests of rotation
    // pass a small limit; the others keep the default.
    LocalSocialSdkOptions options(
        std::uintmax_t rotateBytes = LocalSocialSdkOptions::kRotateBytes) {
        LocalSocialSdkOptions o;
        o.dataDir = dir.path() / "data";
        o.now = fixedTime;
        o.rotateBytes = rotateBytes;
        return o;
    }
    // ASSERT needs a function returning void and leaves just this helper when it fails; the
    // calling test goes on after it.
    static void start(LocalSocialSdk& sdk) {
        int completions = 0;
        sdk.init([&completions] { ++completions; }, [](bool) {});
        ASSERT_EQ(completions, 1);
        ASSERT_TRUE(sdk.isInitialized());
    }

    testsupport::TempDir dir;
};

TEST_F(LocalSocialSdkTest, RefusesEventsUntilInitialised) {
    LocalSocialSdk sdk(options());
    EXPECT_FALSE(sdk.isInitialized());
    EXPECT_THROW(sdk.logAppEvent("Restart", 1.0f, {}), std::runtime_error);
    EXPECT_THROW(sdk.logPurchase(1.0, "EUR", {}), std::runtime_error);
    // A refused event must not leave a file behind either.
    EXPECT_FALSE(std::filesystem::exists(sdk.file()));
}

TEST_F(LocalSocialSdkTest, AnEventLineKeepsTheTypesOfItsParameters) {
    LocalSocialSdk sdk(options());
    start(sdk);
    // An integer, a double and a string go in, in an order that is not alphabetical.
    sdk.logAppEvent("Daily Reward", 20.0f,
                    {{"order", 3}, {"value", 500.0}, {"type", std::string("Coins")}});
    const auto written = lines(sdk.file());
    ASSERT_EQ(written.size(), 1u);
    // The adjacent raw strings join into one line. Parameters come out sorted by key, so "type"
    // precedes "value", and whole floating values keep their ".0", which lets a reader tell 500.0
    // from an integer.
    EXPECT_EQ(written[0],
              R"({"time":"2025-03-01T18:04:05.123Z","kind":"event","name":"Daily Reward",)"
              R"("valueToSum":20.0,"parameters":{"order":3,"type":"Coins","value":500.0}})");
    const auto line = nlohmann::json::parse(written[0]);
    EXPECT_TRUE(line["parameters"]["order"].is_number_integer());
    EXPECT_TRUE(line["parameters"]["value"].is_number_float());
    EXPECT_TRUE(line["parameters"]["type"].is_string());
}

TEST_F(LocalSocialSdkTest, APurchaseIsALineOfItsOwnKind) {
    LocalSocialSdk sdk(options());
    start(sdk);
    sdk.logPurchase(1.99, "EUR", {{"fb_product_name", std::string("No ads")}});
    const auto written = lines(sdk.file());
    ASSERT_EQ(written.size(), 1u);
    const auto line = nlohmann::json::parse(written[0]);
    EXPECT_EQ(line["kind"], "purchase");
    // Compared with a tolerance of a few units in the last place, as 1.99 has no exact binary
    // form.
    EXPECT_DOUBLE_EQ(line["amount"].get<double>(), 1.99);
    EXPECT_EQ(line["currency"], "EUR");
    EXPECT_EQ(line["parameters"]["fb_product_name"], "No ads");
}

TEST_F(LocalSocialSdkTest, TextThatIsNotUtf8IsStillWritten) {
    LocalSocialSdk sdk(options());
    start(sdk);
    // The byte ff never occurs in UTF-8, and c3 opens a two-byte sequence that ends here. The JSON
    // library throws on such text by default when it serialises, so the sink has to deal with it
    // and still write the line.
    EXPECT_NO_THROW(sdk.logAppEvent("bad\xff name", 1.0f, {{"k", std::string("\xc3")}}));
    const auto written = lines(sdk.file());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_TRUE(nlohmann::json::accept(written[0])) << written[0];
}

TEST_F(LocalSocialSdkTest, AnEarlierRunsLinesAreKept) {
    {
        // The inner scope ends the first sink before the second one opens the same file, as two
        // runs of the program would. The second must append, not truncate.
        LocalSocialSdk first(options());
        start(first);
        first.logAppEvent("Restart", 1.0f, {});
    }
    LocalSocialSdk second(options());
    start(second);
    second.logAppEvent("Continue", 1.0f, {});
    const auto written = lines(second.file());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(written[0])["name"], "Restart");
    EXPECT_EQ(nlohmann::json::parse(written[1])["name"], "Continue");
}

TEST_F(LocalSocialSdkTest, ALineCutShortByAKillIsEndedBeforeTheNextEvent) {
    const std::string whole = R"({"time":"2025-03-01T18:04:05.123Z","kind":"activation"})";
    struct Case {
        const char* what;
        std::string before;       // what an earlier run left
        std::size_t linesBefore;  // the lines it counts as
    };
    const Case cases[] = {
        {"a torn last line", whole + "\n" + R"({"time":"2025-03-01T18:0)", 2},
        {"only a torn line", R"({"time":"2025)", 1},
        {"whole lines", whole + "\n", 1},
        {"an empty file", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.path() / "data");
        std::filesystem::create_directories(dir.path() / "data");
        LocalSocialSdk sdk(options());
        std::ofstream(sdk.file(), std::ios::binary) << c.before;
        start(sdk);
        sdk.logAppEvent("Restart", 1.0f, {});
        const auto written = lines(sdk.file());
        ASSERT_EQ(written.size(), c.linesBefore + 1);
        EXPECT_EQ(nlohmann::json::parse(written.back())["name"], "Restart");
        EXPECT_TRUE(written.back().starts_with("{\"time\"")) << "a line of its own";
        for (const std::string& line : written)
            EXPECT_FALSE(line.empty()) << "no blank line is added to a whole file";
    }
}

TEST_F(LocalSocialSdkTest, TheFileIsRotatedBeforeItPassesTheSize) {
    // A line here takes 106 to 108 bytes with its newline, so three fit and a fourth would pass
    // 400. The file therefore turns over several times in 30 events.
    constexpr std::uintmax_t kLimit = 400;
    LocalSocialSdk sdk(options(kLimit));
    start(sdk);
    for (int i = 0; i < 30; ++i) {
        sdk.logAppEvent("Event " + std::to_string(i), 1.0f, {{"i", i}});
        // Checked after each event, because a file that grew too large for a moment would be
        // hidden by the next rotation.
        ASSERT_LE(std::filesystem::file_size(sdk.file()), kLimit) << "after event " << i;
    }
    ASSERT_TRUE(std::filesystem::exists(sdk.rotatedFile()));
    EXPECT_LE(std::filesystem::file_size(sdk.rotatedFile()), kLimit);
    // The two files hold the latest events, in order, the older ones in the rotated file.
    std::vector<std::string> all = lines(sdk.rotatedFile());
    for (const auto& line : lines(sdk.file()))
        all.push_back(line);
    // With no lines at all the loop below would check nothing and pass.
    ASSERT_FALSE(all.empty());
    // The kept lines must be an unbroken run ending at event 29. With six lines left, for example,
    // the first has to be event 24; a lost, repeated or swapped line breaks the count.
    int expected = 30 - static_cast<int>(all.size());
    for (const auto& line : all)
        EXPECT_EQ(nlohmann::json::parse(line)["parameters"]["i"], expected++);
}

TEST_F(LocalSocialSdkTest, ADataFolderThatCannotBeUsedLeavesTheSdkUninitialised) {
    // A plain file takes the folder's path, so the folder cannot be made.
    std::ofstream(dir.path() / "data") << "a file where the folder should be";
    LocalSocialSdk sdk(options());
    int completions = 0;
    // The start helper is no use here, since it asserts that init succeeded.
    sdk.init([&completions] { ++completions; }, [](bool) {});
    // The completion runs on failure too, so a caller waiting for it is not left hanging; it
    // learns the result from isInitialized.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sdk.isInitialized());
    EXPECT_THROW(sdk.logAppEvent("Restart", 1.0f, {}), std::runtime_error);
}

TEST_F(LocalSocialSdkTest, TheCompletionGoesThroughThePostedPath) {
    std::vector<std::function<void()>> posted;
    LocalSocialSdkOptions o = options();
    // Keeps the work instead of running it, standing in for a queue that is drained later. It must
    // be set before the options are moved into the sink.
    o.post = [&posted](std::function<void()> work) { posted.push_back(std::move(work)); };
    LocalSocialSdk sdk(std::move(o));
    int completions = 0;
    sdk.init([&completions] { ++completions; }, [](bool) {});
    // Nothing may run inside init once a post function is given; the completion comes when the
    // posted work is called.
    EXPECT_EQ(completions, 0);
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_EQ(completions, 1);
}

}  // namespace
