// The house-ad network's frequency cap (interstitials of every unit share one interval, on
// unscaled game time; rewarded ads are never capped) and the level each ad advertises (never
// the level being played, another one on every load).

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "house_ad_kit.h"
#include "platform/local/house_ad_screens.h"

namespace {

using namespace house_ad_test;
using Lines = std::vector<std::string>;

// Every unit answers at once and shows for one second; the cap is ten seconds.
HouseAdConfig cappedAtTen() {
    HouseAdConfig c;
    c.defaults = unit(1.0, 0, 1.0);
    c.minSecondsBetween = 10.0;
    return c;
}

double now(const FrameClockRig& rig) {
    return rig.engine.time().unscaledTime;
}

TEST(HouseAdCap, InterstitialsOfEveryUnitWaitOutOneIntervalOfUnscaledTime) {
    FrameClockRig rig(cappedAtTen());
    auto restart =
        rig.network->createInterstitial("restart", interstitialHandlers(rig.journal, "r"));
    auto minigame =
        rig.network->createInterstitial("minigame", interstitialHandlers(rig.journal, "m"));
    restart->load();
    minigame->load();
    rig.stepUntil(2);
    ASSERT_TRUE(restart->isLoaded());
    ASSERT_TRUE(minigame->isLoaded());

    // Game time stopped changes nothing: the cap counts unscaled time.
    rig.engine.timeScale(0.0f);
    restart->show();
    const double shownAt = now(rig);
    rig.stepUntil(3);
    EXPECT_FALSE(minigame->isLoaded()) << "another unit's ad waits for the interval";
    minigame->show();  // capped: nothing opens
    rig.stepUntil(4);  // the restart ad closes after its second
    restart->load();
    rig.stepUntil(5);
    EXPECT_FALSE(restart->isLoaded());

    // Just before the interval ends the loaded ad still waits; once it is over it shows.
    while (now(rig) < shownAt + 9.9)
        rig.steps(1);
    EXPECT_FALSE(minigame->isLoaded());
    while (now(rig) < shownAt + 10.1)
        rig.steps(1);
    ASSERT_TRUE(minigame->isLoaded());
    minigame->show();
    rig.stepUntil(6);
    // Its showing starts the next interval.
    restart->load();
    rig.stepUntil(8);
    EXPECT_EQ(rig.journal.lines(), (Lines{"r.loaded", "m.loaded", "r.opening", "r.closed",
                                          "r.failedToLoad:frequency capped", "m.opening",
                                          "r.failedToLoad:frequency capped", "m.closed"}));
}

TEST(HouseAdCap, RewardedAdsAreNeitherCappedNorCounted) {
    FrameClockRig rig(cappedAtTen());
    auto inter = rig.network->createInterstitial("restart", interstitialHandlers(rig.journal, "i"));
    auto video = rig.network->createRewarded("continue", rewardedHandlers(rig.journal, "v"));
    inter->load();
    rig.stepUntil(1);
    inter->show();
    rig.stepUntil(3);  // opening, closed
    video->load();
    rig.stepUntil(4);
    ASSERT_TRUE(video->isLoaded()) << "inside the interval a rewarded ad still loads";
    video->show();
    rig.stepUntil(8);  // opening, earned, closed, and the reload below
    EXPECT_EQ(rig.journal.lines(), (Lines{"i.loaded", "i.opening", "i.closed", "v.loaded",
                                          "v.opening", "v.earnedReward:coins:1", "v.closed"}));

    // A rewarded ad shown on a fresh network leaves the next interstitial free.
    FrameClockRig fresh(cappedAtTen());
    auto first = fresh.network->createRewarded("continue", rewardedHandlers(fresh.journal, "v"));
    auto after =
        fresh.network->createInterstitial("restart", interstitialHandlers(fresh.journal, "i"));
    first->load();
    fresh.stepUntil(1);
    first->show();
    fresh.stepUntil(4);
    after->load();
    fresh.stepUntil(5);
    EXPECT_TRUE(after->isLoaded());
}

TEST(HouseAdCap, AnIntervalOfZeroCapsNothing) {
    HouseAdConfig c = cappedAtTen();
    c.minSecondsBetween = 0.0;
    FrameClockRig rig(std::move(c));
    auto a = rig.network->createInterstitial("a", interstitialHandlers(rig.journal, "a"));
    auto b = rig.network->createInterstitial("b", interstitialHandlers(rig.journal, "b"));
    a->load();
    b->load();
    rig.stepUntil(2);
    a->show();
    rig.stepUntil(3);
    ASSERT_TRUE(b->isLoaded());
    b->show();
    rig.stepUntil(6);
    EXPECT_EQ(rig.journal.lines(),
              (Lines{"a.loaded", "b.loaded", "a.opening", "b.opening", "a.closed", "b.closed"}));
}

// --- the level an ad advertises --------------------------------------------------------------

TEST(HouseAdLevels, AScenePlaysTheGenreItsNameBeginsWith) {
    struct Case {
        const char* scene;
        int level;
    };
    const Case cases[] = {{"Rock", 0},  {"Disco80", 2}, {"Classical", 7}, {"metal", 5},
                          {"Menu", -1}, {"", -1},       {"empty", -1},    {"Trap", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(platform::local::advertisedLevelOf(c.scene), c.level);
    }
}

// The genre on the banner strip now, or "" when none is up.
std::string bannerGenre(const FrameClockRig& rig) {
    const engine::Object* strip = rig.engine.find("HouseAdBanner");
    if (strip == nullptr || strip->destroyRequested())
        return {};
    const engine::Object* back = strip->findChild("Back");
    const auto* image = back != nullptr ? back->get<engine::ui::Image>() : nullptr;
    if (image == nullptr)
        return {};
    const std::string& sprite = image->sprite;  // "backgrounds/<genre>_sfondo"
    const auto slash = sprite.find('/');
    const auto end = sprite.rfind("_sfondo");
    return sprite.substr(slash + 1, end - slash - 1);
}

TEST(HouseAdLevels, EachBannerLoadAdvertisesAnotherLevelThanTheLastAndThanTheOnePlayed) {
    for (const char* scene : {"Rock", "Disco80", "Menu"}) {
        SCOPED_TRACE(scene);
        FrameClockRig rig(cappedAtTen(), true, 7, scene);
        const int playing = platform::local::advertisedLevelOf(scene);
        const std::string played = playing >= 0 ? platform::local::advertisedGenre(playing) : "";
        auto banner = rig.network->createBanner("banner", platform::AdSize::Banner, 1,
                                                bannerHandlers(rig.journal, "b"));
        banner->show();
        std::set<std::string> seen;
        std::string previous;
        for (int load = 0; load < 24; ++load) {
            banner->load();
            rig.stepUntil(rig.journal.lines().size() + 2);  // loaded, opening
            rig.steps(1);
            const std::string genre = bannerGenre(rig);
            ASSERT_FALSE(genre.empty()) << "load " << load;
            EXPECT_NE(genre, played) << "load " << load;
            EXPECT_NE(genre, previous) << "load " << load;
            previous = genre;
            seen.insert(genre);
        }
        EXPECT_EQ(seen.size(), played.empty() ? 8u : 7u) << "24 draws reach every other level";
    }
}

TEST(HouseAdLevels, AFullWindowAdNeverAdvertisesTheLevelBeingPlayed) {
    HouseAdConfig c = cappedAtTen();
    c.minSecondsBetween = 0.0;
    FrameClockRig rig(std::move(c), true, 3, "Metal");
    for (int round = 0; round < 12; ++round) {
        auto ad = rig.network->createInterstitial("i", interstitialHandlers(rig.journal, "i"));
        ad->load();
        rig.stepUntil(rig.journal.lines().size() + 1);
        ad->show();
        rig.stepUntil(rig.journal.lines().size() + 1);  // opening
        const engine::Object* screen = rig.engine.find("HouseAdInterstitial");
        ASSERT_NE(screen, nullptr);
        const auto* back = screen->findChild("Back")->get<engine::ui::Image>();
        EXPECT_EQ(back->sprite.find("metal"), std::string::npos) << back->sprite;
        rig.stepUntil(rig.journal.lines().size() + 1);  // closed
    }
}

}  // namespace
