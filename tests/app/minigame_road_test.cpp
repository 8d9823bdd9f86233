// Between two runs, through the game's real Rock scene, headless and seeded: a lost run, the
// restart button, the interstitial, the minigame the draw chose played by the bot through the
// player's input, the minigame interstitial and the restarted ring game with the run's coins
// credited. Seed 54 draws 49 (the first root, hit notes) and seed 37 draws 50 (the second,
// release notes); with ads off the road skips both interstitials.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/console.h"
#include "game/config/savings.h"
#include "game/minigames/hit_notes.h"
#include "game/minigames/release_notes.h"
#include "level_session.h"
#include "scenes/level_minigames.h"

namespace {

using namespace levelsession;

struct RoadCase {
    std::string name;
    std::uint64_t seed;
    int draw;
    std::string_view root;
    bool ads;
};

void PrintTo(const RoadCase& c, std::ostream* os) {
    *os << c.name;
}

class MinigameRoad : public ::testing::TestWithParam<RoadCase> {
  protected:
    // Closes the house ad on screen until the condition holds; false when it never does.
    static bool closeAdsUntil(Session& s, const std::function<bool()>& done) {
        for (std::int64_t i = 0; i < kMinute && !done(); ++i) {
            if (!press(s, "HouseAdClose"))
                idle(s, 1);
        }
        return done();
    }
    static std::size_t notesListed(const engine::Object& root) {
        if (const auto* hit = root.getInChildren<melorix::HitNotes>())
            return hit->spawned.size();
        if (const auto* release = root.getInChildren<melorix::ReleaseNotes>())
            return release->spawned.size();
        return 0;
    }
};

TEST_P(MinigameRoad, ALostRunGoesThroughTheDrawnMinigameBackToStepOne) {
    const RoadCase& c = GetParam();
    // Both interstitials of the road are shown: no frequency cap between them.
    Session s(2, c.seed, {}, kUncappedAds);
    if (!c.ads) {
        ASSERT_TRUE(melorix::Savings::ADSEnabled(false));
    }
    playToTenPoints(s);
    // Nobody turns: the next ball that meets another colour ends the run as a loss.
    for (std::int64_t i = 0; i < 2 * kMinute && !s.finishedRuns(1); ++i)
        idle(s, 1);
    ASSERT_TRUE(s.finishedRuns(1));
    const app::FinishedRun run = s.recorder.runs().front();
    ASSERT_EQ(run.outcome, "lost");
    EXPECT_EQ(melorix::Savings::Wallet(), 0) << "coins reach the wallet only on a restart";
    idle(s, 60);  // the lose dialog slides in

    engine::ConsoleCapture console;
    ASSERT_TRUE(press(s, "restart btn"));
    const std::string drawLine = "kelvo-script:  random number is " + std::to_string(c.draw) +
                                 " game is " + (c.draw > 49 ? "1" : "0");
    const auto lines = console.texts(engine::Channel::Plain);
    EXPECT_NE(std::find(lines.begin(), lines.end(), drawLine), lines.end());
    const engine::Object* root = s.gm()->ActiveMinigame.get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), c.root);
    EXPECT_EQ(s.engine.input().captured(), true);

    // With ads, the restart's interstitial comes first; the round starts when it closes.
    if (c.ads) {
        EXPECT_EQ(notesListed(*root), 0u);
        ASSERT_TRUE(closeAdsUntil(s, [&] { return notesListed(*root) > 0; }));
    }
    ASSERT_GT(notesListed(*root), 0u);
    EXPECT_FALSE(s.gm()->gm_runing);

    // The bot plays the round through the player's input.
    const std::int64_t clicksBefore = s.bot.clicks();
    ASSERT_TRUE(s.playUntil([&] { return !s.gm()->ActiveMinigame; }, kMinute));
    EXPECT_FALSE(root->activeSelf());
    if (c.root == melorix::scenes::kHitNotesRoot) {
        EXPECT_EQ(s.bot.minigameTaps(), 6);
    } else {
        EXPECT_GE(s.bot.minigameSwipes(), 1);
    }
    EXPECT_GT(s.bot.clicks(), clicksBefore);

    // With ads, the minigame interstitial; then the ring game again from step 1.
    if (c.ads) {
        ASSERT_TRUE(closeAdsUntil(s, [&] { return s.gm()->gm_runing; }));
    }
    EXPECT_TRUE(s.gm()->gm_runing);
    EXPECT_FALSE(s.engine.input().captured());
    EXPECT_EQ(melorix::Savings::Wallet(), run.score / 10);
    EXPECT_EQ(s.gm()->score, 0);
    EXPECT_EQ(s.gm()->curent_step, 1);
    EXPECT_EQ(s.engine.timeScale(), 1.0f);
    const auto after = console.texts(engine::Channel::Plain);
    const std::string done = c.root == melorix::scenes::kHitNotesRoot
                                 ? "kelvo-script:  Minigame hitnotes "
                                 : "kelvo-script:  Minigame releasenotescompleted ";
    EXPECT_EQ(std::count(after.begin(), after.end(), done), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rock, MinigameRoad,
    ::testing::Values(RoadCase{"hit_notes", 54, 49, melorix::scenes::kHitNotesRoot, true},
                      RoadCase{"release_notes", 37, 50, melorix::scenes::kReleaseNotesRoot, true},
                      RoadCase{"hit_notes_ads_off", 54, 49, melorix::scenes::kHitNotesRoot, false},
                      RoadCase{"release_notes_ads_off", 37, 50, melorix::scenes::kReleaseNotesRoot,
                               false}),
    [](const ::testing::TestParamInfo<RoadCase>& param) { return param.param.name; });

}  // namespace
