// The animator's state machines: triggers, layers, clip ends, scaled and unscaled time, and
// animators that are inactive or destroyed.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/clip_builder.h"
#include "engine/engine.h"

#include "animator_test_kit.h"

namespace {

using namespace animator_test;

// Two animators on one controller that drops the triggers it does not take: `fired` gets
// triggers, `twin` none.
class Triggers : public testing::Test {
  protected:
    // The two clips move in ranges that do not meet, x from 0 to 10 in "idle" and from 100 to 200
    // in "open", so a position alone tells which state is playing.
    Triggers() {
        shared = engine::controller()
                     .state("idle", engine::clip("idle", 1).loop().move("", {0, 0}, {10, 0}))
                     .state("open", engine::clip("open", 1).move("", {100, 0}, {200, 0}))
                     .on("open", "idle", "open")
                     .on("close", "open", "idle")
                     .onAny("reset", "idle")
                     .triggers(engine::TriggerPolicy::DropUntaken);
        // Both animators are stepped by the same engine, so `twin` shows where `fired` would be
        // had no trigger been set.
        fired = &e.create("fired").add<Animator>(shared);
        twin = &e.create("twin").add<Animator>(shared);
    }

    Engine e;
    Controller shared;
    Animator* fired = nullptr;
    Animator* twin = nullptr;
};

TEST_F(Triggers, ATriggerWithoutATransitionFromTheCurrentStateChangesNothing) {
    steps(e, 10);
    fired->setTrigger("close");  // only taken from "open"
    fired->setTrigger("nobody uses this");
    steps(e, 10);

    EXPECT_EQ(fired->currentState(), "idle");
    // An exact comparison is possible because both have added up the same twenty frames; a restart
    // of "idle" would leave `fired` behind.
    EXPECT_DOUBLE_EQ(fired->stateTime(), twin->stateTime());
    EXPECT_EQ(fired->object().localPosition(), twin->object().localPosition());
    EXPECT_TRUE(fired->stateLog().empty());
    EXPECT_FALSE(fired->triggerPending("close"));
}

// Only the step between setTrigger and play clears the trigger. Were "close" still pending, the
// first update in "open" would take it and lead back to "idle".
TEST_F(Triggers, AnUnmatchedTriggerIsClearedNotKeptForALaterState) {
    fired->setTrigger("close");
    e.step();
    fired->play("open");
    // Two frames are far short of the one-second clip, so its end plays no part in the result.
    steps(e, 2);
    EXPECT_EQ(fired->currentState(), "open");
}

TEST_F(Triggers, AMatchingTriggerEntersTheStateAtItsStart) {
    // Time spent in "idle" first shows that the new state's clock starts from zero: one frame is
    // expected below, not eleven.
    steps(e, 10);
    fired->setTrigger("open");
    e.step();
    EXPECT_EQ(fired->currentState(), "open");
    // The update that takes the trigger also plays the entered state for that frame, so its time
    // is one frame rather than zero, and x is already about 101.67.
    EXPECT_NEAR(fired->stateTime(), kFrame, 1e-9);
    EXPECT_NEAR(fired->object().localPosition().x, 100 + 100 * kFrame, 1e-3);

    fired->setTrigger("reset");  // from any state
    e.step();
    fired->setTrigger("reset");  // from any state to itself: restarts it
    e.step();
    // After the first reset "idle" had already played one frame; without the restart this would be
    // two.
    EXPECT_NEAR(fired->stateTime(), kFrame, 1e-9);
    // After the leading 0, an entry holds the state left, the state entered and the trigger. Going
    // from "idle" to itself is logged like any other change.
    EXPECT_EQ(fired->stateLog(), (std::vector<engine::StateChange>{{0, "idle", "open", "open"},
                                                                   {0, "open", "idle", "reset"},
                                                                   {0, "idle", "idle", "reset"}}));
}

// The log is written by setTrigger itself, not by the update: a name no transition uses, a
// repeated one and one set on an inactive object are all in it.
TEST_F(Triggers, TheLogRecordsEverySetTriggerInOrder) {
    fired->setTrigger("open");
    fired->setTrigger("bogus");
    fired->object().setActive(false);
    fired->setTrigger("open");
    e.step();
    EXPECT_EQ(fired->triggerLog(), (Log{"open", "bogus", "open"}));
    EXPECT_TRUE(twin->triggerLog().empty());
}

// setTrigger only marks the trigger and the transition waits for the next update, so a reset
// before that step withdraws it.
TEST_F(Triggers, AResetTriggerIsNotTaken) {
    fired->setTrigger("open");
    fired->resetTrigger("open");
    e.step();
    EXPECT_EQ(fired->currentState(), "idle");
}

// A ring that turns only from "idle": "R90" is set while a turn is half-way through.
struct PolicyCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    std::string name;
    engine::TriggerPolicy policy;
    int presses;  // how many times it is set half-way
    bool resetBeforeTheEnd;
    int turns;  // entries into "turning" once the first turn has ended and a frame passed
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PolicyCase; it prints the name in place of the raw bytes.
void PrintTo(const PolicyCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerSetMidClip : public testing::TestWithParam<PolicyCase> {};

TEST_P(TriggerSetMidClip, IsTakenOnceATransitionFromTheNewStateAllowsItUnlessDropped) {
    Engine e;
    auto& animator = e.create("ring").add<Animator>(controller(
        {{.name = "idle"},
         {.name = "turning", .clip = clip(0.1f, false, {slideX(0, 10)}), .onClipEnd = "idle"}},
        {{.from = "idle", .trigger = "R90", .to = "turning"}}, GetParam().policy));
    animator.setTrigger("R90");
    // Three frames are 0.05 s of the 0.1 s clip, which leaves room for the presses and one more
    // step before the turn ends.
    steps(e, 3);
    ASSERT_EQ(animator.currentState(), "turning");
    for (int i = 0; i < GetParam().presses; ++i)
        animator.setTrigger("R90");  // half-way: no transition from "turning" takes it
    // This update is where the policies part: nothing leaves "turning" on "R90", so DropUntaken
    // clears it here and KeepUntilTaken leaves it pending.
    e.step();
    EXPECT_EQ(animator.triggerPending("R90"),
              GetParam().policy == engine::TriggerPolicy::KeepUntilTaken);
    if (GetParam().resetBeforeTheEnd)
        animator.resetTrigger("R90");
    // Nine frames have run after this, and the first turn ends near the sixth or seventh. A
    // buffered second turn is thus only a few frames old and still playing when the state is
    // checked.
    steps(e, 5);  // the turn ends into "idle"; the next update may take the trigger

    int turns = 0;
    for (const engine::StateChange& change : animator.stateLog())
        turns += change.to == "turning" ? 1 : 0;
    // The log also holds the first turn, which is not counted: in "Kept" two entries into
    // "turning" give 2 - 1 = 1, in "Dropped" a single one gives 0.
    EXPECT_EQ(turns - 1, GetParam().turns);
    EXPECT_EQ(animator.currentState(), GetParam().turns > 0 ? "turning" : "idle");
    // Holds in every case: the trigger was taken by the second turn, reset, or dropped.
    EXPECT_FALSE(animator.triggerPending("R90"));
}

INSTANTIATE_TEST_SUITE_P(
    Animator, TriggerSetMidClip,
    testing::Values(
        PolicyCase{"Kept", engine::TriggerPolicy::KeepUntilTaken, 1, false, 1},
        // A trigger set again while pending counts once: one turn is buffered, not three.
        PolicyCase{"KeptThriceTurnsOnce", engine::TriggerPolicy::KeepUntilTaken, 3, false, 1},
        PolicyCase{"KeptThenReset", engine::TriggerPolicy::KeepUntilTaken, 1, true, 0},
        PolicyCase{"Dropped", engine::TriggerPolicy::DropUntaken, 1, false, 0}),
    [](const auto& test) { return test.param.name; });

TEST(AnimatorLayers, ATriggerIsConsumedByTheFirstLayerThatUsesIt) {
    const auto states = std::vector<AnimatorState>{{.name = "a"}, {.name = "b"}};
    const auto go = std::vector<AnimatorTransition>{{.from = "a", .trigger = "go", .to = "b"}};
    // Built by hand because the kit's controller() makes a single layer. The first layer has no
    // transitions and so leaves the trigger alone; the second and third are alike, so only their
    // order decides which one moves.
    const auto shared = std::make_shared<const AnimatorController>(
        AnimatorController{{{.name = "first", .states = states, .transitions = {}},
                            {.name = "second", .states = states, .transitions = go},
                            {.name = "third", .states = states, .transitions = go}}});
    Engine e;
    auto& animator = e.create("o").add<Animator>(shared);
    animator.setTrigger("go");
    e.step();
    EXPECT_EQ(animator.currentState(0), "a");
    EXPECT_EQ(animator.currentState(1), "b");
    EXPECT_EQ(animator.currentState(2), "a");
}

struct ClipEndCase {
    std::string name;
    std::string onClipEnd;
    // Also selects the checks at the end of the test: "idle" expects the event in the log, any
    // other value expects the held clip.
    std::string stateAfterEnd;
};

void PrintTo(const ClipEndCase& c, std::ostream* os) {
    *os << c.name;
}

class ClipEnd : public testing::TestWithParam<ClipEndCase> {};

TEST_P(ClipEnd, EntersTheNamedStateOrHoldsTheLastPose) {
    Engine e;
    Log log;
    Object& o = e.create("o");
    o.add<Recorder>(log, std::vector<std::string>{"idle entered"});
    // The keys end with the clip at 0.09 s, so its last pose is x = 9. slideX would not do here,
    // as it takes a whole second to reach its end.
    auto& animator = o.add<Animator>(
        controller({{.name = "intro",
                     .clip = clip(0.09f, false,
                                  {{.property = TrackProperty::Position,
                                    .keys = {{0, Vec2{0, 0}}, {0.09f, Vec2{9, 0}}}}}),
                     .onClipEnd = GetParam().onClipEnd},
                    {.name = "idle", .clip = clip(1, true, {}, {{.operation = "idle entered"}})}}));

    steps(e, 5);  // 0.083 s
    EXPECT_EQ(animator.currentState(), "intro");
    // Six frames make 0.1 s, a little past the clip's end, yet x must be exactly 9: the time is
    // clamped to the end, not run beyond it.
    e.step();  // reaches 0.09 s
    EXPECT_EQ(animator.currentState(), GetParam().stateAfterEnd);
    EXPECT_FLOAT_EQ(o.localPosition().x, 9);  // the clip's end pose is applied
    steps(e, 3);
    EXPECT_EQ(animator.currentState(), GetParam().stateAfterEnd);
    if (GetParam().stateAfterEnd == "idle") {
        // The frames since the change are far fewer than the one-second loop of "idle", so its
        // event can have fired only once.
        EXPECT_EQ(log, Log{"idle entered"});
    } else {
        EXPECT_TRUE(log.empty());
        // Held at the end, not still counting: nine frames over 0.09 s would otherwise give about
        // 1.67.
        EXPECT_DOUBLE_EQ(animator.normalizedTime(), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Animator, ClipEnd,
                         testing::Values(ClipEndCase{"GoesOn", "idle", "idle"},
                                         ClipEndCase{"Holds", "", "intro"},
                                         ClipEndCase{"NamesNoSuchState", "nowhere", "intro"}),
                         [](const auto& test) { return test.param.name; });

// A held pose is laid once: game code may move the object afterwards and it stays moved, while
// over an earlier layer that still plays the same property the held later layer keeps winning.
TEST(ClipEndHeld, AHeldPoseIsAppliedOnceUnlessAnEarlierLayerPlaysUnderIt) {
    for (const bool earlierLayerPlays : {false, true}) {
        SCOPED_TRACE(earlierLayerPlays ? "an earlier layer plays" : "alone");
        Engine e;
        Object& o = e.create("o");
        AnimatorController c;
        if (earlierLayerPlays) {
            // Plays for ten seconds, so it writes the position in every frame of this test. Pushed
            // first, it lies under the held layer.
            c.layers.push_back(
                {.name = "under",
                 .states = {{.name = "slide", .clip = clip(10, false, {slideX(0, 10)})}}});
        }
        c.layers.push_back(
            {.name = "held",
             .states = {{.name = "intro",
                         .clip = clip(0.05f, false,
                                      {{.property = TrackProperty::Position,
                                        .keys = {{0, Vec2{0, 0}}, {0.05f, Vec2{20, 0}}}}})}}});
        o.add<Animator>(std::make_shared<const AnimatorController>(c));
        // Four frames, about 0.067 s, pass the end of the 0.05 s clip. The slide underneath would
        // be at x = 0.67 by then, so 20 also shows that the later layer wins.
        steps(e, 4);
        EXPECT_FLOAT_EQ(o.localPosition().x, 20.0f);
        o.localPosition({-3, 0});
        steps(e, 3);
        // With the slide below, the held pose has to be laid over it again in each frame, which
        // also overwrites the -3; otherwise x would show the slide's 1.17. Alone, nothing writes
        // the position any more.
        EXPECT_FLOAT_EQ(o.localPosition().x, earlierLayerPlays ? 20.0f : -3.0f);
    }
}

// --- time ----------------------------------------------------------------------------------

struct ModeCase {
    std::string name;
    Animator::UpdateMode mode;
    // The position and the event check are derived from this too: 0.5 s means x = 5 and the event
    // at 0.4 s fired, 0 means neither.
    double expectedTime;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class PausedGame : public testing::TestWithParam<ModeCase> {};

TEST_P(PausedGame, OnlyUnscaledAnimatorsRunAtTimeScaleZero) {
    Engine e;
    Log log;
    Object& o = e.create("dialog");
    o.add<Recorder>(log, std::vector<std::string>{"halfway"});
    auto& animator = o.add<Animator>(controller(
        {{.name = "show",
          .clip = clip(1, false, {slideX(0, 10)}, {{.time = 0.4f, .operation = "halfway"}})}}));
    animator.updateMode = GetParam().mode;
    // The engine still steps its frames at scale zero; only the scaled time stands still.
    e.timeScale(0);

    steps(e, 30);

    EXPECT_NEAR(animator.stateTime(), GetParam().expectedTime, 1e-6);
    EXPECT_NEAR(o.localPosition().x, 10 * GetParam().expectedTime, 1e-4);
    EXPECT_EQ(log.size(), GetParam().expectedTime > 0.4 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Animator, PausedGame,
                         testing::Values(ModeCase{"Scaled", Animator::UpdateMode::Scaled, 0.0},
                                         ModeCase{"Unscaled", Animator::UpdateMode::Unscaled,
                                                  30 * kFrame}),
                         [](const auto& test) { return test.param.name; });

struct PauseCase {
    std::string name;
    // Gets only the animated object; the parent and the component are reached through it.
    std::function<void(Object& animated, bool on)> toggle;
};

void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.name;
}

class InactiveAnimator : public testing::TestWithParam<PauseCase> {};

TEST_P(InactiveAnimator, KeepsItsStateAndContinuesWhenActiveAgain) {
    Engine e;
    Object& parent = e.create("parent");
    // The parent is there for the "ParentInactive" case, which switches it off through o.parent().
    Object& o = e.create("o", &parent);
    auto& animator =
        o.add<Animator>(controller({{.name = "loop", .clip = clip(1, true, {slideX(0, 10)})}}));
    steps(e, 10);
    GetParam().toggle(o, false);
    steps(e, 10);
    // Ten frames were played and ten skipped. At 10 units a second the ten played ones give x =
    // 100 * kFrame, about 1.67, and the pose stays there while inactive.
    EXPECT_NEAR(animator.stateTime(), 10 * kFrame, 1e-9);
    EXPECT_NEAR(o.localPosition().x, 100 * kFrame, 1e-4);
    GetParam().toggle(o, true);
    steps(e, 5);
    // Fifteen frames, not twenty-five: the skipped time is not caught up.
    EXPECT_NEAR(animator.stateTime(), 15 * kFrame, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Animator, InactiveAnimator,
    testing::Values(
        PauseCase{"ObjectInactive", [](Object& o, bool on) { o.setActive(on); }},
        PauseCase{"ParentInactive", [](Object& o, bool on) { o.parent()->setActive(on); }},
        PauseCase{"ComponentDisabled", [](Object& o, bool on) { o.get<Animator>()->enabled(on); }}),
    [](const auto& test) { return test.param.name; });

TEST(AnimatorLifeCycle, ADestroyedAnimatorIsNeverUpdatedAgain) {
    Engine e;
    Log log;
    Object& o = e.create("o");
    o.add<Recorder>(log, std::vector<std::string>{"tick"});
    // The looping clip is one frame long, so its event comes round again and again and three
    // further updates could not pass unnoticed in the log.
    auto& animator = o.add<Animator>(
        controller({{.name = "loop", .clip = clip(kFrame, true, {}, {{.operation = "tick"}})}}));
    EXPECT_EQ(e.animators(), std::vector<Animator*>{&animator});

    e.step();
    // The count is taken just before destroy, so the test does not depend on how many events a
    // single step fires.
    const std::size_t ticks = log.size();
    o.destroy();
    steps(e, 3);
    EXPECT_EQ(log.size(), ticks);
    EXPECT_TRUE(e.animators().empty());
}

}  // namespace
