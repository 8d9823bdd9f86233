// The desktop loop's pacing: wall time in, fixed steps out, at most four before a render.

#include "engine/sdl/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::sdl::FramePacer;
constexpr auto kStep = FramePacer::kStep;

TEST(FramePacer, PaysOutElapsedTimeAsWholeStepsAndDropsWhatIsBeyondFour) {
    struct Case {
        const char* name;
        std::vector<FramePacer::Duration> elapsed;
        std::vector<int> steps;
    };
    // Each duration goes into its own advance call, and steps lists what those calls return. The
    // extra tick covers rounding: if a step were 7 ticks, half would be 3, and 3 + 3 falls short
    // where 3 + 3 + 1 reaches 7. After the stall, 26 of the 30 steps are gone for good.
    const Case cases[] = {
        {"one step", {kStep}, {1}},
        {"halves add up", {kStep / 2, kStep / 2 + FramePacer::Duration{1}}, {0, 1}},
        {"ahead of time gives none", {kStep / 3, kStep / 3}, {0, 0}},
        {"a remainder carries over", {kStep * 5 / 2, kStep / 2 + FramePacer::Duration{1}}, {2, 1}},
        {"a stall gives four, the rest is dropped", {kStep * 30, FramePacer::Duration{0}}, {4, 0}},
        {"a clock going back counts nothing", {-kStep, kStep}, {0, 1}},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        // Takes the step a new pacer owes at once, so the lists below count elapsed time alone.
        ASSERT_EQ(pacer.advance(FramePacer::Duration{0}), 1) << c.name;  // the first step
        std::vector<int> got;
        for (const auto e : c.elapsed)
            got.push_back(pacer.advance(e));
        EXPECT_EQ(got, c.steps) << c.name;
    }
}

TEST(FramePacer, OwesTheFirstStepAtOnce) {
    FramePacer pacer;
    EXPECT_EQ(pacer.untilNextStep(), FramePacer::Duration{0});
    EXPECT_EQ(pacer.advance(FramePacer::Duration{0}), 1);
    EXPECT_EQ(pacer.advance(FramePacer::Duration{0}), 0);
    FramePacer late;  // time already gone by when the first frame is asked for
    // The owed first step and the elapsed one are paid together: 1 + 1 = 2.
    EXPECT_EQ(late.advance(kStep), 2);
}

TEST(FramePacer, TellsHowLongToSleep) {
    FramePacer pacer;
    // Until the first step is paid the wait is zero.
    pacer.advance(FramePacer::Duration{0});
    EXPECT_EQ(pacer.untilNextStep(), kStep);
    pacer.advance(kStep / 4);
    EXPECT_EQ(pacer.untilNextStep(), kStep - kStep / 4);
}

}  // namespace
