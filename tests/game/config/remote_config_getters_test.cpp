// The typed getters before and after an answer, the single-subscriber completion event, ELK
// level parsing, and thread-safe reads.

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "game/config/savings.h"
#include "savings_fixture.h"

#include "remote_config_test_kit.h"

namespace {

using namespace remote_config_test;

TEST_F(RemoteConfigTest, BeforeAnyAnswerEveryGetterReturnsItsMissingValue) {
    use(writeSource(fullConfig().dump()).string());
    expectMissingValues();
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

}  // namespace
