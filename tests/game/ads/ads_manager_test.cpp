// The ads manager: connector choice, the ads-enabled gate, failure results, log lines and the
// events it re-raises.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/console.h"
#include "game/ads/ads_fixture.h"

namespace adstest {
namespace {

using engine::Channel;
using engine::ConsoleCapture;
using melorix::ADSManager;
using melorix::Savings;

// --- connector choice -------------------------------------------------------------------------

struct Choice {
    // Handed to adsConfig as the configured integration name, and expected unchanged at the end of
    // the "ADS MANAGER INIT" warning, whether or not the name is one that yields a connector.
    const char* integration;
    // Decides two expectations at once: the "loaded = True" or "loaded = False" log text, and
    // whether an object named AdMob_ADS exists after Init.
    bool connector;
};

// WithParamInterface adds GetParam() to the ordinary AdsTest fixture, so each row runs with its
// own setup and teardown and no connector carries over from the row before.
class ConnectorChoice : public AdsTest, public ::testing::WithParamInterface<Choice> {};

// For the "IronSrc" row the expected log is the warning "ADS MANAGER INIT IronSrc" followed by the
// debug line "ADSManager ConnectorInstance loaded = False", and nothing else, because the whole
// list is compared, order included.
TEST_P(ConnectorChoice, OnlyAdMobMakesAKeptConnectorAndTheInitLinesSayWhich) {
    configure(adsConfig(GetParam().integration));
    ADSManager::Init();

    const std::string loaded = GetParam().connector ? "True" : "False";
    EXPECT_EQ(logged(),
              (std::vector<Line>{warning(std::string("ADS MANAGER INIT ") + GetParam().integration),
                                 debug("ADSManager ConnectorInstance loaded = " + loaded)}));
    // The object's presence must agree with the row in both directions. A stray connector for
    // "Facebook" fails here just as a missing one for "AdMob" does.
    auto* object = engine_->find("AdMob_ADS");
    ASSERT_EQ(object != nullptr, GetParam().connector);
    // Rows without a connector end here with a null object. The ASSERT above does not stop them,
    // since null is what they expect, so this check keeps the calls below from dereferencing it.
    if (object != nullptr) {
        EXPECT_TRUE(object->keptAcrossLoads());
        EXPECT_NE(object->get<melorix::AdMob_ADS>(), nullptr);
        // ASSERT rather than EXPECT, because the next line dereferences the result of the same
        // lookup.
        ASSERT_NE(engine_->find("ADSManager"), nullptr);
        EXPECT_TRUE(engine_->find("ADSManager")->keptAcrossLoads());
    }
}

// The name is matched exactly: "AdMob" is the one row that expects a connector, and the lower-case
// "admob" is refused like the names of other integrations.
INSTANTIATE_TEST_SUITE_P(Integrations, ConnectorChoice,
                         ::testing::Values(Choice{"AdMob", true}, Choice{"IronSrc", false},
                                           Choice{"Facebook", false}, Choice{"admob", false},
                                           Choice{"", false}));

// Init may be called again at any time. It repeats its warning, but the debug line changes from
// "loaded = True" to "already loaded AdMob_ADS", and no second object is made.
TEST_F(AdsTest, ASecondInitKeepsTheConnectorAndSaysItIsLoaded) {
    ADSManager::Init();
    auto* first = ADSManager::ConnectorInstance();
    // Drops the two lines of the first Init, so the comparison below sees the second one alone.
    clearLog();

    ADSManager::Init();

    EXPECT_EQ(ADSManager::ConnectorInstance(), first);
    EXPECT_EQ(logged(),
              (std::vector<Line>{warning("ADS MANAGER INIT AdMob"),
                                 debug("ADSManager ConnectorInstance already loaded AdMob_ADS")}));
    // Counted over the scene roots instead of looked up by name: a lookup hands back a single
    // object and would not reveal a duplicate.
    int connectors = 0;
    for (const auto& root : engine_->roots())
        connectors += root->name() == "AdMob_ADS" ? 1 : 0;
    EXPECT_EQ(connectors, 1);
}

// Both singletons must be the same objects after the load. The one ad requested before it must
// also still be the only one, so the load neither drops the ad nor requests it again.
TEST_F(AdsTest, TheManagerAndConnectorOutliveASceneLoad) {
    manager().LoadInterstitial();
    auto* manager = ADSManager::Instance();
    auto* connector = ADSManager::ConnectorInstance();

    engine_->loadScene(kRockScene);
    engine_->step();

    EXPECT_EQ(ADSManager::Instance(), manager);
    EXPECT_EQ(ADSManager::ConnectorInstance(), connector);
    EXPECT_EQ(sdk_.ads().size(), 1u);
}

TEST_F(AdsTest, StartingTheConnectorInitialisesTheSdkAndLogsItsStatus) {
    ADSManager::Init();
    // The SDK is expected to have been initialised exactly once by the end of the first frame
    // after Init. The status line is written later, when the SDK reports back.
    engine_->step();
    ASSERT_EQ(sdk_.initializeCalls(), 1);
    clearLog();

    sdk_.completeInitialize("ready");

    EXPECT_EQ(logged(), std::vector<Line>{adsDebug("AdMob_ADS initialization status: ready")});
}

// --- the ads-enabled gate ---------------------------------------------------------------------

// One operation of the manager, its answer (none for operations without one).
struct Operation {
    const char* name;
    // Operations that return nothing are wrapped to give an empty optional, so one comparison fits
    // every row. An empty optional is not equal to one holding false, which keeps "no answer" and
    // "answered no" apart.
    std::function<std::optional<bool>(ADSManager&)> call;
    // The answer expected when the ads-enabled gate is closed. It differs from onFailure in one
    // row: IsRewardVideoCapped says true with ads off, but false when there is no connector.
    std::optional<bool> whenDisabled;
    // The answer expected when ads are on but the configured integration yields no connector.
    std::optional<bool> onFailure;
    // Ends with a space because the test appends the reason. For LoadBanner the full line becomes
    // "kelvo-script: ADSManager.LoadBanner no ads connector".
    const char* errorPrefix;
};

// The table that drives both EveryOperation tests. A new manager operation needs a row here to be
// covered by the gate and the missing-connector checks. Its two expected answers must be given
// separately, since they need not agree.
std::vector<Operation> operations() {
    const auto none = std::optional<bool>();
    return {
        {"LoadBanner", [](ADSManager& m) { return std::optional(m.LoadBanner(3)); }, false, false,
         "kelvo-script: ADSManager.LoadBanner "},
        {"ShowBanner",
         [](ADSManager& m) {
             // The call has no result to wrap, so the lambda returns the empty optional that the
             // row's none values are compared with.
             m.ShowBanner();
             return std::optional<bool>();
         },
         none, none, "kelvo-script: ADSManager.ShowBanner "},
        {"HideBanner",
         [](ADSManager& m) {
             m.HideBanner();
             return std::optional<bool>();
         },
         none, none, "kelvo-script: ADSManager.HideBanner "},
        {"LoadRewardVideo",
         [](ADSManager& m) { return std::optional(m.LoadRewardVideo(reward(1, 50), "claim")); },
         false, false, "kelvo-script: ADSManager.LoadRewardVideo "},
        {"ShowRewardedVideo",
         [](ADSManager& m) { return std::optional(m.ShowRewardedVideo(reward(1, 50), "claim")); },
         false, false, "kelvo-script: ADSManager.ShowRewardedVideo "},
        {"IsRewardVideoAvailable",
         [](ADSManager& m) { return std::optional(m.IsRewardVideoAvailable()); }, false, false,
         "kelvo-script: ADSManager.IsRewardVideoAvailable "},
        {"IsRewardVideoCapped",
         [](ADSManager& m) { return std::optional(m.IsRewardVideoCapped("claim")); }, true, false,
         "kelvo-script: ADSManager.IsRewardVideoCapped "},
        {"LoadInterstitial",
         [](ADSManager& m) {
             m.LoadInterstitial();
             return std::optional<bool>();
         },
         none, none, "kelvo-script: ADSManager.LoadInterstitial "},
        {"ShowInterstitial", [](ADSManager& m) { return std::optional(m.ShowInterstitial()); },
         false, false, "kelvo-script: ADSManager.ShowInterstitial "},
    };
}

class EveryOperation : public AdsTest, public ::testing::WithParamInterface<Operation> {};

// The gate has to come before anything else an operation does. The three checks after the call
// would catch an operation that looked up the connector, created an ad or wrote its log line
// before asking whether ads are enabled.
TEST_P(EveryOperation, WithAdsOffAnswersAtOnceWithoutConnectorOrLogLine) {
    Savings::ADSEnabled(false);
    // Empties the log after the setting is changed, so that the final check concerns the operation
    // alone.
    clearLog();

    EXPECT_EQ(GetParam().call(manager()), GetParam().whenDisabled);

    EXPECT_EQ(engine_->find("AdMob_ADS"), nullptr);
    EXPECT_TRUE(sdk_.ads().empty());
    EXPECT_TRUE(logged().empty());
}

// A missing connector is not remembered as a final state: each operation tries Init again, and so
// each call writes the init warning again along with its own single error line.
TEST_P(EveryOperation, WithoutAConnectorRepeatsTheInitLinesAndLogsOneErrorLine) {
    configure(adsConfig("IronSrc"));
    // The second pass is what proves the repetition. If the first failure were cached, the warning
    // list of the second call would be empty.
    for (int call = 0; call < 2; ++call) {
        // Created anew in each pass, so the lines of the first call are not counted with those of
        // the second.
        ConsoleCapture console;
        EXPECT_EQ(GetParam().call(manager()), GetParam().onFailure);

        EXPECT_EQ(
            consoleLines(console, Channel::Error),
            std::vector<std::string>{GetParam().errorPrefix + std::string("no ads connector")});
        const auto warnings = consoleLines(console, Channel::Warning);
        EXPECT_EQ(warnings, std::vector<std::string>{"ADS MANAGER INIT IronSrc"});
        // Only the presence of this debug line is checked, so further debug lines from an
        // operation do not fail the row. Errors and warnings above are compared as complete lists.
        EXPECT_TRUE(console.contains("ADSManager ConnectorInstance loaded = False"));
    }
    EXPECT_TRUE(sdk_.ads().empty());
}

// The row's name becomes part of the test name, so names in the table must be unique and limited
// to letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Manager, EveryOperation, ::testing::ValuesIn(operations()),
                         [](const auto& row) { return std::string(row.param.name); });

// --- failures of the ad SDK -------------------------------------------------------------------

struct Refusal {
    const char* name;
    std::function<std::optional<bool>(ADSManager&)> call;
    // Empty for LoadInterstitial, which returns nothing; its failure shows in the error line
    // alone.
    std::optional<bool> result;
    const char* errorPrefix;
    // Together with adUnit this finds the ad that the second, successful call must have created.
    Kind kind;
    // For LoadBanner the unit comes from the placement of scene 3, "banner-rock". The other two
    // rows pass their unit, "c" or "i", directly in the call.
    const char* adUnit;
};

class SdkRefusal : public AdsTest, public ::testing::WithParamInterface<Refusal> {};

// A refusal must leave nothing behind. The same call is made twice, first refused and then
// allowed, and afterwards there must be exactly one ad with exactly one load, so the failed
// attempt neither blocks nor doubles the next.
TEST_P(SdkRefusal, IsOneErrorLineAndTheFailureResultAndTheNextCallStartsAfresh) {
    sdk_.failCreates("no fill configured");
    {
        // The inner scope ends the capture before the second call, which keeps that call's output
        // out of the error list.
        ConsoleCapture console;
        EXPECT_EQ(GetParam().call(manager()), GetParam().result);
        EXPECT_EQ(
            consoleLines(console, Channel::Error),
            std::vector<std::string>{GetParam().errorPrefix + std::string("no fill configured")});
    }
    sdk_.failCreates("");
    GetParam().call(manager());
    // ASSERT, because the next line dereferences the latest ad of this kind and unit.
    ASSERT_EQ(sdk_.ads(GetParam().kind, GetParam().adUnit).size(), 1u);
    EXPECT_EQ(sdk_.latest(GetParam().kind, GetParam().adUnit)->loads, 1);
}

// The failure takes the same route as a refused creation: same result and same prefix, with only
// the reason changed to "no ad SDK is bound". It must not surface as an exception or a null
// dereference.
TEST_P(SdkRefusal, WithNoSdkBoundIsTheSameFailure) {
    unbindSdk();
    ConsoleCapture console;
    EXPECT_EQ(GetParam().call(manager()), GetParam().result);
    EXPECT_EQ(consoleLines(console, Channel::Error),
              std::vector<std::string>{GetParam().errorPrefix + std::string("no ad SDK is bound")});
}

INSTANTIATE_TEST_SUITE_P(
    Loads, SdkRefusal,
    ::testing::Values(
        Refusal{"LoadBanner", [](ADSManager& m) { return std::optional(m.LoadBanner(3)); }, false,
                "kelvo-script: ADSManager.LoadBanner ", Kind::Banner, "banner-rock"},
        Refusal{"LoadRewardVideo",
                [](ADSManager& m) { return std::optional(m.LoadRewardVideo(std::nullopt, "c")); },
                false, "kelvo-script: ADSManager.LoadRewardVideo ", Kind::Rewarded, "c"},
        Refusal{"LoadInterstitial",
                [](ADSManager& m) {
                    m.LoadInterstitial("i");
                    return std::optional<bool>();
                },
                std::nullopt, "kelvo-script: ADSManager.LoadInterstitial ", Kind::Interstitial,
                "i"}),
    [](const auto& row) { return std::string(row.param.name); });

// --- log lines and what reaches the connector ---------------------------------------------------

TEST_F(AdsTest, LoadBannerPassesTheScenesSizeAndPositionAndLogsThem) {
    // Init runs first so that its own two lines can be cleared; otherwise the LoadBanner call
    // would bring them into the log being compared.
    ADSManager::Init();
    clearLog();

    EXPECT_TRUE(manager().LoadBanner(kRockScene));

    // The log writes the size as SMART while the SDK receives AdSize::SmartBanner. Position 4
    // appears in both, so the line and the request are checked against the same placement.
    EXPECT_EQ(logged(), std::vector<Line>{debug(
                            "kelvo-script: ADSManager.LoadBanner for scene 3 placement banner-rock "
                            "position 4 size SMART result True")});
    const auto banner = sdk_.latest(Kind::Banner, "banner-rock");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->size, platform::AdSize::SmartBanner);
    EXPECT_EQ(banner->position, 4);
    EXPECT_EQ(banner->loads, 1);
}

TEST_F(AdsTest, LoadBannerForASceneWithoutPlacementCallsNothing) {
    ADSManager::Init();
    clearLog();

    EXPECT_FALSE(manager().LoadBanner(5));

    // With no placement found, the line still has all its fields: the position is -1, and the
    // placement and size are blank, which leaves the double spaces in the expected text.
    EXPECT_EQ(logged(), std::vector<Line>{debug("kelvo-script: ADSManager.LoadBanner for scene 5 "
                                                "placement  position -1 size  result False")});
    EXPECT_TRUE(sdk_.ads().empty());
}

// Show and hide take no scene argument, so two loaded banners are needed to see which one is
// addressed. ShowBanner must reach the menu banner, and after the scene change HideBanner must
// reach the rock banner, although that one was never shown.
TEST_F(AdsTest, ShowAndHideBannerActOnTheActiveScenesPlacement) {
    manager().LoadBanner(kMenuScene);
    manager().LoadBanner(kRockScene);
    const auto menu = sdk_.latest(Kind::Banner, "banner-menu");
    const auto rock = sdk_.latest(Kind::Banner, "banner-rock");
    clearLog();

    manager().ShowBanner();
    engine_->loadScene(kRockScene);
    // A frame runs between the load and HideBanner, so that the active scene is the rock scene by
    // the time the manager looks it up.
    engine_->step();
    manager().HideBanner();

    EXPECT_EQ(logged(), (std::vector<Line>{debug("kelvo-script: ADSManager.ShowBanner"),
                                           debug("kelvo-script: ADSManager.HideBanner")}));
    EXPECT_EQ(menu->shows, 1);
    EXPECT_EQ(menu->hides, 0);
    EXPECT_EQ(rock->shows, 0);
    EXPECT_EQ(rock->hides, 1);
}

TEST_F(AdsTest, RewardedVideoWithAnEmptyPlacementAnswersTrueAndCallsNothing) {
    const auto chosen = reward(4, 100);
    EXPECT_TRUE(manager().ShowRewardedVideo(chosen, ""));
    EXPECT_TRUE(manager().LoadRewardVideo(chosen, ""));

    EXPECT_EQ(logged(),
              (std::vector<Line>{debug("kelvo-script: ADSManager.ShowRewardedVideo  result True"),
                                 debug("kelvo-script: ADSManager.LoadRewardVideo  result True")}));
    // The true answer is given before any connector is created, yet the chosen reward is still
    // stored, as the next check shows.
    EXPECT_EQ(engine_->find("AdMob_ADS"), nullptr);
    EXPECT_EQ(manager().SelectedReward(), chosen);
}

// The video is requested but its loaded notice never fires, so it is not available and the capped
// query answers true. Calls without an argument log "continue" for rewarded videos and "inter" for
// interstitials, which are the placements they fall back to.
TEST_F(AdsTest, QueriesAndInterstitialsLogTheirPlacementAndResult) {
    ADSManager::Init();
    manager().LoadRewardVideo(std::nullopt, "continue");
    clearLog();

    EXPECT_FALSE(manager().IsRewardVideoAvailable());
    EXPECT_TRUE(manager().IsRewardVideoCapped("continue"));
    manager().LoadInterstitial();
    EXPECT_FALSE(manager().ShowInterstitial());

    EXPECT_EQ(logged(),
              (std::vector<Line>{
                  debug("kelvo-script: ADSManager.IsRewardVideoAvailable continue result False"),
                  debug("kelvo-script: ADSManager.IsRewardVideoCapped continue result True"),
                  debug("kelvo-script: ADSManager.LoadInterstitial inter"),
                  debug("kelvo-script: ADSManager.ShowInterstitial inter result False")}));
}

// Each placement answers for itself: a video loaded for the doubled daily reward is ready for
// that placement, while the continue placement, which nothing loaded, is not.
TEST_F(AdsTest, AvailabilityIsAskedOfThePlacementThatWillBeShown) {
    ADSManager::Init();
    manager().LoadRewardVideo(reward(1, 50), "double");
    sdk_.latest(Kind::Rewarded, "double")->fireLoaded();
    sdk_.drainSdkThread();
    clearLog();

    EXPECT_TRUE(manager().IsRewardVideoAvailable("double"));
    // Without an argument the query is about "continue", so the video ready for "double" must not
    // make it true.
    EXPECT_FALSE(manager().IsRewardVideoAvailable());
    EXPECT_FALSE(manager().IsRewardVideoAvailable("claim"));

    EXPECT_EQ(logged(),
              (std::vector<Line>{
                  debug("kelvo-script: ADSManager.IsRewardVideoAvailable double result True"),
                  debug("kelvo-script: ADSManager.IsRewardVideoAvailable continue result False"),
                  debug("kelvo-script: ADSManager.IsRewardVideoAvailable claim result False")}));
}

// --- events -----------------------------------------------------------------------------------

TEST_F(AdsTest, ImpressionsAreReportedToAnalyticsBeforeTheManagerRaisesThem) {
    // The banner subscriber records how many analytics events exist at the moment it runs.
    // "banner, after 1" therefore proves the report came first; if the manager raised before
    // reporting, the text would be "banner, after 0".
    std::vector<std::string> seen;
    // Only the address of key matters: it identifies the subscriber, and one key can serve several
    // events.
    const int key = 0;
    manager().AdBannerImpression().subscribe(
        &key, [&] { seen.push_back("banner, after " + std::to_string(social_.events().size())); });
    manager().AdInterstitialImpression().subscribe(&key, [&] { seen.push_back("interstitial"); });
    manager().AdRewardImpression().subscribe(&key, [&] { seen.push_back("reward"); });
    manager().LoadBanner(kRockScene);
    manager().LoadInterstitial();
    manager().LoadRewardVideo(std::nullopt, "continue");

    sdk_.latest(Kind::Banner, "banner-rock")->fireOpening();
    sdk_.latest(Kind::Interstitial, "inter")->fireOpening();
    sdk_.latest(Kind::Rewarded, "continue")->fireOpening();

    EXPECT_EQ(seen, (std::vector<std::string>{"banner, after 1", "interstitial", "reward"}));
    EXPECT_EQ(social_.events(),
              (std::vector<std::string>{"AdImpression:banner", "AdImpression:interstitial",
                                        "AdImpression:reward_video"}));
}

// The clicks are raised on the connector's own events, while the test listens on the manager's.
// Both lists fill only if the manager is subscribed to the connector, reports each click and
// raises its own event in turn.
TEST_F(AdsTest, ClicksRaisedByAConnectorAreReportedAndReRaised) {
    ADSManager::Init();
    std::vector<std::string> seen;
    const int key = 0;
    manager().AdBannerClick().subscribe(&key, [&] { seen.push_back("banner"); });
    manager().AdInterstitialClick().subscribe(&key, [&] { seen.push_back("interstitial"); });
    manager().AdRewardClick().subscribe(&key, [&] { seen.push_back("reward"); });

    // AdMob_ADS never raises clicks; another connector may.
    connector().AdBannerClick().raise();
    connector().AdInterstitialClick().raise();
    connector().AdRewardClick().raise();

    EXPECT_EQ(seen, (std::vector<std::string>{"banner", "interstitial", "reward"}));
    EXPECT_EQ(social_.events(), (std::vector<std::string>{"AdClick:banner", "AdClick:interstitial",
                                                          "AdClick:reward_video"}));
}

TEST_F(AdsTest, SelectedRewardIsClearedAfterEveryCompletionWithOrWithoutSubscribers) {
    manager().LoadRewardVideo(reward(2, 30), "claim");
    const auto ad = sdk_.latest(Kind::Rewarded, "claim");
    ad->fireLoaded();

    ad->fireEarnedReward();  // nobody listens
    // The manager must clear the selection itself; were it done only while calling subscribers,
    // the reward would still be set here.
    EXPECT_EQ(manager().SelectedReward(), std::nullopt);

    std::vector<RewardPayload> completed;
    const int key = 0;
    manager().RewardVideoCompleted().subscribe(&key, [&](const RewardPayload& r) {
        completed.push_back(r);
        EXPECT_EQ(manager().SelectedReward(), reward(5, 60));  // still set while raised
    });
    manager().ShowRewardedVideo(reward(5, 60), "claim");
    // Looked up again because the show may have replaced the ad held from the load above.
    const auto again = sdk_.latest(Kind::Rewarded, "claim");
    again->fireLoaded();
    again->fireEarnedReward();

    // The payload is the reward given to LoadRewardVideo, (2, 30), while the manager's selection
    // during the same event is (5, 60) from ShowRewardedVideo. The two are kept separately. The
    // first completion is absent because nobody had subscribed yet.
    EXPECT_EQ(completed, std::vector<RewardPayload>{reward(2, 30)});
    EXPECT_EQ(manager().SelectedReward(), std::nullopt);
}

// The exception passes through the manager and is caught in the connector's handler, which the
// error line names. Clearing the selection must therefore also happen when raising the event
// throws, not just after a normal return.
TEST_F(AdsTest, ASubscriberThatFailsDoesNotReachTheSdkAndTheRewardIsStillCleared) {
    const int key = 0;
    manager().RewardVideoCompleted().subscribe(
        &key, [](const RewardPayload&) { throw std::runtime_error("wallet locked"); });
    manager().LoadRewardVideo(reward(2, 30), "claim");
    const auto ad = sdk_.latest(Kind::Rewarded, "claim");
    ad->fireLoaded();
    ConsoleCapture console;

    EXPECT_NO_THROW(ad->fireEarnedReward());

    EXPECT_EQ(
        consoleLines(console, Channel::Error),
        std::vector<std::string>{"kelvo-script: AdMob_ADS.HandleUserEarnedReward wallet locked"});
    EXPECT_EQ(manager().SelectedReward(), std::nullopt);
}

TEST_F(AdsTest, ClosedAvailableAndBannerLoadedArePassedOnWithTheirPayload) {
    std::vector<std::string> seen;
    const int key = 0;
    auto& m = manager();
    m.BannerLoaded().subscribe(&key, [&] { seen.push_back("banner loaded"); });
    m.RewardVideoAvailable().subscribe(
        &key, [&](bool available) { seen.push_back(available ? "available" : "unavailable"); });
    m.RewardVideoClosed().subscribe(&key, [&](const RewardPayload& r) {
        // An empty payload would read "closed none", so a lost reward shows up as a wrong string
        // instead of an access to an empty optional.
        seen.push_back("closed " + (r ? std::to_string(r->ID) : std::string("none")));
    });
    m.InterstitialClosedEvent().subscribe(&key, [&] { seen.push_back("interstitial closed"); });
    m.LoadBanner(kRockScene);
    m.LoadInterstitial();
    m.LoadRewardVideo(reward(8, 10), "claim");
    // This later load carries no reward. The "claim" video must still close with ID 8, so a
    // payload belongs to its placement and not to the latest load.
    m.LoadRewardVideo(std::nullopt, "continue");

    sdk_.latest(Kind::Banner, "banner-rock")->fireLoaded();
    sdk_.latest(Kind::Rewarded, "claim")->fireLoaded();
    sdk_.latest(Kind::Rewarded, "claim")->fireClosed();
    // A failed load comes through the same event as a successful one, with false as its payload,
    // and is recorded as "unavailable".
    sdk_.latest(Kind::Rewarded, "continue")->fireFailedToLoad("no fill");
    // Adds no entry of its own to the list: for the interstitial only the close is recorded.
    sdk_.latest(Kind::Interstitial, "inter")->fireLoaded();
    sdk_.latest(Kind::Interstitial, "inter")->fireClosed();

    EXPECT_EQ(seen, (std::vector<std::string>{"banner loaded", "available", "closed 8",
                                              "unavailable", "interstitial closed"}));
}

// The connector outlives the manager here, so a subscription left behind would later call into a
// destroyed object. The counts are read from the connector's side to show that none remains.
TEST_F(AdsTest, AManagerThatGoesLeavesNoSubscriptionAndItsSuccessorSubscribes) {
    ADSManager::Init();
    auto& admob = connector();
    EXPECT_EQ(admob.BannerLoaded().subscriberCount(), 1u);

    engine_->find("ADSManager")->destroy();
    // Lets a frame pass after destroy() before the subscriber counts are read.
    engine_->step();

    EXPECT_EQ(admob.BannerLoaded().subscriberCount(), 0u);
    EXPECT_EQ(admob.RewardVideoCompleted().subscriberCount(), 0u);
    EXPECT_EQ(admob.AdBannerImpression().subscriberCount(), 0u);

    // Asking for the instance is enough to create the successor and subscribe it, with no call to
    // Init. The count returns to exactly 1, so it subscribes once.
    ASSERT_NE(ADSManager::Instance(), nullptr);  // a new manager hears the same connector
    EXPECT_EQ(admob.BannerLoaded().subscriberCount(), 1u);
}

}  // namespace
}  // namespace adstest
