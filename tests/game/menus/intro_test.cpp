// The start-up scene's Intro: the menu opens once, on whichever comes second of the remote
// answer and the end of the intro animation, also when the answer came before the scene was
// built; and the rewarded videos it prepares for the menu.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/resources.h"
#include "game/ads/ads_manager.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/menus/intro.h"
#include "game/menus/rewards_fixture.h"
#include "platform/services.h"
#include "scenes/startup.h"
#include "support/fake_ad_sdk.h"

namespace {

using melorix::Intro;
using melorix::Savings;
using Kind = testsupport::FakeAdSdk::Kind;

constexpr int kMenuScene = 1;

nlohmann::json remoteSettings() {
    return {{"ADS_Integration", "AdMob"},
            {"Placement_Name_DoubledDailyReward", "daily-double"},
            {"Placement_Name_ClaimMoney", "claim-coins"}};
}

// Scene 0 holds an Intro alone (the test plays the level controller's part: it asks for the
// configuration and the fake service answers when the test says); scene 1 counts its builds.
class IntroTest : public rewardstest::RewardsTest {
  protected:
    void SetUp() override {
        RewardsTest::SetUp();
        engine_ = std::make_unique<engine::Engine>(3);
        platform::updateServices([this](platform::Services& bound) {
            bound.engine = engine_.get();
            bound.ads = &sdk_;
        });
        engine_->registerScene(0, "intro",
                               [](engine::Engine& e) { e.create("intro").add<Intro>(); });
        engine_->registerScene(kMenuScene, "menu", [this](engine::Engine&) { ++menuBuilds_; });
    }
    void TearDown() override {
        sdk_.drainSdkThread();
        engine_.reset();
        platform::updateServices([](platform::Services& bound) {
            bound.engine = nullptr;
            bound.ads = nullptr;
        });
        RewardsTest::TearDown();
    }

    // Scene 0 built and its controller's fetch asked for, unanswered.
    Intro& start() {
        engine_->start(0);
        Savings::LoadConfigFromRemote();
        return intro();
    }
    Intro& intro() { return *engine_->findObjectOfType<Intro>(); }
    void respond(const nlohmann::json& settings = remoteSettings()) { fake_.succeed(settings); }
    // One frame: a scene asked for loads at its end.
    void frame() { engine_->step(); }

    bool rewardedLoaded(const std::string& placement) const {
        return !sdk_.ads(Kind::Rewarded, placement).empty();
    }

    testsupport::FakeAdSdk sdk_;
    std::unique_ptr<engine::Engine> engine_;
    int menuBuilds_ = 0;
};

// --- the order of the two events ------------------------------------------------------------

struct Order {
    const char* name;
    bool answerFirst;
};

class IntroOrder : public IntroTest, public ::testing::WithParamInterface<Order> {};

TEST_P(IntroOrder, TheMenuOpensOnTheSecondEventOnly) {
    Intro& i = start();
    auto first = [&] { GetParam().answerFirst ? respond() : i.goToLevel(); };
    auto second = [&] { GetParam().answerFirst ? i.goToLevel() : respond(); };

    first();
    frame();
    EXPECT_EQ(menuBuilds_, 0);
    EXPECT_EQ(engine_->activeSceneIndex(), 0);

    second();
    frame();
    EXPECT_EQ(menuBuilds_, 1);
    EXPECT_EQ(engine_->activeSceneIndex(), kMenuScene);
    const auto* menu = melorix::GlobalConfig::SceneConfig()->GetScene(kMenuScene);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(melorix::GlobalConfig::CurrentSceneID(), menu->ID);
}

INSTANTIATE_TEST_SUITE_P(Intro, IntroOrder,
                         ::testing::Values(Order{"AnswerFirst", true},
                                           Order{"AnimationFirst", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(IntroTest, AnimationEndsBeforeTheAnswerLoadNothingAndTheMenuLoadsOnce) {
    Intro& i = start();
    i.goToLevel();
    frame();
    i.goToLevel();
    frame();
    EXPECT_EQ(menuBuilds_, 0);

    respond();
    frame();
    // Whatever comes later (another animation end, the answer raised again by a later fetch
    // request) asks for no second load.
    if (Intro* still = engine_->findObjectOfType<Intro>())
        still->goToLevel();
    Savings::LoadConfigFromRemote();
    frame();
    frame();
    EXPECT_EQ(menuBuilds_, 1);
}

TEST_F(IntroTest, AnAnswerThatCameBeforeTheSceneCountsAtOnce) {
    // The configuration is in use before scene 0 is built, so no answer is raised for it.
    answer(remoteSettings());
    engine_->start(0);
    EXPECT_TRUE(intro().loadingCompleted);

    intro().goToLevel();
    frame();
    EXPECT_EQ(menuBuilds_, 1);
}

TEST_F(IntroTest, AnAnswerRaisedWhileTheControllerStartsIsHeard) {
    // No service: the controller's request answers Failed at once, inside its start, in the
    // same pass as the scene's other starts.
    Savings::Bind({prefs_.get(), secrets_.get(), nullptr, &device_});
    // The controller comes first, so its start also runs before the Intro's.
    engine_->registerScene(0, "intro", [](engine::Engine& e) {
        struct Controller : engine::Component {
            void onStart() override { Savings::LoadConfigFromRemote(); }
        };
        e.create("gm_maneger").add<Controller>();
        e.create("intro").add<Intro>();
    });
    engine_->start(0);
    frame();
    EXPECT_TRUE(intro().loadingCompleted);
    intro().goToLevel();
    frame();
    EXPECT_EQ(menuBuilds_, 1);
}

// --- the rewarded videos prepared for the menu ------------------------------------------------

TEST_F(IntroTest, ADueDailyRewardPreloadsItsDoublingVideo) {
    // Yesterday's visit makes today's reward of the calendar due.
    onDay(0);
    load().Save();
    onDay(1);
    start();
    respond();
    ASSERT_TRUE(melorix::GlobalConfig::RewardConfig()->GetCurrentDailyReward() != nullptr);
    EXPECT_TRUE(rewardedLoaded("daily-double"));
}

TEST_F(IntroTest, NoDueDailyRewardPreloadsNoDoublingVideo) {
    onDay(0);  // the first visit ever: nothing is due yet
    start();
    respond();
    EXPECT_FALSE(melorix::GlobalConfig::RewardConfig()->ShowReward());
    EXPECT_FALSE(rewardedLoaded("daily-double"));
    EXPECT_TRUE(rewardedLoaded("claim-coins"));
}

TEST_F(IntroTest, TheClaimVideoCarriesTheFirstRewardVideoProductsWholeCoins) {
    nlohmann::json settings = remoteSettings();
    settings["Products_Config"] =
        R"({"Products":[
             {"ID":1,"Order":1,"Action":0,"Sell_Type":0,"Value":100},
             {"ID":2,"Order":2,"Action":3,"Sell_Type":1,"Value":75.9},
             {"ID":3,"Order":3,"Action":3,"Sell_Type":1,"Value":20}]})";
    start();
    respond(settings);
    EXPECT_TRUE(rewardedLoaded("claim-coins"));
    const auto selected = melorix::ADSManager::Instance()->SelectedReward();
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(selected->Reward_Type, melorix::DailyReward::RewardType::ClaimCoins);
    EXPECT_EQ(selected->Value, 75);
}

TEST_F(IntroTest, NoRewardVideoProductPreloadsNoClaimVideo) {
    nlohmann::json settings = remoteSettings();
    settings["Products_Config"] = R"({"Products":[{"ID":1,"Order":1,"Action":0,"Value":100}]})";
    start();
    respond(settings);
    EXPECT_TRUE(intro().loadingCompleted);
    EXPECT_FALSE(rewardedLoaded("claim-coins"));
}

// --- the real scene 0 -------------------------------------------------------------------------

TEST_F(IntroTest, TheStartUpSceneOpensTheMenuAtTheEndOfItsAnimation) {
    engine_->registerScene(0, "Startup", &melorix::scenes::buildStartup);
    engine_->resources(std::make_shared<engine::Resources>(engine::assetsDirectory()));
    engine_->start(0);
    frame();  // the level controller asks for the configuration as it starts
    respond();
    int frames = 0;
    while (engine_->activeSceneIndex() == 0 && frames < 10'000) {
        frame();
        ++frames;
    }
    EXPECT_EQ(engine_->activeSceneIndex(), kMenuScene);
    EXPECT_EQ(menuBuilds_, 1);
    // The animation's end, not the answer, opened it: 2.5 s of 1/60 s frames.
    EXPECT_GE(frames, static_cast<int>(melorix::scenes::kIntroSeconds * 60.0f) - 1);
    // The menu song's player and the carrier of DontDestroyThis come along into the menu; the
    // start-up scene's level controller does not (the menu has its own).
    EXPECT_NE(engine_->find("back_ground_music"), nullptr);
    EXPECT_NE(engine_->find("dont_destroy"), nullptr);
    EXPECT_EQ(engine_->findWithTag("gm_maneger"), nullptr);
}

}  // namespace
