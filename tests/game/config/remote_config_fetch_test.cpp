// Fetching the remote configuration: file, URL and bundled sources, loads while a fetch runs,
// and the warnings and refusals for answers that fail (an answering https URL is in
// remote_config_https_test).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/console.h"
#include "game/config/constants.h"
#include "game/config/savings.h"
#include "platform/local/local_remote_config.h"
#include "savings_fixture.h"

#include "remote_config_test_kit.h"

namespace {

using namespace remote_config_test;

constexpr const char* kPlainHttpWarning =
    " is plain HTTP to another machine; its settings, the log index's user name and password "
    "among them, cross the network unencrypted (use https://)";

// Answers every request with one response and keeps what it was asked.
class CannedHttpClient : public platform::HttpClient {
  public:
    explicit CannedHttpClient(platform::HttpResponse answer) : answer_(std::move(answer)) {}
    platform::HttpResponse send(const platform::HttpRequest& request) override {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        return answer_;
    }
    std::vector<platform::HttpRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    const platform::HttpResponse answer_;
    mutable std::mutex mutex_;
    std::vector<platform::HttpRequest> requests_;
};

TEST_F(RemoteConfigTest, FileSourceGivesRemoteSuccessAndIsCachedInProtectedStorage) {
    use(writeSource(fullConfig().dump(2)).string());
    ConsoleCapture console;
    loadAndWait();
    EXPECT_EQ(events_, (std::vector<ConfigRequestStatus>{ConfigRequestStatus::Success}));
    expectFullValues();
    EXPECT_EQ(Savings::RemoteConfiguration(), fullConfig().dump());
    EXPECT_FALSE(prefs_->has("RemoteConfiguration"));
    EXPECT_EQ(service_->customUserId(), device_.uniqueDeviceId);
    EXPECT_EQ(service_->environmentId(),
              melorix::Constants::GetEnvironmentKey(false, device_.version).value());

    const std::string env = service_->environmentId();
    EXPECT_EQ(configtest::loggerLines(console, Channel::Plain),
              (std::vector<std::string>{
                  "kelvo-script:  kelvo-script: Savings.LoadConfigFromRemote",
                  "kelvo-script:  kelvo-script: Savings.LoadConfigFromRemote " + env +
                      " Version=2.0.5 Savings.UserID " + device_.uniqueDeviceId,
                  "kelvo-script:  kelvo-script: Savings.ConfigManager_FetchCompleted Success",
                  "kelvo-script:  kelvo-script: Savings.ConfigManager_FetchCompleted New settings "
                  "loaded this session; update values accordingly.",
                  "kelvo-script:  kelvo-script: Savings.OnConfigLoeded Fetched data from "
                  "remote=True"}));
}

TEST_F(RemoteConfigTest, AfterTheAnswerALoadReportsSuccessAtOnceWithFalse) {
    use(writeSource(fullConfig().dump()).string());
    loadAndWait();
    ConsoleCapture console;
    Savings::LoadConfigFromRemote();
    EXPECT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_.back(), ConfigRequestStatus::Success);
    EXPECT_EQ(configtest::loggerLines(console, Channel::Plain),
              (std::vector<std::string>{
                  "kelvo-script:  kelvo-script: Savings.LoadConfigFromRemote",
                  "kelvo-script:  kelvo-script: Savings.OnConfigLoeded Fetched data from "
                  "remote=False"}));
    EXPECT_EQ(queue_.pump(), 0);
}

TEST_F(RemoteConfigTest, FetchRunsOnAWorkerThreadAndCompletesOnTheMainThread) {
    use(writeSource(fullConfig().dump()).string());
    const auto mainThread = std::this_thread::get_id();
    std::thread::id completedOn;
    Savings::RemoteConfigLoadedCompleted().clear();
    Savings::RemoteConfigLoadedCompleted().subscribe(this, [&](ConfigRequestStatus status) {
        completedOn = std::this_thread::get_id();
        events_.push_back(status);
    });
    Savings::LoadConfigFromRemote();
    EXPECT_TRUE(events_.empty());  // fetch() returned at once
    queue_.pumpUntil([&] { return !events_.empty(); });
    EXPECT_EQ(completedOn, mainThread);
    EXPECT_EQ(Savings::ElasticPwd(), kPassword);
}

TEST_F(RemoteConfigTest, ASecondLoadDuringAFetchDoesNothing) {
    use(writeSource(fullConfig().dump()).string());
    Savings::LoadConfigFromRemote();
    ConsoleCapture console;
    Savings::LoadConfigFromRemote();
    EXPECT_EQ(
        configtest::loggerLines(console, Channel::Plain),
        (std::vector<std::string>{"kelvo-script:  kelvo-script: Savings.LoadConfigFromRemote"}));
    EXPECT_TRUE(Savings::LoadingRemote());
    queue_.pumpUntil([&] { return !events_.empty(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    queue_.pump();
    EXPECT_EQ(events_.size(), 1u);
    EXPECT_FALSE(Savings::LoadingRemote());
}

TEST_F(RemoteConfigTest, SecondLoadDuringAFetchWithTheFakeStartsNoFetch) {
    Savings::LoadConfigFromRemote();
    Savings::LoadConfigFromRemote();
    EXPECT_EQ(fake_.fetches_, 1);
    EXPECT_EQ(fake_.registrations_, 1);
    fake_.succeed({{"ADS_Integration", "AdMob"}});
    EXPECT_FALSE(Savings::LoadingRemote());
    Savings::LoadConfigFromRemote();
    EXPECT_EQ(fake_.fetches_, 1);
}

// The configuration carries the log index's password: fetching it over plain HTTP from another
// machine still works, with one warning; over TLS or from this machine, nothing is said.
TEST_F(RemoteConfigTest, APlainHttpSourceElsewhereIsFetchedWithAWarning) {
    struct Case {
        const char* source;
        bool warned;
    };
    const Case cases[] = {
        {"http://config.example/melorix/c.json?token=t0ken", true},
        {"http://alice:s3cret@config.example:8080/c.json", true},
        {"https://config.example/c.json", false},
        {"http://127.0.0.1:8080/c.json", false},
        {"http://localhost:8080/c.json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Savings::Unbind();
        auto client = std::make_shared<CannedHttpClient>(
            platform::HttpResponse{200, R"({"ADS_Integration":"AdMob"})", ""});
        use(c.source, {}, client);
        ConsoleCapture console;
        loadAndWait();
        EXPECT_EQ(events_.back(), ConfigRequestStatus::Success);
        EXPECT_EQ(Savings::ADS_Integration(), "AdMob");
        ASSERT_EQ(client->requests().size(), 1u);
        const auto warnings = console.texts(Channel::Warning);
        if (c.warned) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0],
                      "remote-config: " + platform::shownUrl(c.source) + kPlainHttpWarning);
        } else {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        }
    }
}

TEST_F(RemoteConfigTest, WarningsShowTheUrlWithoutCredentialsQueryOrFragment) {
    struct UrlCase {
        const char* source;
        const char* shown;
    };
    const UrlCase urls[] = {
        {"https://alice:s3cret@config.example/melorix/c.json?token=t0ken#fr4g",
         "https://config.example/melorix/c.json"},
        {"http://alice@config.example:8080/c.json", "http://config.example:8080/c.json"},
        {"https://config.example/c.json?sig=t0ken", "https://config.example/c.json"},
        {"https://config.example/c.json#fr4g", "https://config.example/c.json"},
        {"https://alice:p@s3cret@config.example?token=t0ken", "https://config.example"},
        {"https://alice:s3cret?#@config.example/c.json", "https://config.example/c.json"},
        {"HTTPS://alice:s3cret@[::1]:8443/c.json", "HTTPS://[::1]:8443/c.json"},
        {"https://config.example/a@b/c.json", "https://config.example/a@b/c.json"},
        {"https://config.example/c.json", "https://config.example/c.json"},
    };
    struct AnswerCase {
        platform::HttpResponse answer;
        const char* after;  // what follows the URL in the warning
    };
    const AnswerCase answers[] = {
        {{500, "", "HTTP 500"}, " did not answer: HTTP 500"},
        {{0, "", "Could not connect"}, " did not answer: Could not connect"},
        {{200, "not json", ""}, " is not JSON (error at byte 2)"},
        {{200, "[1]", ""}, " does not hold one JSON object"},
        {{200, R"({"ELK_Pwd": "s3cret", "ELK_RequestTimeout": 1e400})", ""},
         " is not JSON (a number out of range)"},
    };
    for (const UrlCase& url : urls) {
        for (const AnswerCase& answer : answers) {
            SCOPED_TRACE(std::string(url.source) + answer.after);
            auto client = std::make_shared<CannedHttpClient>(answer.answer);
            Savings::Unbind();
            use(url.source, {}, client);
            ConsoleCapture console;
            loadAndWait();
            EXPECT_EQ(events_.back(), ConfigRequestStatus::Failed);
            ASSERT_EQ(client->requests().size(), 1u);
            EXPECT_EQ(client->requests()[0].url, url.source);  // asked as given
            std::vector<std::string> expected;
            if (std::string_view(url.source).starts_with("http://"))
                expected.push_back(std::string("remote-config: ") + url.shown + kPlainHttpWarning);
            expected.push_back(std::string("remote-config: ") + url.shown + answer.after);
            EXPECT_EQ(console.texts(Channel::Warning), expected);
            for (const auto& line : console.lines()) {
                for (const char* secret : {"alice", "s3cret", "t0ken", "fr4g"})
                    EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
            }
        }
    }
}

// A configuration nested far deeper than any real one, from each place it can come from. It is
// refused with one error line and the game goes on with what it had.
TEST_F(RemoteConfigTest, DeeplyNestedConfigurationsAreRefusedWherever) {
    const std::string deep = R"({"ELK_URL":"https://logs.example","x":)" +
                             std::string(100'000, '[') + std::string(100'000, ']') + "}";
    const auto expectOneErrorLine = [](const ConsoleCapture& console) {
        const auto errors = console.texts(Channel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("nested deeper than 64 levels"), std::string::npos) << errors[0];
    };
    {
        SCOPED_TRACE("fetched from a file");
        use(writeSource(deep).string());
        ConsoleCapture console;
        loadAndWait();
        EXPECT_EQ(events_.back(), ConfigRequestStatus::Failed);
        EXPECT_EQ(Savings::ElasticURL(), "");
        expectOneErrorLine(console);
    }
    {
        SCOPED_TRACE("fetched over HTTP");
        Savings::Unbind();
        use("https://config.example/c.json", {},
            std::make_shared<CannedHttpClient>(platform::HttpResponse{200, deep, ""}));
        ConsoleCapture console;
        loadAndWait();
        EXPECT_EQ(events_.back(), ConfigRequestStatus::Failed);
        expectOneErrorLine(console);
    }
    const ClosedPort refusing;
    const std::string closed = refusing.url("/");
    {
        SCOPED_TRACE("cached by an earlier run");
        Savings::Unbind();
        secrets_->set("RemoteConfiguration", deep);
        use(closed);
        ConsoleCapture console;
        loadAndWait();
        EXPECT_EQ(events_.back(), ConfigRequestStatus::Failed);
        EXPECT_FALSE(Savings::HasRemoteConfig());
        expectOneErrorLine(console);
        EXPECT_EQ(secrets_->get("RemoteConfiguration"), deep);  // kept for a later fetch to replace
    }
    {
        SCOPED_TRACE("left in clear text by an older version");
        Savings::Unbind();
        secrets_->remove("RemoteConfiguration");
        prefs_->setString("RemoteConfiguration", deep);
        use(closed);
        ConsoleCapture console;
        loadAndWait();
        EXPECT_FALSE(Savings::HasRemoteConfig());
        expectOneErrorLine(console);
        EXPECT_FALSE(prefs_->has("RemoteConfiguration"));
    }
}

TEST_F(RemoteConfigTest, AnHttpAnswerIsCappedLikeAFile) {
    constexpr std::size_t kCap = 8u << 20;
    // A valid object of exactly `size` bytes.
    const auto objectOf = [](std::size_t size) {
        const std::string frame = R"({"pad":""})";
        std::string text = frame;
        text.insert(8, size - frame.size(), 'x');
        return text;
    };
    struct Case {
        const char* name;
        platform::HttpResponse answer;
        ConfigRequestStatus status;
        const char* warning;  // after the URL; none expected when empty
    };
    const Case cases[] = {
        // A client that does not keep to the limit it was given.
        {"a body over the cap",
         {200, objectOf(kCap + 1), ""},
         ConfigRequestStatus::Failed,
         ": answer larger than 8 MiB"},
        {"a body at the cap", {200, objectOf(kCap), ""}, ConfigRequestStatus::Success, ""},
        // One that does: the transfer broke off with its reason.
        {"an abandoned transfer",
         {200, "", "answer larger than 8388608 bytes"},
         ConfigRequestStatus::Failed,
         " did not answer: answer larger than 8388608 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = std::make_shared<CannedHttpClient>(c.answer);
        Savings::Unbind();
        use("https://config.example/c.json", {}, client);
        ConsoleCapture console;
        loadAndWait();
        EXPECT_EQ(events_.back(), c.status);
        ASSERT_EQ(client->requests().size(), 1u);
        EXPECT_EQ(client->requests()[0].maxBodyBytes, kCap);
        const auto warnings = console.texts(Channel::Warning);
        if (*c.warning == '\0') {
            EXPECT_TRUE(warnings.empty());
        } else {
            EXPECT_EQ(warnings, (std::vector<std::string>{
                                    std::string("remote-config: https://config.example/c.json") +
                                    c.warning}));
        }
    }
}

// A file that cannot be read is named for what it is: "no such file" only when nothing is
// there. A device or a pipe is never read (it could be endless, or wait for ever).
TEST_F(RemoteConfigTest, AFileSourceThatCannotBeReadSaysWhatIsWrongWithIt) {
    const fs::path folder = temp_.path() / "a-folder";
    fs::create_directories(folder);
    const fs::path pipe = temp_.path() / "a-pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path huge = temp_.path() / "huge.json";
    configtest::writeText(huge, "{}");
    fs::resize_file(huge, (8u << 20) + 1);
    const fs::path missing = temp_.path() / "missing.json";
    struct Case {
        std::string source;
        std::string says;
    };
    const Case cases[] = {
        {missing.string(), missing.string() + ": no such file"},
        {"file://" + missing.string(), missing.string() + ": no such file"},
        {(missing / "below").string(), (missing / "below").string() + ": no such file"},
        {folder.string(), folder.string() + ": a folder, not a file"},
        {"/dev/zero", "/dev/zero: not a regular file"},
        {pipe.string(), pipe.string() + ": not a regular file"},
        {huge.string(), huge.string() + ": file larger than 8 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Savings::Unbind();
        use(c.source);
        ConsoleCapture console;
        loadAndWait();
        EXPECT_EQ(events_.back(), ConfigRequestStatus::Failed);
        EXPECT_EQ(console.texts(Channel::Warning),
                  (std::vector<std::string>{"remote-config: " + c.says}));
    }
}

// A named source that failed ends its one line with what the game goes on with instead; the
// bundled default has nothing to fall back on, and a source that answers fails nothing.
TEST_F(RemoteConfigTest, AFailedNamedSourceEndsItsLineWithWhatAppliesInstead) {
    int asked = 0;
    const auto instead = [&asked] {
        ++asked;
        return std::string("; something else applies");
    };
    struct Case {
        const char* name;
        std::string source;
        fs::path defaultFile;
        std::vector<std::string> warnings;
        int asked;
    };
    const fs::path missing = temp_.path() / "missing.json";
    const ClosedPort port;
    const std::string closed = port.url("/c.json");
    const Case cases[] = {
        {"a missing file",
         missing.string(),
         {},
         {"remote-config: " + missing.string() + ": no such file; something else applies"},
         1},
        {"an unreachable URL", closed, {}, {"remote-config: " + closed + " did not answer: "}, 1},
        {"a missing bundled default",
         "",
         missing,
         {"remote-config: the bundled default " + missing.string() + ": no such file"},
         0},
        {"a file that answers", writeSource(fullConfig().dump()).string(), {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked = 0;
        Savings::Unbind();
        use(c.source, c.defaultFile, nullptr, instead);
        ConsoleCapture console;
        loadAndWait();
        const auto warnings = console.texts(Channel::Warning);
        ASSERT_EQ(warnings.size(), c.warnings.size());
        for (std::size_t i = 0; i < warnings.size(); ++i) {
            EXPECT_TRUE(warnings[i].starts_with(c.warnings[i])) << warnings[i];
            EXPECT_EQ(warnings[i].ends_with("; something else applies"), c.asked > 0)
                << warnings[i];
        }
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(RemoteConfigTest, NoSourceReadsTheBundledDefault) {
    use("");
    ConsoleCapture console;
    loadAndWait();
    EXPECT_EQ(events_.back(), ConfigRequestStatus::Success);
    EXPECT_TRUE(
        console.contains("kelvo-script: Savings.ConfigManager_FetchCompleted No settings "
                         "loaded this session; using default values."));
    EXPECT_EQ(Savings::ADS_Integration(), "AdMob");
    EXPECT_GT(Savings::ELK_RequestTimeout(), 0);
    EXPECT_FALSE(Savings::FreezeAppOnNetworkError());
    EXPECT_EQ(Savings::PayedAppPackage(), "");
    EXPECT_TRUE(Savings::ADSEnabled());
    for (int scene = 2; scene <= 10; ++scene) {
        EXPECT_FALSE(Savings::GetBannerPlacement(scene).empty()) << scene;
        EXPECT_GE(Savings::GetBannerPosition(scene), 0) << scene;
    }
}

TEST(BundledRemoteConfig, HoldsEveryDesktopKeyAndNoSecrets) {
    const json bundled = json::parse(configtest::readBytes(platform::bundledRemoteConfigFile()));
    ASSERT_TRUE(bundled.is_object());
    EXPECT_FALSE(bundled.contains("ELK_User"));
    EXPECT_FALSE(bundled.contains("ELK_Pwd"));
    for (const char* key : {"ELK_LogLevels", "ELK_RequestTimeout", "ELK_URL",
                            "FreezeAppOnNetworkErrors", "PayedAppPackage", "Link_app_android",
                            "Link_app_ios", "ADS_Integration", "Placement_Name_Interstitial",
                            "Placement_Name_InterstitialMinigame", "Placement_Name_RewardVideo",
                            "Placement_Name_DoubledDailyReward", "Placement_Name_ClaimMoney"})
        EXPECT_TRUE(bundled.contains(key)) << key;
}

TEST(BundledRemoteConfig, IsReadFromTheAssetsRootElseFromTheBuildsAssetsFolder) {
    // The build copies the file next to the generated art, <build>/assets.
    const fs::path buildCopy =
        fs::path(MELORIX_BINARY).parent_path().parent_path() / "assets" / "remote-config.json";
    ASSERT_TRUE(fs::is_regular_file(buildCopy));
    testsupport::TempDir dir;
    fs::create_directories(dir.path() / "with");
    fs::create_directories(dir.path() / "without");
    configtest::writeText(dir.path() / "with" / "remote-config.json", "{}");
    struct Case {
        const char* name;
        std::optional<fs::path> assetsDir;  // $MELORIX_ASSETS_DIR
        fs::path expected;
    };
    const Case cases[] = {
        {"the assets root given", dir.path() / "with", dir.path() / "with" / "remote-config.json"},
        {"an assets root without the file", dir.path() / "without", buildCopy},
        {"the build tree's assets root", std::nullopt, buildCopy},
    };
    const char* saved = std::getenv("MELORIX_ASSETS_DIR");
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.assetsDir)
            ::setenv("MELORIX_ASSETS_DIR", c.assetsDir->c_str(), 1);
        else
            ::unsetenv("MELORIX_ASSETS_DIR");
        const fs::path got = platform::bundledRemoteConfigFile();
        ASSERT_TRUE(fs::is_regular_file(got)) << got;
        EXPECT_TRUE(fs::equivalent(got, c.expected)) << got;
    }
    if (previous)
        ::setenv("MELORIX_ASSETS_DIR", previous->c_str(), 1);
    else
        ::unsetenv("MELORIX_ASSETS_DIR");
}

TEST_F(RemoteConfigTest, MissingBundledDefaultFails) {
    use("", temp_.path() / "no-such-default.json");
    loadAndWait();
    EXPECT_EQ(events_.back(), ConfigRequestStatus::Failed);
}

TEST(RemoteConfigSourceTest, CommandLineThenSettingThenDefault) {
    ::unsetenv("MELORIX_REMOTE_CONFIG");
    EXPECT_EQ(platform::remoteConfigSource(), "");
    ::setenv("MELORIX_REMOTE_CONFIG", "https://config.example/melorix.json", 1);
    EXPECT_EQ(platform::remoteConfigSource(), "https://config.example/melorix.json");
    EXPECT_EQ(platform::remoteConfigSource(std::string("/tmp/config.json")), "/tmp/config.json");
    ::unsetenv("MELORIX_REMOTE_CONFIG");
    EXPECT_TRUE(fs::is_regular_file(platform::bundledRemoteConfigFile()));
}

}  // namespace
