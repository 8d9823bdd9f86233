// The autoplay bot in the minigames of the real Rock scene, ads off: it taps every hit note and
// swipes the release platform through the player's input, and a reaction time holds back its
// first press in a round and spaces its taps.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/config/savings.h"
#include "level_session.h"

namespace {

using namespace levelsession;

struct ReactionCase {
    std::string name;
    double reaction;  // seconds
};

void PrintTo(const ReactionCase& c, std::ostream* os) {
    *os << c.name;
}

class MinigameAutoplay : public ::testing::TestWithParam<ReactionCase> {};

// Rounds of both minigames, each begun by losing a run and pressing restart: the frames after
// which the bot pressed in each, counted from the frame the round's notes came out.
TEST_P(MinigameAutoplay, PressesWaitForTheReactionTime) {
    const double reaction = GetParam().reaction;
    app::AutoplaySettings settings;
    settings.reactionSeconds = reaction;
    Session s(2, 3, settings);
    ASSERT_TRUE(melorix::Savings::ADSEnabled(false));
    idle(s, 1);
    Gm_Maneger& gm = *s.gm();
    const auto reactionFrames = static_cast<std::int64_t>(reaction * 60.0);
    std::map<std::string, int> played;
    for (int round = 0; round < 12 && (played["HitNotes"] == 0 || played["ReleaseNotes"] == 0);
         ++round) {
        gm.start_Btn_Clicked();
        gm.start_step(1);
        idle(s, 30);
        gm.lose();
        idle(s, 30);
        gm.restart_Btn_Clicked();  // no interstitial: the round's notes are out at once
        const std::int64_t out = s.engine.time().frameCount;
        ASSERT_TRUE(gm.ActiveMinigame);
        const bool hit = gm.ActiveMinigame->name() == "HitNotesGame";
        std::vector<std::int64_t> presses;
        std::int64_t taps = s.bot.minigameTaps(), swipes = s.bot.minigameSwipes();
        ASSERT_TRUE(s.playUntil(
            [&] {
                if (s.bot.minigameTaps() != taps || s.bot.minigameSwipes() != swipes)
                    presses.push_back(s.engine.time().frameCount - out);
                taps = s.bot.minigameTaps();
                swipes = s.bot.minigameSwipes();
                return !gm.ActiveMinigame;
            },
            kMinute));
        ++played[hit ? "HitNotes" : "ReleaseNotes"];
        ASSERT_FALSE(presses.empty());
        // Its first press comes once the notes have been seen for the reaction time.
        EXPECT_GE(presses.front(), reactionFrames) << (hit ? "hit" : "release");
        if (hit) {
            EXPECT_EQ(presses.size(), 6u) << "one tap per note";
            for (std::size_t i = 1; i < presses.size(); ++i) {
                EXPECT_GE(presses[i] - presses[i - 1], std::max<std::int64_t>(1, reactionFrames))
                    << "tap " << i;
                if (reaction == 0.0) {
                    EXPECT_LE(presses[i] - presses[i - 1], 2) << "the perfect player is quick";
                }
            }
        }
        idle(s, 5);
        ASSERT_TRUE(gm.gm_runing);
    }
    EXPECT_GE(played["HitNotes"], 1);
    EXPECT_GE(played["ReleaseNotes"], 1);
}

INSTANTIATE_TEST_SUITE_P(Rock, MinigameAutoplay,
                         ::testing::Values(ReactionCase{"perfect", 0.0},
                                           ReactionCase{"half_a_second", 0.5}),
                         [](const ::testing::TestParamInfo<ReactionCase>& param) {
                             return param.param.name;
                         });

}  // namespace
