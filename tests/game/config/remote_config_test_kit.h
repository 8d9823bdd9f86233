#pragma once
// What the remote configuration tests share: a full configuration, a port that refuses,
// checks of every getter, and a fixture that binds a desktop service to a source.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/console.h"
#include "game/config/savings.h"
#include "platform/local/local_remote_config.h"
#include "savings_fixture.h"
#include "support/patience.h"

namespace remote_config_test {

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

inline constexpr const char* kPassword = "Pw-Octopus-4417-Marmalade";
inline constexpr const char* kUser = "elk-writer-Tangerine";

// A port of 127.0.0.1 that refuses connections for as long as this object lives: the socket is
// bound but never listens, so no other program (another test run in parallel) can take the
// port meanwhile.
class ClosedPort {
  public:
    ClosedPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("closed port");
        port_ = ntohs(address.sin_port);
    }
    ~ClosedPort() { ::close(fd_); }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    // "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    int fd_;
    int port_ = 0;
};

// Each inner pair starts with a string, so the JSON library builds an object, not an array of
// arrays. Value types are mixed on purpose: a number, a boolean, a comma-separated list, and JSON
// documents kept as plain strings.
inline json fullConfig() {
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

class RemoteConfigTest : public SavingsTest {
  protected:
    void use(const std::string& source, fs::path defaultFile = {},
             std::shared_ptr<platform::HttpClient> http = nullptr,
             std::function<std::string()> afterFailure = {}) {
        service_.reset();
        platform::LocalRemoteConfigOptions options;
        options.source = source;
        options.defaultFile =
            defaultFile.empty() ? platform::bundledRemoteConfigFile() : defaultFile;
        options.http = std::move(http);
        options.timeoutMs = testsupport::kRequestPatience.count();
        options.afterFailure = std::move(afterFailure);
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

    // Declared before the service, which holds a poster from this queue, so it is destroyed after
    // it.
    MainQueue queue_;
    std::unique_ptr<LocalRemoteConfig> service_;
    std::vector<ConfigRequestStatus> events_;
};

// Absent numbers read as -1, strings and lists as empty, and the flag as false.
inline void expectMissingValues() {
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

inline void expectFullValues() {
    // The text "18,19,20" is expected back as three integers in the same order.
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
    // The configuration has banner keys ending in _3 only, so index 4 must give the fallback, not
    // banner 3's value.
    EXPECT_EQ(Savings::GetBannerPlacement(4), "");
    // The embedded document comes back as its original text, unparsed.
    EXPECT_EQ(Savings::DailyRewards(), R"({"DailyRewards":[]})");
    EXPECT_EQ(Savings::Products(), R"({"Products":[]})");
}

}  // namespace remote_config_test
