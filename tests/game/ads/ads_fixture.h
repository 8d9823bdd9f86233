/*
 * Gives each ads test a started engine, a known ads configuration and doubles bound in place of
 * the real SDKs. A test calls the manager, makes sdk_ raise notifications, then compares what
 * comes back through social_.events(), logged() or consoleLines(). The services hold raw pointers
 * into the fixture, so setup binds them before the engine starts and teardown unbinds them before
 * the members are destroyed.
 */
#pragma once
// A fresh engine with the ads manager's world: Savings with an ads configuration, the recording
// ad SDK and a recording social SDK (where ad analytics land), bound as the run's services.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/ads/admob_ads.h"
#include "game/ads/ads_manager.h"
#include "game/config/savings_fixture.h"
#include "game/diagnostics/kelvo_logger.h"
#include "platform/services.h"
#include "platform/social_sdk.h"
#include "support/fake_ad_sdk.h"

namespace adstest {

using Kind = testsupport::FakeAdSdk::Kind;
using melorix::DailyReward;
using melorix::LogLevel;
using melorix::RewardPayload;

// Records the app events it is given.
class RecordingSocialSdk : public platform::SocialSdk {
  public:
    // Reports ready from the start, so a caller that checks first does not hold its events back.
    bool isInitialized() const override { return true; }
    void init(std::function<void()>, std::function<void(bool)>) override {}
    void activateApp() override {}
    void logAppEvent(const std::string& name, float,
                     const platform::EventParameters& parameters) override {
        std::lock_guard lock(mutex_);
        // A call with ad_type "banner" is stored as "AdImpression:banner"; without that parameter
        // the colon stays and nothing follows it. An ad_type that is not a string makes std::get
        // throw.
        const auto type = parameters.find("ad_type");
        events_.push_back(name + ":" +
                          (type == parameters.end() ? "" : std::get<std::string>(type->second)));
    }
    void logPurchase(double, const std::string&, const platform::EventParameters&) override {}

    // Returns a copy made under the lock, so a caller can compare it while another thread keeps
    // logging.
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;  // "AdImpression:banner"
};

// Equality and streaming let whole vectors of lines be compared by EXPECT_EQ and printed readably
// on a mismatch.
struct Line {
    int level;
    std::string text;
    friend bool operator==(const Line&, const Line&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Line& line) {
        return out << line.level << " \"" << line.text << "\"";
    }
};

inline DailyReward reward(int id, int value) {
    DailyReward r;
    r.ID = id;
    r.Value = value;
    r.Reward_Type = DailyReward::RewardType::ClaimCoins;
    return r;
}

// The number at the end of a key is the scene it applies to: 1 is kMenuScene and 3 is kRockScene.
// Other scenes have no banner placement.
inline nlohmann::json adsConfig(const std::string& integration = "AdMob") {
    return {{"ADS_Integration", integration},
            {"Placement_Name_Interstitial", "inter"},
            {"Placement_Name_RewardVideo", "continue"},
            {"Placement_Name_Banner_1", "banner-menu"},
            {"Banner_Size_1", "RECTANGLE"},
            {"Banner_Position_1", 0},
            {"Placement_Name_Banner_3", "banner-rock"},
            {"Banner_Size_3", "SMART"},
            {"Banner_Position_3", 4}};
}

class AdsTest : public configtest::SavingsTest {
  protected:
    static constexpr int kMenuScene = 1;
    static constexpr int kRockScene = 3;

    void SetUp() override {
        SavingsTest::SetUp();
        engine_ = std::make_unique<engine::Engine>(7);
        engine_->registerScene(kMenuScene, "menu", [](engine::Engine&) {});
        engine_->registerScene(kRockScene, "rock", [](engine::Engine&) {});
        platform::updateServices([this](platform::Services& bound) {
            bound.engine = engine_.get();
            bound.ads = &sdk_;
            bound.social = &social_;
        });
        configure(adsConfig());
        engine_->start(kMenuScene);
    }
    // The engine goes while the doubles are still bound, so objects destroyed with it can still
    // reach them. A derived fixture may have reset engine_ already; a second reset does nothing.
    void TearDown() override {
        sdk_.drainSdkThread();
        engine_.reset();
        platform::updateServices([](platform::Services& bound) {
            bound.engine = nullptr;
            bound.ads = nullptr;
            bound.social = nullptr;
        });
        SavingsTest::TearDown();
    }

    // Clears the buffer afterwards, so lines logged while the configuration is applied do not
    // count in the test.
    void configure(const nlohmann::json& config) {
        answer(config);
        melorix::KelvoLogger::ClearBuffer();
    }
    void unbindSdk() {
        platform::updateServices([](platform::Services& bound) { bound.ads = nullptr; });
    }

    melorix::ADSManager& manager() { return *melorix::ADSManager::Instance(); }
    // Only for tests whose configuration selects AdMob, as the cast gives null for any other
    // connector.
    melorix::AdMob_ADS& connector() {
        auto* admob = dynamic_cast<melorix::AdMob_ADS*>(melorix::ADSManager::ConnectorInstance());
        EXPECT_NE(admob, nullptr);
        return *admob;
    }

    // The logger's lines since the last clear, its tag taken off. Error lines ship the buffer
    // away: tests of error lines read the console instead.
    static std::vector<Line> logged() {
        std::vector<Line> lines;
        for (const auto& record : melorix::KelvoLogger::BufferedRecords()) {
            // The tag is 15 characters with its two spaces. Text that itself begins "kelvo-script:
            // ADSManager" has one space there and is kept.
            std::string text = record.Message.value_or("");
            if (text.starts_with("kelvo-script:  "))
                text.erase(0, 15);
            lines.push_back({record.LogLevel, text});
        }
        return lines;
    }
    static void clearLog() { melorix::KelvoLogger::ClearBuffer(); }
    static std::vector<std::string> consoleLines(const engine::ConsoleCapture& console,
                                                 engine::Channel channel) {
        std::vector<std::string> out;
        for (auto& text : configtest::loggerLines(console, channel))
            out.push_back(text.substr(15));
        return out;
    }

    static Line debug(std::string text) { return {static_cast<int>(LogLevel::Debug), text}; }
    static Line warning(std::string text) { return {static_cast<int>(LogLevel::Warning), text}; }
    static Line adsDebug(std::string text) { return {static_cast<int>(LogLevel::ADSDebug), text}; }
    static Line adsWarning(std::string text) {
        return {static_cast<int>(LogLevel::ADSWarning), text};
    }

    // Declared before engine_, so both doubles are destroyed after it.
    testsupport::FakeAdSdk sdk_;
    RecordingSocialSdk social_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace adstest
