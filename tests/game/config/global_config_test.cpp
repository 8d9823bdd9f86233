// The process-wide navigation state, the shared catalogue and the constants.

#include "game/config/global_config.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "engine/console.h"
#include "game/config/constants.h"
#include "savings_fixture.h"

namespace {

using configtest::SavingsTest;
using engine::Channel;
using engine::ConsoleCapture;
using melorix::Constants;
using melorix::GlobalConfig;

TEST_F(SavingsTest, NavigationStartsAtZero) {
    EXPECT_EQ(GlobalConfig::CurrentSceneID(), 0);
    EXPECT_EQ(GlobalConfig::NextSceneID(), 0);
    EXPECT_EQ(GlobalConfig::PreviousSceneID(), 0);
    EXPECT_TRUE(GlobalConfig::ViewedScenesID().empty());
}

TEST_F(SavingsTest, CurrentSceneIdKeepsTheHistory) {
    GlobalConfig::NextSceneID(7);
    GlobalConfig::CurrentSceneID(2);
    EXPECT_EQ(GlobalConfig::NextSceneID(), -1);
    GlobalConfig::NextSceneID(4);
    GlobalConfig::CurrentSceneID(3);
    EXPECT_EQ(GlobalConfig::CurrentSceneID(), 3);
    EXPECT_EQ(GlobalConfig::ViewedScenesID(), (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(GlobalConfig::PreviousSceneID(), 2);
    EXPECT_EQ(GlobalConfig::NextSceneID(), -1);
}

TEST_F(SavingsTest, SceneConfigLoadsOnceOnFirstRead) {
    ConsoleCapture console;
    const auto first = GlobalConfig::SceneConfig();
    const auto second = GlobalConfig::SceneConfig();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first.get(), second.get());
    int loads = 0;
    for (const auto& line : configtest::loggerLines(console, Channel::Plain))
        loads += line == "kelvo-script:  start json loading" ? 1 : 0;
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(first->Scenes.size(), 10u);
}

TEST_F(SavingsTest, SceneConfigWriteReplacesTheCatalogue) {
    auto fresh = std::make_shared<melorix::SceneManager>(melorix::SceneManager::Load());
    fresh->GetStatsByLevelID(3)->PlayedCounter = 11;
    GlobalConfig::SceneConfig(fresh);
    EXPECT_EQ(GlobalConfig::SceneConfig().get(), fresh.get());
    EXPECT_EQ(GlobalConfig::SceneConfig()->GetStatsByLevelID(3)->PlayedCounter, 11);
}

TEST(ConstantsTest, FixedValues) {
    EXPECT_EQ(Constants::LogLevel, 100);
    EXPECT_EQ(Constants::LogTag, "kelvo-script: ");
}

bool isGuid(const std::string& text) {
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

TEST(ConstantsTest, EnvironmentTablesHaveTheThreeKeysAndDistinctGuids) {
    const auto pre = Constants::PreproductionEnvironments_ByVersion();
    const auto prod = Constants::ProductionEnvironments_ByVersion();
    for (const auto& table : {pre, prod}) {
        ASSERT_EQ(table.size(), 3u);
        for (const int key : {1, 198, 205}) {
            ASSERT_TRUE(table.contains(key)) << key;
            EXPECT_TRUE(isGuid(table.at(key))) << table.at(key);
        }
    }
    std::set<std::string> all;
    for (const int key : {1, 198, 205}) {
        all.insert(pre.at(key));
        all.insert(prod.at(key));
    }
    EXPECT_EQ(all.size(), 6u);
}

TEST(ConstantsTest, TestDevicesAreHexIdsEachFollowedByAComma) {
    const std::string ids = Constants::TestDevicesID();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), ',');
    std::size_t start = 0;
    while (start < ids.size()) {
        const std::size_t comma = ids.find(',', start);
        ASSERT_NE(comma, std::string::npos);
        const std::string id = ids.substr(start, comma - start);
        EXPECT_EQ(id.size(), 32u) << id;
        for (const char c : id)
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << id;
        start = comma + 1;
    }
    EXPECT_TRUE(Constants::IsTestDevice(ids.substr(0, 32)));
    EXPECT_FALSE(Constants::IsTestDevice("0f1e2d3c-4b5a-8697-a8b9-cadbecfd0e1f"));
}

struct EnvironmentCase {
    const char* version;
    int number;              // the version read as a number
    std::optional<int> key;  // the table key it selects, or none
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) {
    *os << "version " << c.version;
}

class EnvironmentKey : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentKey, SelectsTheGreatestKeyNotAboveTheVersion) {
    const EnvironmentCase& c = GetParam();
    EXPECT_EQ(Constants::VersionNumber(c.version), c.number) << c.version;
    for (const bool preproduction : {true, false}) {
        const auto table = preproduction ? Constants::PreproductionEnvironments_ByVersion()
                                         : Constants::ProductionEnvironments_ByVersion();
        const auto chosen = Constants::GetEnvironmentKey(preproduction, c.version);
        if (c.key) {
            ASSERT_TRUE(chosen.has_value()) << c.version;
            EXPECT_EQ(*chosen, table.at(*c.key)) << c.version;
        } else {
            EXPECT_FALSE(chosen.has_value()) << c.version;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, EnvironmentKey,
    ::testing::Values(
        EnvironmentCase{"2.0.5", 205, 205}, EnvironmentCase{"2.1.0", 210, 205},
        EnvironmentCase{"1.9.9", 199, 198}, EnvironmentCase{"1.9.8", 198, 198},
        EnvironmentCase{"1.10", 110, 1}, EnvironmentCase{"1.0", 10, 1},
        EnvironmentCase{"0.1", 1, 1}, EnvironmentCase{"0.0", 0, std::nullopt},
        EnvironmentCase{"beta", 0, std::nullopt}, EnvironmentCase{"", 0, std::nullopt},
        EnvironmentCase{"2.0.5-rc1", 0, std::nullopt}, EnvironmentCase{"-1.0", -10, std::nullopt},
        EnvironmentCase{"99999999999", 0, std::nullopt}, EnvironmentCase{"30.0.0", 3000, 205}));

TEST(ConstantsTest, PreproductionAndProductionDifferForOneVersion) {
    EXPECT_NE(Constants::GetEnvironmentKey(true, "2.0.5"),
              Constants::GetEnvironmentKey(false, "2.0.5"));
}

}  // namespace
