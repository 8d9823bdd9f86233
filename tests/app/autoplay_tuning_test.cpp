// The difficulty ramp from Rock to Metal as bots of different speeds meet it: the first run of
// seeds 1-20 on every level, for the perfect player, for reaction times of 250, 400 and 600 ms,
// and for the less kind person model at 250 and 400 ms. Each entry prints its row of the table
// (next counts, the steps reached and the median first-run score) and checks its bands; an
// entry past Rock plays the level before as well, so that it can check the step between them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/run_recorder.h"
#include "level_session.h"

namespace {

using namespace levelsession;

constexpr int kRock = 2;
constexpr int kReggae = 4;
constexpr int kClassical = 5;
constexpr int kElectro = 8;
constexpr int kMetal = 9;
constexpr int kSeeds = 20;

struct Bot {
    const char* name;
    double reaction;  // seconds
    bool person;
};

// What a bot's first runs on a range of levels must reach: a next dialog, or (step > 0) at
// least that step, in `min` to `max` seeds of 20.
struct Band {
    int firstScene;
    int lastScene;
    int step;  // 0: the next dialog
    int min;
    int max;
};

// A bot and its bands; Metal, which has no next dialog, is judged by its median first run.
struct BotRows {
    Bot bot;
    std::vector<Band> bands;
    // Metal: the step the median first run ends in, and the least median score.
    int metalMedianStepMin;
    int metalMedianStepMax;
    int metalMedianScoreMin;
};

// The bands of the ramp. A reaction-time bot is a sharp threshold (a ball it sees too late is
// always lost), so on one level the 400 ms bot's losses come only where the 600 ms bot loses
// far more; Rock's short last step (few balls over a wide range of speeds) keeps both in band.
const std::vector<BotRows>& botRows() {
    static const std::vector<BotRows> rows = {
        {{"perfect", 0.0, false}, {{kRock, kElectro, 0, 18, 20}}, 0, 0, 0},
        {{"250 ms", 0.25, false},
         {{kRock, kRock, 0, 16, 20}, {kElectro, kElectro, 0, 4, 12}},
         5,
         6,
         0},
        {{"400 ms", 0.4, false},
         {{kRock, kRock, 0, 10, 18}, {kElectro, kElectro, 0, 0, 3}},
         1,
         6,
         5},
        {{"600 ms", 0.6, false},
         {{kRock, kRock, 0, 3, 12},
          {kRock, kRock, 3, 15, 20},
          {kClassical, kElectro, 0, 0, 3},
          {kElectro, kElectro, 0, 0, 1}},
         1,
         6,
         0},
        // The person model loses more than the reaction time alone: at 250 ms it still learns
        // on Rock, at 400 ms it reaches Rock's third step but rarely a next dialog after Pop.
        {{"person 250 ms", 0.25, true},
         {{kRock, kRock, 0, 14, 20}, {kElectro, kElectro, 0, 0, 14}},
         3,
         6,
         10},
        {{"person 400 ms", 0.4, true},
         {{kRock, kRock, 3, 15, 20}, {kReggae, kElectro, 0, 0, 4}},
         1,
         6,
         5},
    };
    return rows;
}

// No bot's next count falls by more than this from one level to the next.
constexpr int kMostFall = 8;

struct FirstRun {
    std::int64_t score = 0;
    std::int64_t step = 0;
    bool next = false;
};

struct Tally {
    std::vector<FirstRun> runs;  // one per seed whose first run ended in time
    int next() const {
        return static_cast<int>(
            std::count_if(runs.begin(), runs.end(), [](const FirstRun& r) { return r.next; }));
    }
    int reaching(std::int64_t step) const {
        return static_cast<int>(std::count_if(
            runs.begin(), runs.end(), [&](const FirstRun& r) { return r.next || r.step >= step; }));
    }
    // The run of median score.
    FirstRun median() const {
        std::vector<FirstRun> sorted = runs;
        std::sort(sorted.begin(), sorted.end(),
                  [](const FirstRun& a, const FirstRun& b) { return a.score < b.score; });
        return sorted.empty() ? FirstRun{} : sorted[sorted.size() / 2];
    }
};

Tally firstRuns(int scene, const Bot& bot) {
    Tally t;
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
        app::AutoplaySettings settings;
        settings.reactionSeconds = bot.reaction;
        settings.person.enabled = bot.person;
        settings.person.seed = seed;
        Session s(scene, seed, settings);
        // Only a hang runs this long: Metal's step 6 ends at the perfect player's first miss.
        if (!s.playUntil([&] { return s.finishedRuns(1); }, 30 * kMinute)) {
            ADD_FAILURE() << bot.name << " on scene " << scene << ", seed " << seed
                          << ": the first run has not ended";
            continue;
        }
        const app::FinishedRun& run = s.recorder.runs().front();
        t.runs.push_back({run.score, run.step, run.outcome == "next"});
    }
    return t;
}

void print(int scene, const Bot& bot, const Tally& t) {
    std::printf(
        "tuning: scene %d  %-14s next %2d/20  step 3 %2d  step 5 %2d  median %3lld "
        "(step %lld)\n",
        scene, bot.name, t.next(), t.reaching(3), t.reaching(5),
        static_cast<long long>(t.median().score), static_cast<long long>(t.median().step));
}

struct Case {
    std::size_t bot;
    int scene;
};

class AutoplayTuning : public testing::TestWithParam<Case> {};

TEST_P(AutoplayTuning, TheLevelSitsInTheBotsBandsAndStepsDownFromTheLevelBefore) {
    const BotRows& rows = botRows()[GetParam().bot];
    const int scene = GetParam().scene;
    const Tally here = firstRuns(scene, rows.bot);
    print(scene, rows.bot, here);
    ASSERT_EQ(here.runs.size(), static_cast<std::size_t>(kSeeds));
    if (scene == kMetal) {
        const FirstRun median = here.median();
        EXPECT_GE(median.step, rows.metalMedianStepMin);
        EXPECT_LE(median.step, rows.metalMedianStepMax);
        EXPECT_GE(median.score, rows.metalMedianScoreMin);
        return;
    }
    for (const Band& band : rows.bands) {
        if (scene < band.firstScene || scene > band.lastScene)
            continue;
        const int reached = band.step == 0 ? here.next() : here.reaching(band.step);
        EXPECT_GE(reached, band.min) << (band.step == 0 ? "next" : "step") << " " << band.step;
        EXPECT_LE(reached, band.max) << (band.step == 0 ? "next" : "step") << " " << band.step;
    }
    if (scene > kRock) {
        const Tally before = firstRuns(scene - 1, rows.bot);
        print(scene - 1, rows.bot, before);
        EXPECT_LE(before.next() - here.next(), kMostFall) << "a cliff after scene " << scene - 1;
    }
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (std::size_t bot = 0; bot < botRows().size(); ++bot) {
        // The perfect player never misses Metal's step 6, which goes on while balls are caught.
        const bool perfect = botRows()[bot].bot.reaction == 0.0 && !botRows()[bot].bot.person;
        for (int scene = kRock; scene <= (perfect ? kElectro : kMetal); ++scene)
            out.push_back({bot, scene});
    }
    return out;
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string name = botRows()[info.param.bot].bot.name;
    std::erase(name, ' ');
    return name + "_Scene" + std::to_string(info.param.scene);
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayTuning, testing::ValuesIn(cases()), caseName);

}  // namespace
