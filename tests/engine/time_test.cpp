// Time scale, delayed calls and frame-stepped routines.

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace {

using engine::Engine;
using engine::Routine;

// An empty component, there to own the delayed calls and routines under test.
struct Host : engine::Component {};

TEST(Time, FramesAdvanceScaledAndUnscaledTime) {
    Engine e;
    e.step();
    // The new scale applies from the next step on. Game time is 1/60 + 0.5/60 = 1.5/60, while
    // unscaled time counts two full frames; the delta is that of the last frame alone.
    e.timeScale(0.5f);
    e.step();
    EXPECT_EQ(e.time().frameCount, 2);
    EXPECT_NEAR(e.time().unscaledTime, 2.0 / 60.0, 1e-6);
    EXPECT_NEAR(e.time().time, 1.5 / 60.0, 1e-6);
    EXPECT_NEAR(e.time().deltaTime, 0.5f / 60.0f, 1e-7f);
}

TEST(DelayedCalls, FireAfterTheirGameTimeAndWaitWhileTimeIsStopped) {
    Engine e;
    auto& host = e.create("host").add<Host>();
    // No frame has a negative number, so -1 stands for a call that has not fired.
    int firedAt = -1;
    host.invoke(0.05f, [&] { firedAt = static_cast<int>(e.time().frameCount); });
    e.step();
    e.timeScale(0);
    // Stopped time still counts frames: 1 before, 100 stopped and 2 after make the 103 expected
    // below, although game time has advanced by only three frames.
    for (int i = 0; i < 100; ++i)
        e.step();
    EXPECT_EQ(firedAt, -1);
    e.timeScale(1);
    e.step();
    EXPECT_EQ(firedAt, -1);
    e.step();  // three frames of game time: 0.05 s
    EXPECT_EQ(firedAt, 103);
}

TEST(DelayedCalls, DieWithTheirComponentAndCanBeCancelled) {
    Engine e;
    auto& a = e.create("a").add<Host>();
    auto& b = e.create("b").add<Host>();
    int fired = 0;
    // A delay of 0.02 s is a little over one frame of 1/60 s, so both calls would be due well
    // within the five steps below.
    a.invoke(0.02f, [&] { ++fired; });
    b.invoke(0.02f, [&] { ++fired; });
    a.object().destroy();
    b.cancelInvokes();
    for (int i = 0; i < 5; ++i)
        e.step();
    EXPECT_EQ(fired, 0);
}

// Both parameters are references, and a coroutine keeps them as such, so the vector and the engine
// must outlive the routine.
Routine countFrames(std::vector<long long>& seen, const Engine& e) {
    for (int i = 0; i < 3; ++i) {
        seen.push_back(e.time().frameCount);
        co_await engine::waitNextFrame();
    }
}

TEST(Routines, RunAtOnceThenOncePerFrame) {
    Engine e;
    auto& host = e.create("host").add<Host>();
    std::vector<long long> seen;
    // The routine records frame 0 inside this call, before any step. The next two steps record 1
    // and 2; the third ends the loop and adds nothing.
    host.startRoutine(countFrames(seen, e));
    EXPECT_EQ(seen, std::vector<long long>{0});
    e.step();
    e.step();
    e.step();
    EXPECT_EQ(seen, (std::vector<long long>{0, 1, 2}));
}

// The wait is taken by value, so it lives in the coroutine's own frame for as long as the routine
// is suspended. The flag is a reference and must outlive the routine.
Routine waitThenMark(engine::Wait wait, bool& done) {
    co_await std::move(wait);
    done = true;
}

struct WaitCase {
    const char* name;
    engine::Wait wait;
    float timeScale;
    int framesUntilDone;  // -1: never within 120 frames
};

// GoogleTest finds this through the argument's namespace and prints the case name in place of the
// raw bytes of the struct.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, ResumeWhenTheirWaitIsOver) {
    const WaitCase& c = GetParam();
    Engine e;
    e.timeScale(c.timeScale);
    auto& host = e.create("host").add<Host>();
    bool done = false;
    host.startRoutine(waitThenMark(c.wait, done));
    int frames = 0;
    // The limit of 120 frames ends the cases whose wait is never over; those are reported as -1
    // below.
    while (!done && frames < 120) {
        e.step();
        ++frames;
    }
    EXPECT_EQ(done ? frames : -1, c.framesUntilDone);
}

// At 1/60 s a frame, 0.1 s takes 6 frames. With a time scale of 0 the scaled wait never ends,
// while the unscaled one still takes 6. The last argument turns each name into part of the test
// name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWaits,
    ::testing::Values(WaitCase{"next_frame", engine::waitNextFrame(), 1, 1},
                      WaitCase{"seconds", engine::waitSeconds(0.1f), 1, 6},
                      WaitCase{"seconds_paused", engine::waitSeconds(0.1f), 0, -1},
                      WaitCase{"unscaled_paused", engine::waitUnscaledSeconds(0.1f), 0, 6},
                      WaitCase{"end_of_frame", engine::waitForEndOfFrame(), 1, 1},
                      WaitCase{"until_never", engine::waitUntil([] { return false; }), 1, -1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Routines, EndOfFrameWaitRunsAfterTheFrameAndBeforeDestructions) {
    struct Writer : engine::Component {
        std::vector<std::string>* log = nullptr;
        void onFrame() override { log->push_back("frame"); }
        void onDestroy() override { log->push_back("destroy"); }
    };
    Engine e;
    std::vector<std::string> log;
    auto& w = e.create("w").add<Writer>();
    // Set before the first step, because the frame hook uses the pointer without checking it.
    w.log = &log;
    // The log and the object are passed as parameters, not captured: a coroutine keeps its
    // parameters in its own frame, whereas captures stay in the lambda object.
    auto routine = [](std::vector<std::string>& out, engine::Object& o) -> Routine {
        co_await engine::waitForEndOfFrame();
        out.push_back("end of frame");
        o.destroy();
    };
    e.create("host").add<Host>().startRoutine(routine(log, w.object()));
    e.step();
    EXPECT_EQ(log, (std::vector<std::string>{"frame", "end of frame", "destroy"}));
}

TEST(Routines, ARoutineStartedAtTheEndOfAFrameWaitsForTheNextFramesEnd) {
    Engine e;
    auto& host = e.create("host").add<Host>();
    std::vector<long long> ends;
    auto tick = [](std::vector<long long>& out, const Engine& en) -> Routine {
        // The loop has no end of its own, so the routine goes on waiting and recording until it is
        // stopped from outside.
        for (;;) {
            co_await engine::waitForEndOfFrame();
            out.push_back(en.time().frameCount);
        }
    };
    auto starter = [](Host& h, std::vector<long long>& out, const Engine& en,
                      decltype(tick) make) -> Routine {
        co_await engine::waitForEndOfFrame();
        h.startRoutine(make(out, en));  // its first wait begins at this frame's end
    };
    // The starter resumes at the end of frame 1 and starts the ticker, which at once waits for an
    // end of frame. Were it resumed in that same pass, 1 would be in the list; instead it records
    // 2 and 3.
    host.startRoutine(starter(host, ends, e, tick));
    for (int i = 0; i < 3; ++i)
        e.step();
    EXPECT_EQ(ends, (std::vector<long long>{2, 3}));
}

TEST(Routines, WaitUntilResumesInTheFrameTheConditionHolds) {
    Engine e;
    auto& host = e.create("host").add<Host>();
    bool ready = false;
    bool done = false;
    host.startRoutine(waitThenMark(engine::waitUntil([&] { return ready; }), done));
    e.step();
    e.step();
    EXPECT_FALSE(done);
    // The condition is read through a reference, so changing the flag between steps is enough, and
    // the very next step must resume the routine.
    ready = true;
    e.step();
    EXPECT_TRUE(done);
}

TEST(Routines, StopWhenTheirObjectIsDeactivatedOrDestroyed) {
    Engine e;
    auto& a = e.create("a").add<Host>();
    auto& b = e.create("b").add<Host>();
    bool aDone = false;
    bool bDone = false;
    // Three frames would complete these waits, so ten steps show that the routines were stopped
    // and not merely late.
    a.startRoutine(waitThenMark(engine::waitSeconds(0.05f), aDone));
    b.startRoutine(waitThenMark(engine::waitSeconds(0.05f), bDone));
    a.object().setActive(false);
    b.object().destroy();
    for (int i = 0; i < 10; ++i)
        e.step();
    EXPECT_FALSE(aDone);
    EXPECT_FALSE(bDone);
}

}  // namespace
