// The preference keys behind Savings, their defaults and flag readings.

#include "game/config/savings.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/console.h"
#include "savings_fixture.h"
#include "support/files.h"

namespace {

using configtest::SavingsTest;
using engine::Channel;
using engine::ConsoleCapture;
using melorix::Savings;

// Checks the Savings facade from both sides: a test writes through the facade and reads the
// fixture's stores, or plants a value in a store and reads it through the facade. The fixture
// binds fresh, empty stores before each test, so an absent key is the starting state. Flags,
// numbers and level texts are checked in the preference store, while the remote configuration is
// checked in protected storage. Tests that need an unbound facade, or a move that happens on
// binding, call Unbind themselves first.
TEST_F(SavingsTest, FreshInstallationReadsTheDefaults) {
    EXPECT_EQ(Savings::Wallet(), 0);
    EXPECT_EQ(Savings::Bestscore(), 0);
    EXPECT_EQ(Savings::BestscoreWin(), 0);
    EXPECT_TRUE(Savings::FirstLogin());
    EXPECT_FALSE(Savings::StoreLoginCompleted());
    EXPECT_TRUE(Savings::ADSEnabled());
    EXPECT_EQ(Savings::LevelsConfiguration(), "");
    EXPECT_EQ(Savings::RewardsConfiguration(), "");
    EXPECT_EQ(Savings::ProductsConfiguration(), "");
    EXPECT_EQ(Savings::RemoteConfiguration(), "");
    // Reading a default writes nothing.
    EXPECT_FALSE(prefs_->has("wallet"));
    EXPECT_FALSE(prefs_->has("isFirstLogin"));
    EXPECT_FALSE(prefs_->has("ADSEnabled"));
}

// One row of the flag table: what the store holds under the key and what the facade must answer.
// An empty optional leaves the key unwritten, which is a different case from a stored 0.
struct FlagCase {
    const char* key;
    std::optional<std::int64_t> stored;  // none: absent
    bool expected;
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.key << (c.stored ? " = " + std::to_string(*c.stored) : std::string(" absent"));
}

class FlagReading : public SavingsTest, public ::testing::WithParamInterface<FlagCase> {};

// Maps a key to its typed getter. Any key not named here falls through to ADSEnabled, so a new
// flag in the table needs its own branch, or its rows would test the wrong getter.
bool readFlag(std::string_view key) {
    if (key == "isFirstLogin")
        return Savings::FirstLogin();
    if (key == "StoreLoginCompleted")
        return Savings::StoreLoginCompleted();
    return Savings::ADSEnabled();
}

TEST_P(FlagReading, ReadsAsTheTableSays) {
    const FlagCase& c = GetParam();
    if (c.stored)
        prefs_->setInt(c.key, *c.stored);
    // The -99 only labels an absent value in the failure message; it is never stored.
    EXPECT_EQ(readFlag(c.key), c.expected) << c.key << " stored " << c.stored.value_or(-99);
}

// Only a stored 1 reads as true: 0 and 2 both give false for all three flags. An absent key gives
// the flag's own default, which is true for isFirstLogin and ADSEnabled but false for
// StoreLoginCompleted.
INSTANTIATE_TEST_SUITE_P(
    Flags, FlagReading,
    ::testing::Values(FlagCase{"isFirstLogin", std::nullopt, true},
                      FlagCase{"isFirstLogin", 1, true}, FlagCase{"isFirstLogin", 0, false},
                      FlagCase{"isFirstLogin", 2, false},
                      FlagCase{"StoreLoginCompleted", std::nullopt, false},
                      FlagCase{"StoreLoginCompleted", 1, true},
                      FlagCase{"StoreLoginCompleted", 0, false},
                      FlagCase{"StoreLoginCompleted", 2, false},
                      FlagCase{"ADSEnabled", std::nullopt, true}, FlagCase{"ADSEnabled", 1, true},
                      FlagCase{"ADSEnabled", 0, false}, FlagCase{"ADSEnabled", 2, false}));

// Pairs a preference key with the facade's getter and setter, which share one name and differ only
// in the argument, hence the lambdas.
struct IntCase {
    const char* key;
    std::function<int()> read;
    std::function<void(int)> write;
};

TEST_F(SavingsTest, IntegerPropertiesStoreUnderTheirKeys) {
    const IntCase cases[] = {
        {"wallet", [] { return Savings::Wallet(); }, [](int v) { Savings::Wallet(v); }},
        {"bestScore", [] { return Savings::Bestscore(); }, [](int v) { Savings::Bestscore(v); }},
        {"BestscoreWin", [] { return Savings::BestscoreWin(); },
         [](int v) { Savings::BestscoreWin(v); }},
    };
    for (const IntCase& c : cases) {
        c.write(250);
        EXPECT_EQ(prefs_->getInt(c.key), 250) << c.key;
        EXPECT_EQ(c.read(), 250) << c.key;
        // Every read goes to the store again.
        prefs_->setInt(c.key, 7);
        EXPECT_EQ(c.read(), 7) << c.key;
    }
}

TEST_F(SavingsTest, FlagsAreStoredAsOneAndZero) {
    Savings::FirstLogin(false);
    // The fallback of -1 tells a stored 0 from a missing key, which a fallback of 0 would hide.
    EXPECT_EQ(prefs_->getInt("isFirstLogin", -1), 0);
    Savings::StoreLoginCompleted(true);
    EXPECT_EQ(prefs_->getInt("StoreLoginCompleted", -1), 1);
    Savings::ADSEnabled(false);
    EXPECT_EQ(prefs_->getInt("ADSEnabled", -1), 0);
    EXPECT_FALSE(Savings::ADSEnabled());
    Savings::ADSEnabled(true);
    EXPECT_EQ(prefs_->getInt("ADSEnabled", -1), 1);
}

TEST_F(SavingsTest, JsonTextsStoreUnderTheirKeys) {
    Savings::LevelsConfiguration(R"({"a":1})");
    Savings::RewardsConfiguration(R"({"b":2})");
    Savings::ProductsConfiguration(R"({"c":3})");
    EXPECT_EQ(prefs_->getString("LevelsConfiguration"), R"({"a":1})");
    EXPECT_EQ(prefs_->getString("RewardsConfiguration"), R"({"b":2})");
    EXPECT_EQ(prefs_->getString("ProductsConfiguration"), R"({"c":3})");
    EXPECT_EQ(Savings::LevelsConfiguration(), R"({"a":1})");
    EXPECT_EQ(Savings::RewardsConfiguration(), R"({"b":2})");
    EXPECT_EQ(Savings::ProductsConfiguration(), R"({"c":3})");
}

TEST_F(SavingsTest, DeleteRemovesOneKey) {
    Savings::Wallet(40);
    Savings::Bestscore(9);
    // Wallet falls back to its default of 0, while the best score next to it must survive.
    Savings::Delete("wallet");
    EXPECT_EQ(Savings::Wallet(), 0);
    EXPECT_FALSE(prefs_->has("wallet"));
    EXPECT_EQ(Savings::Bestscore(), 9);
}

TEST_F(SavingsTest, PayedAppPackageOfThisAppTurnsAdsOffOnEveryReadWithoutStoring) {
    Savings::ADSEnabled(true);
    // The override needs a configuration that has arrived, so the fetch is answered before the
    // flag is read.
    answer({{"PayedAppPackage", device_.packageIdentifier}});
    ConsoleCapture console;
    EXPECT_FALSE(Savings::ADSEnabled());
    EXPECT_FALSE(Savings::ADSEnabled());
    const std::string line =
        "kelvo-script:  This is a payed app version. Override ADS enabled to false";
    int count = 0;
    for (const auto& text : configtest::loggerLines(console, Channel::Plain))
        count += text == line ? 1 : 0;
    // Two reads give two log lines, so the override is worked out on each read. The stored 1 below
    // shows that it is never written back.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(prefs_->getInt("ADSEnabled"), 1);
}

TEST_F(SavingsTest, PayedAppPackageOfAnotherAppLeavesAdsOn) {
    answer({{"PayedAppPackage", "com.melorix.paid"}});
    ConsoleCapture console;
    EXPECT_TRUE(Savings::ADSEnabled());
    EXPECT_FALSE(console.contains("payed app"));
}

// The package named here is another app's, so no override applies and none is logged; the stored 0
// alone decides, and a mismatch must not turn ads back on.
TEST_F(SavingsTest, StoredZeroKeepsAdsOffWhateverTheRemoteSays) {
    prefs_->setInt("ADSEnabled", 0);
    answer({{"PayedAppPackage", "com.melorix.paid"}});
    ConsoleCapture console;
    EXPECT_FALSE(Savings::ADSEnabled());
    EXPECT_FALSE(console.contains("payed app"));
}

TEST_F(SavingsTest, FirstUserIdReadStoresTheDeviceIdentifier) {
    EXPECT_FALSE(prefs_->has("UserID"));
    EXPECT_EQ(Savings::UserID(), device_.uniqueDeviceId);
    EXPECT_EQ(prefs_->getString("UserID"), device_.uniqueDeviceId);
    // The platform later reports another identifier: the stored one stays.
    device_.uniqueDeviceId = "99999999-9999-8999-9999-999999999999";
    EXPECT_EQ(Savings::UserID(), "0f1e2d3c-4b5a-8697-a8b9-cadbecfd0e1f");
}

TEST_F(SavingsTest, UserIdWrittenByAnEarlierInstallationIsKept) {
    prefs_->setString("UserID", "earlier-installation-id");
    EXPECT_EQ(Savings::UserID(), "earlier-installation-id");
    EXPECT_EQ(prefs_->getString("UserID"), "earlier-installation-id");
}

// With no store and no device bound there is nothing to read or keep, so a fixed identifier comes
// back instead of an empty text.
TEST_F(SavingsTest, UserIdWithoutAStoreIsTheZeroGuid) {
    Savings::Unbind();
    EXPECT_EQ(Savings::UserID(), "00000000-0000-0000-0000-000000000000");
}

TEST_F(SavingsTest, RemoteConfigurationLivesInProtectedStorageOnly) {
    Savings::RemoteConfiguration(R"({"ELK_Pwd":"x"})");
    EXPECT_EQ(Savings::RemoteConfiguration(), R"({"ELK_Pwd":"x"})");
    EXPECT_FALSE(prefs_->has("RemoteConfiguration"));
    EXPECT_EQ(secrets_->get("RemoteConfiguration").value_or(""), R"({"ELK_Pwd":"x"})");
    // Delete takes the same key name although the value lives in the other store, so it has to
    // reach protected storage too.
    Savings::Delete("RemoteConfiguration");
    EXPECT_EQ(Savings::RemoteConfiguration(), "");
    EXPECT_FALSE(secrets_->has("RemoteConfiguration"));
}

// Every launch caches the configuration it applies; an unchanged one is not written again (a
// write seals the file anew, so its bytes would change), and a changed one is.
TEST_F(SavingsTest, TheSameRemoteConfigurationIsNotWrittenAgain) {
    const auto file = dataDir_ / "protected.bin";
    Savings::RemoteConfiguration(R"({"ELK_Pwd":"x"})");
    const std::string written = testsupport::readBytes(file);
    Savings::RemoteConfiguration(R"({"ELK_Pwd":"x"})");
    EXPECT_EQ(testsupport::readBytes(file), written);
    Savings::RemoteConfiguration(R"({"ELK_Pwd":"y"})");
    EXPECT_NE(testsupport::readBytes(file), written);
    const engine::ProtectedStorage reopened(dataDir_);
    EXPECT_EQ(reopened.get("RemoteConfiguration").value_or(""), R"({"ELK_Pwd":"y"})");
}

TEST_F(SavingsTest, ClearTextLegacyCacheMovesToProtectedStorageOnBind) {
    // SetUp has already bound the facade, so it is unbound before the old value is planted; the
    // bind() below then meets it as a start of the game would.
    Savings::Unbind();
    prefs_->setString("RemoteConfiguration", R"({"ELK_URL":"https://logs.example"})");
    bind();
    EXPECT_FALSE(prefs_->has("RemoteConfiguration"));
    EXPECT_EQ(secrets_->get("RemoteConfiguration").value_or(""),
              R"({"ELK_URL":"https://logs.example"})");
    EXPECT_EQ(Savings::RemoteConfiguration(), R"({"ELK_URL":"https://logs.example"})");
}

TEST_F(SavingsTest, LegacyCacheThatIsNoUtf8MovesByteForByte) {
    Savings::Unbind();
    // The bytes ff and fe never occur in valid UTF-8, so a move that passed the text through a
    // JSON or UTF-8 step could fail or change it.
    const std::string legacy = "{\"ELK_Pwd\":\"pw\xff\xfe\"}";
    prefs_->setString("RemoteConfiguration", legacy);
    bind();
    EXPECT_FALSE(prefs_->has("RemoteConfiguration"));
    EXPECT_EQ(secrets_->get("RemoteConfiguration"), legacy);
}

TEST_F(SavingsTest, LegacyCacheNeverReplacesANewerProtectedOne) {
    // Both copies are planted while the facade is bound, so here the read itself must prefer the
    // protected text and remove the clear one.
    secrets_->set("RemoteConfiguration", R"({"v":"new"})");
    prefs_->setString("RemoteConfiguration", R"({"v":"old"})");
    EXPECT_EQ(Savings::RemoteConfiguration(), R"({"v":"new"})");
    EXPECT_FALSE(prefs_->has("RemoteConfiguration"));
}

TEST_F(SavingsTest, UnboundFacadeReadsDefaultsAndDropsWrites) {
    Savings::Unbind();
    Savings::Wallet(5);
    EXPECT_EQ(Savings::Wallet(), 0);
    EXPECT_TRUE(Savings::FirstLogin());
    EXPECT_TRUE(Savings::ADSEnabled());
    EXPECT_EQ(Savings::RemoteConfiguration(), "");
    // The preference store is still open after Unbind, so this shows that the write was dropped
    // and did not reach it.
    EXPECT_FALSE(prefs_->has("wallet"));
}

}  // namespace
