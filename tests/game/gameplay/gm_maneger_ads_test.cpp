// The level controller's ads and minigames: the interstitial on restart, the continue video and
// its capping, rewarded videos paid in the menu, the banner, ads events from the SDK's thread,
// the minigame choice and look-ups, and the connectivity check.

#include <chrono>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/gameplay/gm_maneger_fixture.h"
#include "game/gameplay/minigame.h"
#include "platform/web_request.h"
#include "support/patience.h"

namespace gmtest {
namespace {

using melorix::DailyReward;
using melorix::Minigame;
using melorix::MinigameType;

// A minigame that counts its rounds.
class CountingMinigame : public Minigame {
  public:
    explicit CountingMinigame(MinigameType type) : type_(type) {}
    MinigameType minigameType() const override { return type_; }
    // Starting a round means spawning its objects, so counting these calls tells how many rounds
    // the controller began without running a real game. The round never ends by itself; tests
    // raise Completed.
    void spawnObjects() override { ++rounds; }
    int rounds = 0;

  private:
    MinigameType type_;
};

class GmAdsTest : public GmTest {
  protected:
    std::shared_ptr<testsupport::FakeAdSdk::Ad> latest(Kind kind, const std::string& unit) {
        return sdk_.latest(kind, unit);
    }
};

TEST_F(GmAdsTest, EveryStartAndStopOfTheRunRequestsBothInterstitials) {
    Gm_Maneger& gm = running();
    // Being requested is enough for these checks; no ad has been reported as loaded yet, and the
    // run starts without waiting for one.
    ASSERT_NE(latest(Kind::Interstitial, "inter"), nullptr);
    ASSERT_NE(latest(Kind::Interstitial, "inter-mini"), nullptr);
    EXPECT_NE(latest(Kind::Banner, "banner-rock"), nullptr);
    EXPECT_NE(latest(Kind::Rewarded, "continue"), nullptr);
    EXPECT_TRUE(gm.gm_runing);
}

TEST_F(GmAdsTest, TheRestartButtonShowsALoadedInterstitialAndRestartsWhenItCloses) {
    Gm_Maneger& gm = running();
    catches(gm, 12);
    gm.lose();
    const auto inter = latest(Kind::Interstitial, "inter");
    // The ad has to be loaded before the click, since the button decides then: with a loaded
    // interstitial it shows it and waits, without one it restarts directly.
    inter->fireLoaded();

    gm.restart_Btn_Clicked();
    EXPECT_EQ(inter->shows, 1);
    EXPECT_FALSE(gm.gm_runing);  // waits for the interstitial
    // The old score stands while the ad is up, so the reset belongs to the restart after closing
    // and not to the click.
    EXPECT_EQ(gm.score, 12);
    EXPECT_EQ(gm.ActiveMinigame.get(), nullptr);

    sdk_.onSdkThread([inter] { inter->fireClosed(); });
    ASSERT_TRUE(framesUntil([&] { return gm.gm_runing; }));
    EXPECT_EQ(gm.score, 0);
    EXPECT_EQ(gm.curent_step, 1);
    EXPECT_EQ(Savings::Wallet(), 1);
    EXPECT_EQ(gm.firedTriggers().back(), "hiden lose best record");
}

TEST_F(GmAdsTest, WithoutAnInterstitialTheRestartButtonRestartsAtOnce) {
    Gm_Maneger& gm = running();
    catches(gm, 3);
    gm.lose();
    // No interstitial was reported as loaded, so the run is on again when the call returns, with
    // no frame stepped in between.
    gm.restart_Btn_Clicked();
    EXPECT_TRUE(gm.gm_runing);
    EXPECT_EQ(gm.score, 0);
}

TEST_F(GmAdsTest, TheContinueVideoResumesWithScoreAndStepAndRemovesTheBalls) {
    Gm_Maneger& gm = running();
    catches(gm, 7);
    Object& ball = engine_->create("left over", &spawner().object());
    ball.tag("ball");
    ball.add<Animator>();
    const auto video = latest(Kind::Rewarded, "continue");
    video->fireLoaded();
    gm.lose();
    EXPECT_TRUE(continueButton().get<engine::ui::Button>()->interactable);
    EXPECT_FLOAT_EQ(continueButton().get<engine::ui::Image>()->color.a, 1.0f);

    gm.continue_Btn_Clicked();
    EXPECT_FALSE(gm.gm_runing);  // the video is on
    sdk_.onSdkThread([video] { video->fireEarnedReward(); });
    ASSERT_TRUE(framesUntil([&] { return !gm.isDialogViewed; }));
    EXPECT_EQ(gm.firedTriggers().back(), "resume countdown");
    frames(1);
    EXPECT_EQ(engine_->find("left over"), nullptr);
    gm.resumeGame();  // the countdown's last event
    EXPECT_TRUE(gm.gm_runing);
    EXPECT_EQ(gm.score, 7);
    EXPECT_EQ(gm.curent_step, 2);
    EXPECT_EQ(engine_->timeScale(), 1.0f);
    EXPECT_TRUE(rotation().can_tuch_to_rotate);
}

TEST_F(GmAdsTest, ACappedVideoDimsAndDisablesTheContinueButton) {
    Gm_Maneger& gm = running();  // the continue video was requested and is not ready
    gm.lose();
    Object& button = continueButton();
    EXPECT_FALSE(button.get<engine::ui::Button>()->interactable);
    // All four channels are halved, opacity included, while a ready video leaves the opacity at 1.
    const engine::Color dim{0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(button.get<engine::ui::Image>()->color, dim);
}

TEST_F(GmAdsTest, WithAdsOffTheContinueButtonResumesAtOnce) {
    ASSERT_TRUE(Savings::ADSEnabled(false));
    Gm_Maneger& gm = running();
    catches(gm, 4);
    gm.lose();
    EXPECT_FALSE(continueButton().get<engine::ui::Button>()->interactable);  // capped when off
    gm.continue_Btn_Clicked();
    EXPECT_EQ(gm.firedTriggers().back(), "resume countdown");
    gm.resumeGame();  // the countdown's last event
    EXPECT_TRUE(gm.gm_runing);
    EXPECT_EQ(gm.score, 4);
}

struct RewardCase {
    const char* name;
    DailyReward::RewardType type;
    int value;
    std::int64_t walletBefore;
    std::int64_t walletAfter;
};

TEST_F(GmAdsTest, RewardedVideosInTheMenuPayTheWalletOnTheMainThread) {
    constexpr std::int64_t kFull = std::numeric_limits<std::int64_t>::max();
    const std::vector<RewardCase> cases = {
        {"coin video", DailyReward::RewardType::ClaimCoins, 50, 100, 150},
        {"doubled daily coins", DailyReward::RewardType::Coins, 50, 100, 200},
        {"past 32 bits", DailyReward::RewardType::Coins, 2'000'000'000, 100, 4'000'000'100},
        {"reward near the wallet's end", DailyReward::RewardType::Coins, 2'000'000'000, kFull - 10,
         kFull},
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.name);
        Savings::Wallet(c.walletBefore);
        engine_->start(kMenu);
        frames(1);
        // An id of no calendar day: the completion claims it (the menu's first half, paid
        // here with no menu to hear it) and adds the second half.
        DailyReward reward;
        reward.ID = 40 + static_cast<int>(&c - cases.data());
        reward.Value = c.value;
        reward.Reward_Type = c.type;
        auto* manager = melorix::ADSManager::Instance();
        // Raised on the SDK's thread, as the connector does.
        std::thread sdkThread([manager, reward] {
            manager->RewardVideoCompleted().raise(melorix::RewardPayload(reward));
        });
        sdkThread.join();
        EXPECT_EQ(Savings::Wallet(), c.walletBefore);  // not yet: the main thread pays
        ASSERT_TRUE(framesUntil([&] { return Savings::Wallet() != c.walletBefore; }));
        EXPECT_EQ(Savings::Wallet(), c.walletAfter);
    }
}

TEST_F(GmAdsTest, AdsEventsFromTheSdkThreadReachTheSceneOnlyThroughTheMainThread) {
    Gm_Maneger& gm = running();
    catches(gm, 3);
    gm.lose();
    const auto inter = latest(Kind::Interstitial, "inter");
    const auto banner = latest(Kind::Banner, "banner-rock");
    inter->fireLoaded();
    gm.restart_Btn_Clicked();
    // Banner loaded while the lose dialog was up, then the interstitial closes: both from the
    // SDK's thread, both followed up on the main thread in order.
    sdk_.onSdkThread([banner, inter] {
        banner->fireLoaded();
        inter->fireClosed();
    });
    // The callbacks have run by now but no frame has, so the scene must look untouched: no restart
    // and no banner shown.
    sdk_.drainSdkThread();
    EXPECT_FALSE(gm.gm_runing);
    EXPECT_EQ(banner->shows, 0);
    ASSERT_TRUE(framesUntil([&] { return gm.gm_runing; }));
    EXPECT_EQ(banner->shows, 0);  // it arrived while the dialog was up
    // A load that arrives during the run does show the banner, which proves that the earlier one
    // was held back by the dialog and not by the banner itself.
    sdk_.onSdkThread([banner] { banner->fireLoaded(); });
    ASSERT_TRUE(framesUntil([&] { return banner->shows.load() > 0; }));

    // A late event for a controller that has gone is dropped.
    engine_->loadScene(kMenu);
    frames(1);
    // The test still holds the ad, so it can fire after its controller's scene is gone. Staying in
    // the menu for two frames shows that the event started nothing.
    sdk_.onSdkThread([inter] { inter->fireClosed(); });
    sdk_.drainSdkThread();
    frames(2);
    EXPECT_EQ(engine_->activeSceneIndex(), kMenu);
}

TEST_F(GmAdsTest, DestroyingTheControllerUnsubscribesFromTheAdsManager) {
    start(kRock);
    // The ads manager outlives the controller, so a subscription left behind would call into a
    // destroyed object. The counts go from 1 to 0 to show that destruction removes them.
    auto* manager = melorix::ADSManager::Instance();
    EXPECT_EQ(manager->RewardVideoCompleted().subscriberCount(), 1u);
    EXPECT_EQ(manager->BannerLoaded().subscriberCount(), 1u);
    controller().object().destroy();
    frames(1);
    EXPECT_EQ(manager->RewardVideoCompleted().subscriberCount(), 0u);
    EXPECT_EQ(manager->InterstitialClosedEvent().subscriberCount(), 0u);
    EXPECT_EQ(manager->BannerLoaded().subscriberCount(), 0u);
    EXPECT_EQ(manager->RewardVideoAvailable().subscriberCount(), 0u);
}

// A level whose scene gives the controller two minigame roots (entry 0 hit notes, entry 1
// release notes), inactive until chosen.
class GmMinigameTest : public GmAdsTest {
  protected:
    void SetUp() override {
        GmAdsTest::SetUp();
        // The hook is stored before the level starts and fills the scene each time one is built.
        // Clearing the lists first keeps pointers from an earlier scene out of them, and index i
        // means the same minigame in roots_, games_ and the controller's list.
        extraScene_ = [this](Engine& e, Gm_Maneger& gm) {
            roots_.clear();
            games_.clear();
            std::vector<engine::Ref<Object>> roots;
            for (MinigameType type : {MinigameType::HitNotes, MinigameType::ReleaseNotes}) {
                Object& root = e.create(type == MinigameType::HitNotes ? "hit" : "release");
                // The minigame sits on a child of the root, so look-ups must search below the
                // listed object, and through an inactive one.
                Object& inner = e.create("game", &root);
                games_.push_back(&inner.add<CountingMinigame>(type));
                root.setActive(false);
                roots_.push_back(&root);
                roots.emplace_back(root);
            }
            gm.Minigames = std::move(roots);
        };
    }
    std::vector<Object*> roots_;
    std::vector<CountingMinigame*> games_;
};

TEST_F(GmMinigameTest, LookUpsFindTheRootsAndTypesBelowThemInactiveIncluded) {
    Gm_Maneger& gm = running();
    EXPECT_EQ(gm.GetMinigame(MinigameType::HitNotes), games_[0]);
    EXPECT_EQ(gm.GetMinigame(MinigameType::ReleaseNotes), games_[1]);
    EXPECT_EQ(gm.GetMinigameRoot(MinigameType::ReleaseNotes), roots_[1]);
    EXPECT_EQ(gm.GetMinigameType(roots_[0]), MinigameType::HitNotes);
    EXPECT_EQ(gm.GetMinigameType(roots_[1]), MinigameType::ReleaseNotes);
    // Having no type is an ordinary answer: a null root and an object without a minigame both give
    // an empty optional.
    EXPECT_EQ(gm.GetMinigameType(nullptr), std::nullopt);
    EXPECT_EQ(gm.GetMinigameType(&spawner().object()), std::nullopt);
    EXPECT_EQ(games_[0]->Completed.subscriberCount(), 1u);
    EXPECT_EQ(games_[1]->Completed.subscriberCount(), 1u);
}

TEST_F(GmMinigameTest, ARestartPlaysAMinigameRoundAndItsCompletionRestartsTheRing) {
    Gm_Maneger& gm = running();
    gm.lose();
    gm.restart_Btn_Clicked();  // no interstitial loaded: the round starts at once
    Object* chosen = gm.ActiveMinigame.get();
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->activeSelf());
    // The choice is random, so the test works out which entry was taken and expects one round
    // there and none in the other.
    const std::size_t entry = chosen == roots_[0] ? 0 : 1;
    EXPECT_EQ(games_[entry]->rounds, 1);
    EXPECT_EQ(games_[1 - entry]->rounds, 0);
    EXPECT_FALSE(gm.gm_runing);

    // The round's end, with no minigame interstitial loaded: the ring restarts at once.
    games_[entry]->Completed.raise();
    EXPECT_FALSE(chosen->activeSelf());
    EXPECT_EQ(gm.ActiveMinigame.get(), nullptr);
    EXPECT_TRUE(gm.gm_runing);
    // A later closed interstitial restarts the ring game, with no minigame round.
    gm.restart_after_interstitial();
    EXPECT_EQ(games_[entry]->rounds, 1);
    EXPECT_TRUE(gm.gm_runing);
}

TEST_F(GmMinigameTest, DrawsOneToFortyNineChooseTheFirstRootAndFiftyToNinetyNineTheSecond) {
    Gm_Maneger& gm = running();
    std::set<std::size_t> seen;
    // Ends as soon as both roots have been chosen; the limit of 40 rounds keeps a choice stuck on
    // one root from looping forever.
    for (int round = 0; round < 40 && seen.size() < 2; ++round) {
        gm.lose();
        // This is a copy of the engine's generator, so drawing from it leaves the engine's own
        // sequence untouched and foretells the button's draw. It works only while nothing else
        // draws between here and the click.
        engine::Random upcoming = engine_->random();  // the draw the button is about to make
        const int draw = upcoming.range(1, 100);
        gm.restart_Btn_Clicked();
        // The boundary lies between 49, which gives entry 0, and 50, which gives entry 1.
        const std::size_t entry = draw >= 50 ? 1 : 0;
        ASSERT_EQ(gm.ActiveMinigame.get(), roots_[entry]) << "draw " << draw;
        seen.insert(entry);
        // Completing the round starts the ring game again, so the next pass has a run to lose.
        games_[entry]->Completed.raise();
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(GmMinigameTest, AnInterstitialBeforeTheRoundStartsItWhenItCloses) {
    Gm_Maneger& gm = running();
    gm.lose();
    latest(Kind::Interstitial, "inter")->fireLoaded();
    gm.restart_Btn_Clicked();
    ASSERT_NE(gm.ActiveMinigame.get(), nullptr);
    const std::size_t entry = gm.ActiveMinigame.get() == roots_[0] ? 0 : 1;
    // The minigame is chosen at the click, but its round waits behind the ad, so the count stays 0
    // until the interstitial closes.
    EXPECT_EQ(games_[entry]->rounds, 0);
    latest(Kind::Interstitial, "inter")->fireClosed();
    ASSERT_TRUE(framesUntil([&] { return games_[entry]->rounds == 1; }));
    EXPECT_FALSE(gm.gm_runing);
}

// A second press of restart while the chosen minigame is under way (two clicks in one frame,
// say) changes nothing: one root is active and it holds the input until its round completes.
TEST_F(GmMinigameTest, RestartIsIgnoredWhileAMinigameIsUnderWayAndItsRootHoldsTheInput) {
    Gm_Maneger& gm = running();
    gm.lose();
    gm.restart_Btn_Clicked();
    Object* chosen = gm.ActiveMinigame.get();
    ASSERT_NE(chosen, nullptr);
    const std::size_t entry = chosen == roots_[0] ? 0 : 1;
    EXPECT_EQ(engine_->input().captureHolder(), chosen);
    engine::Random before = engine_->random();
    gm.restart_Btn_Clicked();
    EXPECT_EQ(gm.ActiveMinigame.get(), chosen);
    EXPECT_FALSE(roots_[1 - entry]->activeSelf());
    EXPECT_EQ(games_[entry]->rounds, 1);
    engine::Random after = engine_->random();
    EXPECT_EQ(after.next(), before.next()) << "no second draw";

    games_[entry]->Completed.raise();
    EXPECT_FALSE(engine_->input().captured());
    EXPECT_TRUE(gm.gm_runing);
}

// A coin video that completes on the SDK's thread while a minigame plays pays on the main thread:
// the wallet is credited once, before its text is written, and the minigame goes on.
TEST_F(GmMinigameTest, ACoinVideoCompletedDuringAMinigamePaysOnceBeforeTheWalletText) {
    Savings::Wallet(100);
    Gm_Maneger& gm = running();
    gm.lose();
    gm.restart_Btn_Clicked();
    Object* chosen = gm.ActiveMinigame.get();
    ASSERT_NE(chosen, nullptr);
    DailyReward reward;
    reward.Value = 50;
    reward.Reward_Type = DailyReward::RewardType::ClaimCoins;
    auto* manager = melorix::ADSManager::Instance();
    std::thread sdkThread([manager, reward] {
        manager->RewardVideoCompleted().raise(melorix::RewardPayload(reward));
    });
    sdkThread.join();
    EXPECT_EQ(Savings::Wallet(), 100);
    ASSERT_TRUE(framesUntil([&] { return Savings::Wallet() != 100; }));
    EXPECT_EQ(Savings::Wallet(), 150);
    EXPECT_EQ(text("wallet"), "150");
    frames(3);
    EXPECT_EQ(Savings::Wallet(), 150);
    EXPECT_EQ(gm.ActiveMinigame.get(), chosen);
    EXPECT_TRUE(chosen->activeSelf());
    EXPECT_FALSE(gm.gm_runing);
}

TEST_F(GmMinigameTest, OnAnIPhoneNoMinigameIsEverChosen) {
    // The platform must be changed and bound before the level starts, because the controller drops
    // its minigame list and skips the subscriptions while starting.
    device_.platform = engine::PlatformKind::IPhone;
    bind();
    Gm_Maneger& gm = running();
    EXPECT_FALSE(gm.Minigames.has_value());
    EXPECT_EQ(games_[0]->Completed.subscriberCount(), 0u);
    gm.lose();
    gm.restart_Btn_Clicked();
    EXPECT_EQ(gm.ActiveMinigame.get(), nullptr);
    EXPECT_TRUE(gm.gm_runing);
    // The scene did build both minigames, so the zero total shows that they were passed over, not
    // absent.
    EXPECT_EQ(games_[0]->rounds + games_[1]->rounds, 0);
}

TEST_F(GmAdsTest, TheRestartButtonProbesTheNetworkOnlyWhenFreezeOnErrorsAndAdsAreOn) {
    platform::WebRequestSettings web;
    // A connection to a closed local port fails without leaving the machine, so the probe reports
    // an error whether or not the test machine is online.
    web.probeUrl = "http://127.0.0.1:1/";  // nothing listens there
    web.timeout = std::chrono::milliseconds(2000);
    platform::updateServices([&](platform::Services& bound) { bound.web = &web; });
    for (bool freeze : {false, true}) {
        SCOPED_TRACE(freeze);
        nlohmann::json config = gmAdsConfig();
        config["FreezeAppOnNetworkErrors"] = freeze;
        answer(config);
        Gm_Maneger& gm = running();
        gm.lose();
        gm.restart_Btn_Clicked();
        if (freeze) {
            // A failed probe returns the player to the menu. The answer comes from outside the
            // frame loop, so the test waits for the scene change instead of counting frames.
            EXPECT_TRUE(framesUntil([&] { return engine_->activeSceneIndex() == kMenu; }));
        } else {
            // Nothing should happen here, so there is no condition to wait for; 60 frames give a
            // wrongly sent probe time to show itself.
            frames(60);
            EXPECT_EQ(engine_->activeSceneIndex(), kRock);
        }
    }
    // The settings are local to this test, so the shared pointer to them is cleared before they go
    // out of scope.
    platform::updateServices([](platform::Services& bound) { bound.web = nullptr; });
}

// The window's focus goes while the run is stopped (an ad overlay or a minigame up) and whatever
// starts the run again then, with nobody at the window, pauses it in its first frame; the focus
// coming back resumes nothing.
class GmAwayTest : public GmMinigameTest {
  protected:
    void expectPausedAndStaysSoOnReturn(Gm_Maneger& gm, bool stepFirst = true) {
        if (stepFirst)
            frames(1);
        EXPECT_FALSE(gm.gm_runing);
        EXPECT_TRUE(gm.ispaused);
        EXPECT_EQ(engine_->timeScale(), 0.0f);
        EXPECT_EQ(gm.firedTriggers().back(), "view pause");
        engine_->focusChanged().raise(true);
        frames(60);
        EXPECT_FALSE(gm.gm_runing);
        EXPECT_TRUE(gm.ispaused);
        EXPECT_EQ(engine_->timeScale(), 0.0f);
    }
};

TEST_F(GmAwayTest, AContinueVideoEndingBehindAnotherWindowLeavesTheRunPaused) {
    Gm_Maneger& gm = running();
    const auto video = latest(Kind::Rewarded, "continue");
    video->fireLoaded();
    gm.lose();
    gm.continue_Btn_Clicked();
    engine_->focusChanged().raise(false);  // behind the video's overlay
    EXPECT_FALSE(gm.ispaused) << "nothing runs to pause yet";
    sdk_.onSdkThread([video] { video->fireEarnedReward(); });
    ASSERT_TRUE(framesUntil([&] { return !gm.isDialogViewed; }));
    gm.resumeGame();  // the countdown's last event
    ASSERT_TRUE(gm.gm_runing);
    expectPausedAndStaysSoOnReturn(gm);
}

TEST_F(GmAwayTest, AnInterstitialClosingBehindAnotherWindowLeavesTheRestartPaused) {
    Gm_Maneger& gm = running();
    gm.Minigames.reset();  // the ring restarts straight after the ad
    gm.lose();
    const auto inter = latest(Kind::Interstitial, "inter");
    inter->fireLoaded();
    gm.restart_Btn_Clicked();
    engine_->focusChanged().raise(false);
    sdk_.onSdkThread([inter] { inter->fireClosed(); });
    // The close restarts the ring and the same frame pauses it.
    ASSERT_TRUE(framesUntil([&] { return gm.ispaused; }));
    EXPECT_EQ(gm.curent_step, 1) << "restarted";
    expectPausedAndStaysSoOnReturn(gm, false);
}

TEST_F(GmAwayTest, LosingTheFocusDuringAMinigameLeavesTheRingPausedAfterIt) {
    Gm_Maneger& gm = running();
    gm.lose();
    gm.restart_Btn_Clicked();
    Object* chosen = gm.ActiveMinigame.get();
    ASSERT_NE(chosen, nullptr);
    engine_->focusChanged().raise(false);
    frames(30);
    EXPECT_TRUE(chosen->activeSelf()) << "the minigame waits for its notes";
    games_[chosen == roots_[0] ? 0 : 1]->Completed.raise();
    ASSERT_TRUE(gm.gm_runing);
    expectPausedAndStaysSoOnReturn(gm);
}

}  // namespace
}  // namespace gmtest
