// The remote configuration through the desktop service (file, unreachable URL, bundled
// default; an answering https URL is in remote_config_https_test), the cached configuration, the
// typed getters, ELK level parsing, the single-subscriber event, thread-safe reads, and that
// credentials never reach the console or the data folder in clear.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <ostream>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/console.h"
#include "game/config/constants.h"
#include "game/config/savings.h"
#include "platform/local/local_remote_config.h"
#include "savings_fixture.h"

namespace {

namespace fs = std::filesystem;
using configtest::MainQueue;
using configtest::SavingsTest;
using engine::Channel;
using engine::ConsoleCapture;
using melorix::Savings;
using nlohmann::json;
using platform::ConfigOrigin;
using platform::ConfigRequestStatus;
using platform::LocalRemoteConfig;

constexpr const char* kPassword = "Pw-Octopus-4417-Marmalade";
constexpr const char* kUser = "elk-writer-Tangerine";

// A port on this machine that nothing listens on.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

json fullConfig() {
    return {{"ELK_LogLevels", "18,19,20"},
            {"ELK_RequestTimeout", 2500},
            {"ELK_User", kUser},
            {"ELK_Pwd", kPassword},
            {"ELK_URL", "http://127.0.0.1:1"},
            {"FreezeAppOnNetworkErrors", true},
            {"PayedAppPackage", "com.melorix.paid"},
            {"Link_app_android", "https://play.example/melorix"},
            {"Link_app_ios", "https://apps.example/melorix"},
            {"ADS_Integration", "AdMob"},
            {"Placement_Name_Interstitial", "inter"},
            {"Placement_Name_InterstitialMinigame", "inter-mini"},
            {"Placement_Name_RewardVideo", "reward"},
            {"Placement_Name_DoubledDailyReward", "double"},
            {"Placement_Name_ClaimMoney", "claim"},
            {"Banner_Size_3", "SMART"},
            {"Banner_Position_3", 1},
            {"Placement_Name_Banner_3", "banner-rock"},
            {"DailyRewards_Config", R"({"DailyRewards":[]})"},
            {"Products_Config", R"({"Products":[]})"}};
}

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

class RemoteConfigTest : public SavingsTest {
  protected:
    void use(const std::string& source, fs::path defaultFile = {},
             std::shared_ptr<platform::HttpClient> http = nullptr) {
        service_.reset();
        platform::LocalRemoteConfigOptions options;
        options.source = source;
        options.defaultFile =
            defaultFile.empty() ? platform::bundledRemoteConfigFile() : defaultFile;
        options.http = std::move(http);
        options.timeoutMs = 3000;
        service_ = std::make_unique<LocalRemoteConfig>(options, queue_.poster());
        bind(service_.get());
        Savings::RemoteConfigLoadedCompleted().clear();
        Savings::RemoteConfigLoadedCompleted().subscribe(
            this, [this](ConfigRequestStatus status) { events_.push_back(status); });
    }
    fs::path writeSource(const std::string& text) {
        const fs::path file = temp_.path() / "remote.json";
        configtest::writeText(file, text);
        return file;
    }
    // Starts a fetch and pumps the main queue until its completion has been handled.
    void loadAndWait() {
        const std::size_t before = events_.size();
        Savings::LoadConfigFromRemote();
        queue_.pumpUntil([&] { return events_.size() > before; });
    }
    void TearDown() override {
        Savings::Unbind();
        service_.reset();
        queue_.pump();
        SavingsTest::TearDown();
    }

    MainQueue queue_;
    std::unique_ptr<LocalRemoteConfig> service_;
    std::vector<ConfigRequestStatus> events_;
};

void expectMissingValues() {
    EXPECT_EQ(Savings::ELK_RequestTimeout(), -1);
    EXPECT_FALSE(Savings::FreezeAppOnNetworkError());
    EXPECT_EQ(Savings::ADS_Integration(), "");
    EXPECT_EQ(Savings::ElasticURL(), "");
    EXPECT_EQ(Savings::ElasticUser(), "");
    EXPECT_EQ(Savings::ElasticPwd(), "");
    EXPECT_TRUE(Savings::ELKLogLevels().empty());
    EXPECT_EQ(Savings::GetBannerPosition(3), -1);
    EXPECT_EQ(Savings::GetBannerSize(3), "");
    EXPECT_EQ(Savings::GetBannerPlacement(3), "");
    EXPECT_EQ(Savings::PayedAppPackage(), "");
    EXPECT_EQ(Savings::DailyRewards(), "");
    EXPECT_EQ(Savings::Products(), "");
}

void expectFullValues() {
    EXPECT_EQ(Savings::ELKLogLevels(), (std::vector<int>{18, 19, 20}));
    EXPECT_EQ(Savings::ELK_RequestTimeout(), 2500);
    EXPECT_EQ(Savings::ElasticUser(), kUser);
    EXPECT_EQ(Savings::ElasticPwd(), kPassword);
    EXPECT_EQ(Savings::ElasticURL(), "http://127.0.0.1:1");
    EXPECT_TRUE(Savings::FreezeAppOnNetworkError());
    EXPECT_EQ(Savings::PayedAppPackage(), "com.melorix.paid");
    EXPECT_EQ(Savings::LinkAppAndroid(), "https://play.example/melorix");
    EXPECT_EQ(Savings::LinkAppIos(), "https://apps.example/melorix");
    EXPECT_EQ(Savings::ADS_Integration(), "AdMob");
    EXPECT_EQ(Savings::InterstitialPlacement(), "inter");
    EXPECT_EQ(Savings::InterstitialMinigamePlacement(), "inter-mini");
    EXPECT_EQ(Savings::RewardPlacement(), "reward");
    EXPECT_EQ(Savings::DoubledDailyReward_RewardPlacement(), "double");
    EXPECT_EQ(Savings::ClaimMoney_RewardPlacement(), "claim");
    EXPECT_EQ(Savings::GetBannerSize(3), "SMART");
    EXPECT_EQ(Savings::GetBannerPosition(3), 1);
    EXPECT_EQ(Savings::GetBannerPlacement(3), "banner-rock");
    EXPECT_EQ(Savings::GetBannerPlacement(4), "");
    EXPECT_EQ(Savings::DailyRewards(), R"({"DailyRewards":[]})");
    EXPECT_EQ(Savings::Products(), R"({"Products":[]})");
}

TEST_F(RemoteConfigTest, BeforeAnyAnswerEveryGetterReturnsItsMissingValue) {
    use(writeSource(fullConfig().dump()).string());
    expectMissingValues();
}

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

TEST_F(RemoteConfigTest, UnreachableUrlUsesTheCachedConfigurationOfAnEarlierRun) {
    secrets_->set("RemoteConfiguration", fullConfig().dump());
    use("http://127.0.0.1:" + std::to_string(closedPort()) + "/config.json");
    ConsoleCapture console;
    loadAndWait();
    EXPECT_EQ(events_, (std::vector<ConfigRequestStatus>{ConfigRequestStatus::Failed}));
    expectFullValues();
    EXPECT_TRUE(console.contains(
        "kelvo-script:  kelvo-script: Savings.ConfigManager_FetchCompleted Failed"));
    EXPECT_TRUE(console.contains("remote=True"));
    EXPECT_EQ(Savings::RemoteConfiguration(), fullConfig().dump());
}

TEST_F(RemoteConfigTest, FailureWithoutCacheLeavesMissingValuesAndTheNextLoadFetchesAgain) {
    use(writeSource("[1, 2, 3]").string());
    ConsoleCapture console;
    loadAndWait();
    EXPECT_EQ(events_.back(), ConfigRequestStatus::Failed);
    expectMissingValues();
    EXPECT_TRUE(console.contains("remote-config: "));
    EXPECT_TRUE(console.contains("does not hold one JSON object"));
    // Every later scene start fetches again; now the file answers.
    configtest::writeText(temp_.path() / "remote.json", fullConfig().dump());
    loadAndWait();
    EXPECT_EQ(events_.back(), ConfigRequestStatus::Success);
    expectFullValues();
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
            EXPECT_EQ(console.texts(Channel::Warning),
                      (std::vector<std::string>{std::string("remote-config: ") + url.shown +
                                                answer.after}));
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
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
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

TEST_F(RemoteConfigTest, MissingFileAndUnparsableCacheFail) {
    secrets_->set("RemoteConfiguration", "{not json");
    use((temp_.path() / "absent.json").string());
    loadAndWait();
    EXPECT_EQ(events_.back(), ConfigRequestStatus::Failed);
    expectMissingValues();
    EXPECT_FALSE(Savings::HasRemoteConfig());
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

TEST_F(RemoteConfigTest, NoServiceCountsAsAFailedFetch) {
    Savings::Unbind();
    Savings::Bind({prefs_.get(), secrets_.get(), nullptr, &device_});
    secrets_->set("RemoteConfiguration", R"({"ADS_Integration":"AdMob"})");
    std::vector<ConfigRequestStatus> seen;
    Savings::RemoteConfigLoadedCompleted().subscribe(
        &seen, [&](ConfigRequestStatus status) { seen.push_back(status); });
    Savings::LoadConfigFromRemote();
    EXPECT_EQ(seen, (std::vector<ConfigRequestStatus>{ConfigRequestStatus::Failed}));
    EXPECT_EQ(Savings::ADS_Integration(), "AdMob");
}

TEST_F(RemoteConfigTest, ServiceDestroyedDuringAFetchJoinsAndDropsTheCompletion) {
    use(writeSource(fullConfig().dump()).string());
    Savings::LoadConfigFromRemote();
    Savings::Unbind();
    service_.reset();  // joins the worker
    queue_.pump();     // the queued completion finds the service closed
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(Savings::HasRemoteConfig());
}

TEST_F(RemoteConfigTest, UnbindIgnoresTheCompletionOfAnEarlierBinding) {
    use(writeSource(fullConfig().dump()).string());
    Savings::LoadConfigFromRemote();
    queue_.waitForWork();  // the completion is on its way
    Savings::Unbind();
    bind(service_.get());
    queue_.pump();
    EXPECT_FALSE(Savings::HasRemoteConfig());
    EXPECT_FALSE(Savings::LoadingRemote());
}

TEST_F(RemoteConfigTest, RemoteConfigLoadedCompletedTakesOneSubscriber) {
    auto& event = Savings::RemoteConfigLoadedCompleted();
    event.clear();
    int first = 0, second = 0;
    EXPECT_TRUE(event.subscribe(&first, [&](ConfigRequestStatus) { ++first; }));
    EXPECT_FALSE(event.subscribe(&second, [&](ConfigRequestStatus) { ++second; }));
    answer({{"ADS_Integration", "AdMob"}});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(event.unsubscribe(&second));
    EXPECT_TRUE(event.unsubscribe(&first));
    EXPECT_FALSE(event.unsubscribe(&first));
    Savings::LoadConfigFromRemote();  // nobody listens: nothing fails
    EXPECT_EQ(first, 1);
}

TEST_F(RemoteConfigTest, GettersMatchNamesExactlyAndSurviveOddKinds) {
    answer({{"Placement_Name_Banner_3", "three"},
            {"placement_name_banner_4", "lower"},
            {"Banner_Position_5", "6"},
            {"Banner_Position_6", "six"},
            {"Banner_Position_7", 12345678901LL},
            {"Banner_Position_8", 2.9},
            {"FreezeAppOnNetworkErrors", "true"},
            {"ELK_RequestTimeout", nullptr},
            {"ELK_URL", 42},
            {"Products_Config", {{"Products", json::array()}}}});
    EXPECT_EQ(Savings::GetBannerPlacement(3), "three");
    EXPECT_EQ(Savings::GetBannerPlacement(4), "");
    EXPECT_EQ(Savings::GetBannerPosition(5), 6);
    EXPECT_EQ(Savings::GetBannerPosition(6), -1);
    EXPECT_EQ(Savings::GetBannerPosition(7), -1);
    EXPECT_EQ(Savings::GetBannerPosition(8), 2);
    EXPECT_TRUE(Savings::FreezeAppOnNetworkError());
    EXPECT_EQ(Savings::ELK_RequestTimeout(), -1);
    EXPECT_EQ(Savings::ElasticURL(), "42");
    EXPECT_EQ(Savings::Products(), R"({"Products":[]})");
    EXPECT_EQ(Savings::GetIntValue("absent"), -1);
    EXPECT_FALSE(Savings::GetBoolValue("absent"));
    EXPECT_EQ(Savings::GetStringValue("absent"), "");
}

struct LevelsCase {
    const char* text;
    std::vector<int> levels;
};

void PrintTo(const LevelsCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ElkLevels : public SavingsTest, public ::testing::WithParamInterface<LevelsCase> {};

TEST_P(ElkLevels, ParseAsCommaSeparatedNumbers) {
    answer({{"ELK_LogLevels", GetParam().text}});
    EXPECT_EQ(Savings::ELKLogLevels(), GetParam().levels) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ElkLevels,
    ::testing::Values(LevelsCase{"18,19,20", {18, 19, 20}}, LevelsCase{"50", {}},
                      LevelsCase{"20", {}}, LevelsCase{"20,50", {20, 50}},
                      LevelsCase{" 20 , 50 ", {20, 50}}, LevelsCase{"20,", {20}},
                      LevelsCase{",", {}}, LevelsCase{"x,49", {49}}, LevelsCase{"18,,19", {18, 19}},
                      LevelsCase{"1e3,20", {20}}, LevelsCase{"99999999999,20", {20}}));

TEST_F(SavingsTest, ElkLevelsAreKeptOnlyOnceParsed) {
    EXPECT_TRUE(melorix::Savings::ELKLogLevels().empty());  // before the answer: nothing kept
    answer({{"ELK_LogLevels", "20,50"}});
    EXPECT_EQ(melorix::Savings::ELKLogLevels(), (std::vector<int>{20, 50}));
    // Kept for the rest of the run, even if the configuration in use changes.
    melorix::Savings::ConfigManager_FetchCompleted(
        {platform::ConfigOrigin::Remote, platform::ConfigRequestStatus::Failed});
    EXPECT_EQ(melorix::Savings::ELKLogLevels(), (std::vector<int>{20, 50}));
    melorix::Savings::Unbind();
    EXPECT_TRUE(melorix::Savings::ELKLogLevels().empty());
}

// Every file under `folder`, whatever its kind, read as bytes.
std::vector<std::pair<fs::path, std::string>> everyFile(const fs::path& folder) {
    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.emplace_back(entry.path(), configtest::readBytes(entry.path()));
    }
    return files;
}

TEST_F(RemoteConfigTest, CredentialsAppearInNoConsoleLineAndNoDataFileInClear) {
    ConsoleCapture console;
    // A legacy clear-text cache of an earlier version holds other credentials: moved away.
    const fs::path source = writeSource(fullConfig().dump());
    use(source.string());
    loadAndWait();
    EXPECT_EQ(Savings::ElasticPwd(), kPassword);
    expectFullValues();
    // Every getter and a second scene start.
    (void)Savings::ADSEnabled();
    Savings::LoadConfigFromRemote();

    // Next run: the service fails, the cache answers.
    Savings::Unbind();
    service_.reset();
    prefs_.reset();
    secrets_.reset();
    openStores();
    use("http://127.0.0.1:" + std::to_string(closedPort()) + "/");
    loadAndWait();
    EXPECT_EQ(Savings::ElasticPwd(), kPassword);
    // A source that is broken JSON quoting the password: the parse error must not echo it.
    configtest::writeText(source, std::string(R"({"ELK_Pwd": ")") + kPassword + R"(" ,,, })");
    Savings::Unbind();
    use(source.string());
    loadAndWait();
    // The catalogue and its error line too.
    melorix::SceneManager::Load().Save();

    for (const auto& line : console.lines()) {
        EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(kUser), std::string::npos) << line.text;
    }
    const auto files = everyFile(dataDir_);
    ASSERT_FALSE(files.empty());
    for (const auto& [file, bytes] : files) {
        EXPECT_EQ(bytes.find(kPassword), std::string::npos) << file;
        EXPECT_EQ(bytes.find(kUser), std::string::npos) << file;
    }
    for (const auto& entry : prefs_->entries())
        EXPECT_NE(entry.first, "RemoteConfiguration");
}

// Reads from other threads (the logger, shipping workers) while the main thread answers
// fetches and rebinds: run under ThreadSanitizer by the tsan preset.
TEST_F(SavingsTest, ThreadSafeReadsDuringFetchesAndRebinds) {
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const std::string user = melorix::Savings::UserID();
                const auto levels = melorix::Savings::ELKLogLevels();
                const std::string url = melorix::Savings::ElasticURL();
                const std::string name = melorix::Savings::ElasticUser();
                const std::string pwd = melorix::Savings::ElasticPwd();
                const int timeout = melorix::Savings::ELK_RequestTimeout();
                EXPECT_FALSE(user.empty());
                EXPECT_TRUE(pwd.empty() || pwd == kPassword);
                (void)levels;
                (void)url;
                (void)name;
                (void)timeout;
                reads.fetch_add(1);
            }
        });
    }
    for (int round = 0; round < 200; ++round) {
        answer(fullConfig());
        melorix::Savings::Unbind();
        bind();
    }
    while (reads.load() < 1000)
        std::this_thread::yield();
    stop.store(true);
    for (auto& thread : readers)
        thread.join();
    EXPECT_GE(reads.load(), 1000);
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
