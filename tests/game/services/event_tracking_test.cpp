// Analytics: every game event reaches the social SDK with its name, value and typed parameters;
// failures of either sink stay inside analytics.

#include "game/services/event_tracking.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/device_info.h"
#include "platform/services.h"
#include "support/recording_social_sdk.h"

namespace {

using melorix::DailyReward;
using melorix::EventTracking;
using melorix::ProductAction;
using melorix::VantelProduct;
using platform::EventParameters;
using Type = DailyReward::RewardType;

// Calls the analytics entry points against a recording social SDK and compares what arrives with a
// shared table of expected names, values and parameters. The fixture binds the recorder and a
// device under a captured console. The event tests then walk the table under different sink
// settings, and where rows are judged singly the recorders are cleared between them. Purchases
// land in a list of their own, so their tests build a product and a store product instead of using
// the table. The sink switches are static, so the fixture puts them back after each test.
DailyReward reward(std::int32_t order, std::int32_t value, Type type) {
    DailyReward r;
    r.ID = 7;
    r.Order = order;
    r.Value = value;
    r.Reward_Type = type;
    return r;
}

// One row pairs a call with what the SDK must have recorded after it. The label is also searched
// for in the error line of the failing second sink, so it must equal the name of the method that
// report calls.
struct EventCase {
    const char* label;
    std::function<void()> report;
    std::string name;
    float value;
    EventParameters parameters;
};

// Ints stay ints, texts stay texts: EventParameters compares the alternative as well as the value.
const std::vector<EventCase>& eventTable() {
    // Built on first use and then shared by the tests that walk it. Rows with similar calls can
    // differ in type: for order 3 and value 20, the plain daily reward sends the integers 3 and
    // 20, while the doubled one sends the texts "3" and "40" with a value of 40.
    static const std::vector<EventCase> table = {
        {"DailyRewardAchieved",
         [] { EventTracking::DailyRewardAchieved(reward(3, 20, Type::Coins)); },
         "Daily Reward",
         20.0f,
         {{"fb_daily_reward_order", 3},
          {"fb_daily_reward_value", 20},
          {"fb_daily_reward_type", std::string("Coins")}}},
        {"DoubleDailyRewardAchieved",
         [] { EventTracking::DoubleDailyRewardAchieved(reward(3, 20, Type::Coins)); },
         "Double Daily Reward",
         40.0f,
         {{"fb_daily_reward_order", std::string("3")},
          {"fb_daily_reward_value", std::string("40")},
          {"fb_daily_reward_type", std::string("Coins")}}},
        {"RewardClaimed",
         [] { EventTracking::RewardClaimed(reward(1, 75, Type::ClaimCoins)); },
         "Claim money",
         75.0f,
         {{"fb_reward_claim_value", std::string("75")}}},
        {"ChallengeClick",
         [] { EventTracking::ChallengeClick("Shared", "com.whatsapp"); },
         "Challenge completed",
         1.0f,
         {{"fb_challenge_result", std::string("Shared")},
          {"fb_challenge_target", std::string("com.whatsapp")}}},
        {"ContinueClick", [] { EventTracking::ContinueClick(); }, "Continue", 1.0f, {}},
        {"RestartClick", [] { EventTracking::RestartClick(); }, "Restart", 1.0f, {}},
        {"ButtonClick", [] { EventTracking::ButtonClick("Share"); }, "Share Click", 1.0f, {}},
        {"MinigameCompleted",
         [] { EventTracking::MinigameCompleted("HitNotes"); },
         "Minigame completed",
         1.0f,
         {{"fb_minigame_name", std::string("HitNotes")}}},
        {"LevelPurchased",
         [] { EventTracking::LevelPurchased("Rock", 250); },
         "Level Purchased",
         250.0f,
         {{"fb_level_purchased", std::string("Rock")}}},
        {"LeaderBoardClick",
         [] { EventTracking::LeaderBoardClick(); },
         "Leaderboard Click",
         1.0f,
         {}},
        {"AchieveLevelToFB",
         [] { EventTracking::AchieveLevelToFB("Jazz", 1); },
         "fb_mobile_level_achieved",
         1.0f,
         {{"fb_level", std::string("Jazz")}}},
        {"LogBannerImpression",
         [] { EventTracking::LogBannerImpression(); },
         "AdImpression",
         1.0f,
         {{"ad_type", std::string("banner")}}},
        {"LogInterstitialImpression",
         [] { EventTracking::LogInterstitialImpression(); },
         "AdImpression",
         1.0f,
         {{"ad_type", std::string("interstitial")}}},
        {"LogRewardImpression",
         [] { EventTracking::LogRewardImpression(); },
         "AdImpression",
         1.0f,
         {{"ad_type", std::string("reward_video")}}},
        {"LogBannerClick",
         [] { EventTracking::LogBannerClick(); },
         "AdClick",
         1.0f,
         {{"ad_type", std::string("banner")}}},
        {"LogInterstitialClick",
         [] { EventTracking::LogInterstitialClick(); },
         "AdClick",
         1.0f,
         {{"ad_type", std::string("interstitial")}}},
        {"LogRewardClick",
         [] { EventTracking::LogRewardClick(); },
         "AdClick",
         1.0f,
         {{"ad_type", std::string("reward_video")}}},
    };
    return table;
}

class EventTrackingTest : public ::testing::Test {
  protected:
    EventTrackingTest() {
        // Comes back as fb_packagename in the purchase test, so the two texts must stay equal.
        device.productName = "Melorix Test";
        // Without this the recorder refuses events, and each report ends in an error line instead
        // of a recorded event.
        sdk.initialized(true);
    }
    ~EventTrackingTest() override {
        // Both switches are static and outlive the fixture. A test that flips one would otherwise
        // change which sinks the next test in the same process uses.
        EventTracking::LogToAnalyticsDK = false;
        EventTracking::LogToFBSDK = true;
    }
    std::vector<std::string> errors() const { return console.texts(engine::Channel::Error); }

    engine::ConsoleCapture console;
    engine::DeviceInfo device;
    testsupport::RecordingSocialSdk sdk;
    // The lambda runs at once, while the members are being initialised. It takes the addresses of
    // sdk and device, so both must be declared above it; they are then also destroyed after the
    // binding has ended.
    platform::ScopedServices bound{[this] {
        platform::Services s;
        s.social = &sdk;
        s.device = &device;
        return s;
    }()};
};

TEST_F(EventTrackingTest, EachEventReachesTheSdkWithItsNameValueAndTypedParameters) {
    for (const EventCase& c : eventTable()) {
        SCOPED_TRACE(c.label);
        sdk.events.clear();
        c.report();
        // An assertion rather than an expectation, because the next lines read element 0 and must
        // not run on an empty list.
        ASSERT_EQ(sdk.events.size(), 1u);
        EXPECT_EQ(sdk.events[0].name, c.name);
        // Exact comparison works here because the table's values, such as 20, 75 and 250, are
        // whole numbers that a float holds without rounding.
        EXPECT_EQ(sdk.events[0].valueToSum, c.value);
        EXPECT_EQ(sdk.events[0].parameters, c.parameters);
    }
    EXPECT_TRUE(sdk.purchases.empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(EventTrackingTest, TheSecondSinkIsOffByDefault) {
    EXPECT_FALSE(EventTracking::LogToAnalyticsDK);
    EXPECT_TRUE(EventTracking::LogToFBSDK);
}

TEST_F(EventTrackingTest, TheSecondSinkSwitchedOnFailsWithOneLineAndTheSdkStillHearsTheEvent) {
    EventTracking::LogToAnalyticsDK = true;
    for (const EventCase& c : eventTable()) {
        SCOPED_TRACE(c.label);
        sdk.events.clear();
        // The capture keeps adding lines, so without clearing it the second row would already see
        // two errors.
        console.clear();
        c.report();
        ASSERT_EQ(errors().size(), 1u);
        // For the RewardClaimed row this looks for "EventTracking.RewardClaimed", which ties the
        // error to the method that was called and not just to the sink.
        EXPECT_NE(errors()[0].find(std::string("EventTracking.") + c.label), std::string::npos)
            << errors()[0];
        EXPECT_NE(errors()[0].find("not implemented"), std::string::npos) << errors()[0];
        // The failure of one sink must not stop the other: the SDK still gets exactly one event
        // for the call.
        ASSERT_EQ(sdk.events.size(), 1u);
        EXPECT_EQ(sdk.events[0].name, c.name);
    }
}

TEST_F(EventTrackingTest, WithTheSdkSwitchedOffNothingIsSent) {
    EventTracking::LogToFBSDK = false;
    // Nothing is cleared between rows, since the expected total over the whole table is zero.
    for (const EventCase& c : eventTable())
        c.report();
    EXPECT_TRUE(sdk.events.empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(EventTrackingTest, AnSdkThatRefusesEventsGivesOneErrorLinePerEvent) {
    // Undoes the fixture's set-up: the SDK stays bound but now refuses what it is sent.
    sdk.initialized(false);
    for (const EventCase& c : eventTable()) {
        SCOPED_TRACE(c.label);
        console.clear();
        c.report();
        ASSERT_EQ(errors().size(), 1u);
        // The text joins the "send event to FB " prefix to the SDK's own reason, so a change to
        // either half breaks this check.
        EXPECT_NE(errors()[0].find("send event to FB the social SDK is not initialised"),
                  std::string::npos)
            << errors()[0];
    }
    EXPECT_TRUE(sdk.events.empty());
}

TEST_F(EventTrackingTest, WithoutAnSdkBoundEventsAreDroppedQuietly) {
    // Hides the fixture's binding until the end of the test. A missing SDK is silent, unlike one
    // that is bound but not initialised, which gives an error line per event.
    const platform::ScopedServices none{platform::Services{}};
    for (const EventCase& c : eventTable())
        c.report();
    EXPECT_TRUE(errors().empty());
}

TEST_F(EventTrackingTest, AnEmptyParameterKeySendsAnEmptyMap) {
    // The empty key drops the text "ignored" along with it, while the number 5 still arrives as
    // the event's value.
    melorix::FBEventsTracking::SendEvent("Custom", "", "ignored", 5);
    ASSERT_EQ(sdk.events.size(), 1u);
    EXPECT_TRUE(sdk.events[0].parameters.empty());
    EXPECT_EQ(sdk.events[0].valueToSum, 5.0f);
}

TEST_F(EventTrackingTest, DoublingTheLargestRewardStaysInRange) {
    const std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    // Twice 2147483647 does not fit in 32 bits, so the expected result is capped at 2147483647
    // instead of wrapping to a negative number. The value check casts largest in the same way,
    // because a float rounds it to 2147483648.
    EventTracking::DoubleDailyRewardAchieved(reward(1, largest, Type::Coins));
    ASSERT_EQ(sdk.events.size(), 1u);
    EXPECT_EQ(sdk.events[0].parameters.at("fb_daily_reward_value"),
              platform::EventValue(std::to_string(largest)));
    EXPECT_EQ(sdk.events[0].valueToSum, static_cast<float>(largest));
}

// --- purchases -------------------------------------------------------------------------------

VantelProduct product(std::string title) {
    VantelProduct p;
    p.Title = std::move(title);
    // Value and cost differ so that the purchase test can tell the amount paid, 1.99, from the
    // fb_product_value parameter, 500.
    p.Value = 500.0;
    p.Cost = 1.99;
    p.Action = ProductAction::RemoveADS;
    return p;
}

platform::StoreProduct storeProduct(bool withMetadata) {
    platform::StoreProduct s;
    s.id = "coins_500";
    if (withMetadata) {
        // The metadata is optional and has to be created before the currency can be written. Left
        // empty, it stands for a store that has not answered yet.
        s.metadata.emplace();
        s.metadata->isoCurrencyCode = "EUR";
    }
    return s;
}

TEST_F(EventTrackingTest, APurchaseCarriesTheCostTheStoresCurrencyAndTheProduct) {
    struct Case {
        const char* label;
        std::string title;
        std::optional<platform::StoreProduct> store;
        std::string currency;
    };
    // The currency comes from the store metadata alone. The "USD" passed to each call is never the
    // expected result: without metadata or without a store product the currency is empty.
    const std::vector<Case> cases = {
        {"with store metadata", "No ads", storeProduct(true), "EUR"},
        {"store has not answered", "No ads", storeProduct(false), ""},
        {"no store product", "No ads", std::nullopt, ""},
        {"empty title", "", storeProduct(true), "EUR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        sdk.purchases.clear();
        const VantelProduct p = product(c.title);
        // The optional becomes a pointer, or null when the case has no store product. Both
        // pointers refer to objects that outlive the call.
        EventTracking::ProductPurchased(&p, c.store ? &*c.store : nullptr, "USD");
        ASSERT_EQ(sdk.purchases.size(), 1u);
        EXPECT_DOUBLE_EQ(sdk.purchases[0].amount, 1.99);
        EXPECT_EQ(sdk.purchases[0].currency, c.currency);
        const EventParameters expected{{"fb_packagename", std::string("Melorix Test")},
                                       {"fb_product_name", c.title},
                                       {"fb_product_value", 500.0},
                                       {"fb_product_action", std::string("RemoveADS")}};
        EXPECT_EQ(sdk.purchases[0].parameters, expected);
    }
    EXPECT_TRUE(sdk.events.empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(EventTrackingTest, APurchaseWithoutAProductIsOneErrorLine) {
    const platform::StoreProduct s = storeProduct(true);
    // A valid store product is passed, so the missing product is the only possible cause of the
    // error line.
    EventTracking::ProductPurchased(nullptr, &s, "");
    EXPECT_TRUE(sdk.purchases.empty());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("send event to FB "), std::string::npos);
}

}  // namespace
