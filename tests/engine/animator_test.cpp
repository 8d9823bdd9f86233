// The animator: clip tracks and events, trigger and clip-end transitions, scaled and unscaled
// time, and staying sound while events change the scene under it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace {

using engine::AnimationClip;
using engine::AnimationEvent;
using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorState;
using engine::AnimatorTransition;
using engine::Color;
using engine::Engine;
using engine::EventArg;
using engine::Object;
using engine::Track;
using engine::TrackProperty;
using engine::Vec2;

using Clip = std::shared_ptr<const AnimationClip>;
using Controller = std::shared_ptr<const AnimatorController>;
using Log = std::vector<std::string>;

// Seconds per frame at speed 1; an animator at speed 15 plays a quarter second per frame.
constexpr double kFrame = engine::Time::kFrameSeconds;
constexpr float kQuarterSecondPerFrame = 15.0f;

// One step is one frame of the whole engine, so the animators in it advance together. A count of
// zero does nothing.
void steps(Engine& e, int frames) {
    for (int i = 0; i < frames; ++i)
        e.step();
}

// Builds an immutable clip that states and animators can share. Tracks and events are stored in
// the order given, unsorted and unchecked, which some tests use on purpose.
Clip clip(float length, bool loop, std::vector<Track> tracks,
          std::vector<AnimationEvent> events = {}) {
    return std::make_shared<const AnimationClip>(AnimationClip{
        .name = "clip", .length = length, .loop = loop, .tracks = tracks, .events = events});
}

// Wraps the states in a single layer, so tests can ask for currentState() without an index; tests
// that need more layers build the controller themselves. The state listed first is the one the
// tests expect an animator to start in.
Controller controller(std::vector<AnimatorState> states,
                      std::vector<AnimatorTransition> transitions = {}) {
    return std::make_shared<const AnimatorController>(
        AnimatorController{{{.name = "base", .states = states, .transitions = transitions}}});
}

// Moves the animated object from x = from to x = to over a second.
Track slideX(float from, float to) {
    // The empty path means the animated object itself, not a descendant. x changes linearly: after
    // n frames of a one-second clip at speed 1 it is from + (to - from) * n / 60, and y stays 0.
    return {.path = "",
            .property = TrackProperty::Position,
            .keys = {{0, Vec2{from, 0}}, {1, Vec2{to, 0}}}};
}

// Writes the name of every operation it offers into a shared log when called.
struct Recorder : engine::Component {
    // Keeps a reference to the log, so the log must outlive any later call of these operations.
    Recorder(Log& log, const std::vector<std::string>& operations) {
        // The callback copies `op`, because the loop variable refers to the caller's list, which
        // may be gone by the time an event fires.
        for (const std::string& op : operations)
            offer(op, [&log, op] { log.push_back(op); });
    }
};

// Runs an action when its operation is called.
struct Reaction : engine::Component {
    // The object is looked up when the operation runs, not when it is offered. The action may
    // change or even destroy that object while its animator is in the middle of an update.
    Reaction(const std::string& operation, std::function<void(Object&)> action) {
        offer(operation, [this, action = std::move(action)] { action(object()); });
    }
};

// --- events ------------------------------------------------------------------------------

// Keeps every argument its operation received.
struct ArgListener : engine::Component {
    std::vector<EventArg> received;
    explicit ArgListener(const std::string& operation) {
        // Wrapped in engine::Operation so that the callback receives the event's argument; the
        // other helpers offer plain callables that take none.
        offer(operation, engine::Operation([this](const EventArg& a) { received.push_back(a); }));
    }
};

struct ArgCase {
    const char* name;
    EventArg arg;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type. Failures then show the case's name instead of its raw bytes.
void PrintTo(const ArgCase& c, std::ostream* os) {
    *os << c.name;
}

class EventArgument : public testing::TestWithParam<ArgCase> {};

// The event at 0.04 s falls in the third of five frames and the clip does not loop, so it fires
// once. One "hit" listener is added before the animator and one after it, so the order of
// components must not matter. `other` offers a different operation and the child is a different
// object, so both stay empty.
TEST_P(EventArgument, ReachesEveryComponentOfTheObjectOfferingTheOperation) {
    Engine e;
    Object& o = e.create("dialog");
    auto& first = o.add<ArgListener>("hit");
    auto& other = o.add<ArgListener>("miss");
    o.add<Animator>(
        controller({{.name = "play",
                     .clip = clip(1, false, {},
                                  {{.time = 0.04f, .operation = "hit", .arg = GetParam().arg}})}}));
    auto& second = o.add<ArgListener>("hit");
    auto& onChild = e.create("child", &o).add<ArgListener>("hit");

    steps(e, 5);

    // Comparing whole lists also checks that the argument arrived exactly once.
    EXPECT_EQ(first.received, std::vector<EventArg>{GetParam().arg});
    EXPECT_EQ(second.received, std::vector<EventArg>{GetParam().arg});
    EXPECT_TRUE(other.received.empty());
    EXPECT_TRUE(onChild.received.empty());
}

// The cases differ in the type the argument holds. Their names become part of the test names, so
// they must be unique and use just letters, digits and underscores; the generator has to return a
// std::string, hence the conversion.
INSTANTIATE_TEST_SUITE_P(Animator, EventArgument,
                         testing::Values(ArgCase{"None", {}}, ArgCase{"Int", 7},
                                         ArgCase{"Float", 0.5f},
                                         ArgCase{"Text", std::string("win")}),
                         [](const auto& param) { return std::string(param.param.name); });

struct LoopCase {
    std::string name;
    // Multiplies the time an update plays: at 27, one frame covers 27/60 = 0.45 s of the clip.
    float speed;
    int frames;
    Log expected;
};

void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.name;
}

class LoopingClip : public testing::TestWithParam<LoopCase> {};

// An update may play more time than the clip is long, so it has to cross the end as often as
// needed and fire the events of each pass in turn. Firing in listed order would put "mid" before
// "start", and firing once per update would lose the second loop.
TEST_P(LoopingClip, FiresItsEventsOncePerLoopInTimeOrder) {
    Engine e;
    Log log;
    Object& o = e.create("o");
    o.add<Recorder>(log, std::vector<std::string>{"start", "mid"});
    // Listed out of time order on purpose.
    auto& animator = o.add<Animator>(controller(
        {{.name = "spin",
          .clip = clip(0.25f, true, {},
                       {{.time = 0.1f, .operation = "mid"}, {.time = 0, .operation = "start"}})}}));
    animator.speed = GetParam().speed;

    steps(e, GetParam().frames);

    EXPECT_EQ(log, GetParam().expected);
}

// Counted on one running clock, the events lie at 0, 0.1, 0.25, 0.35, 0.5, 0.6, 0.75 and 0.85 s.
// Fifty single frames reach 0.833 s, so the last "mid" is missing. At speed 27 the first update
// ends at 0.45 s after four events and the second at 0.9 s after eight, with none repeated or lost
// where the updates meet.
INSTANTIATE_TEST_SUITE_P(
    Animator, LoopingClip,
    testing::Values(
        // Up to 0.83 s: loops start at 0, 0.25, 0.5 and 0.75.
        LoopCase{
            "AFrameAtATime", 1.0f, 50, {"start", "mid", "start", "mid", "start", "mid", "start"}},
        // One update plays 0.45 s: nearly two loops, wrapping inside the update.
        LoopCase{"TwoLoopsInOneUpdate", 27.0f, 1, {"start", "mid", "start", "mid"}},
        // Two such updates: (0.45, 0.9] holds two more loop starts.
        LoopCase{"TwoSuchUpdates",
                 27.0f,
                 2,
                 {"start", "mid", "start", "mid", "start", "mid", "start", "mid"}}),
    [](const auto& test) { return test.param.name; });

// The state is entered in three ways: at the start, by play() and by a trigger whose empty `from`
// matches any state. The last two lead from "show" to itself, so entering the current state again
// must restart it and fire the event once more.
TEST(AnimatorEvents, AnEventAtTimeZeroFiresOnceEachTimeTheStateIsEntered) {
    Engine e;
    Log log;
    Object& o = e.create("o");
    o.add<Recorder>(log, std::vector<std::string>{"shown"});
    auto& animator = o.add<Animator>(
        controller({{.name = "show", .clip = clip(0.5f, false, {}, {{.operation = "shown"}})}},
                   {{.from = "", .trigger = "again", .to = "show"}}));

    steps(e, 40);  // past the clip's end, held there
    // Forty frames are 0.667 s and the clip ends at 0.5 s, so the frames spent holding the end
    // have not fired the event again.
    EXPECT_EQ(log, Log{"shown"});

    animator.play("show");
    steps(e, 3);
    animator.setTrigger("again");
    steps(e, 3);
    EXPECT_EQ(log, (Log{"shown", "shown", "shown"}));
}

// With a time scale of zero the clip stays at 0 through all ten updates. The first fires the event
// at 0, the others must not repeat it, and the event at 0.1 s is not reached.
TEST(AnimatorEvents, AnEventAtTimeZeroFiresOnEntryEvenWhilePaused) {
    Engine e;
    e.timeScale(0);
    Log log;
    Object& o = e.create("o");
    o.add<Recorder>(log, std::vector<std::string>{"shown", "later"});
    o.add<Animator>(controller(
        {{.name = "show",
          .clip = clip(1, false, {},
                       {{.operation = "shown"}, {.time = 0.1f, .operation = "later"}})}}));
    steps(e, 10);
    EXPECT_EQ(log, Log{"shown"});
}

// An event at 0.1 s does something to the scene; a second at 0.2 s fires in the same update
// only if the animator may still run.
struct InterruptCase {
    std::string name;
    // Called through "act" in the middle of the animator's own update, so it can take the object
    // or the state away from under that update.
    std::function<void(Object& animated)> action;
    bool laterEventFires;
};

void PrintTo(const InterruptCase& c, std::ostream* os) {
    *os << c.name;
}

class InterruptingEvent : public testing::TestWithParam<InterruptCase> {};

// At speed 15 the first update covers 0 to 0.25 s, so both events are due in it. Between them the
// animator has to find out whether it still exists, is active and enabled, and is in the same
// state; if not, "later" must stay silent.
TEST_P(InterruptingEvent, StopsTheRestOfTheUpdateOnlyWhenTheAnimatorMayNoLongerRun) {
    Engine e;
    // Needed by the case that loads a scene, which asks for index 1.
    e.registerScene(1, "next", [](Engine& en) { en.create("next scene"); });
    Log log;
    Object& o = e.create("o");
    o.add<Recorder>(log, std::vector<std::string>{"later"});
    o.add<Reaction>("act", GetParam().action);
    // "b" is there for the case that plays another state. It has no events, so "later" can come
    // just from "a".
    auto& animator = o.add<Animator>(controller(
        {{.name = "a",
          .clip = clip(1, false, {},
                       {{.time = 0.1f, .operation = "act"}, {.time = 0.2f, .operation = "later"}})},
         {.name = "b", .clip = clip(1, false, {})}}));
    animator.speed = kQuarterSecondPerFrame;

    e.step();
    EXPECT_EQ(log.size(), GetParam().laterEventFires ? 1u : 0u);
    steps(e, 3);  // the scene settles; nothing may touch a destroyed animator
}

// play() switches state at once, so the remaining events of the old clip are dropped. setTrigger()
// leaves the state alone during the update, and "x" matches no transition anyway, so the clip goes
// on.
INSTANTIATE_TEST_SUITE_P(
    Animator, InterruptingEvent,
    testing::Values(
        InterruptCase{"DeactivatesTheObject", [](Object& o) { o.setActive(false); }, false},
        InterruptCase{"DeactivatesAParent",
                      [](Object& o) {
                          // Attaching comes first, then the new parent is deactivated. The
                          // object's own active flag is not touched, so the animator has to notice
                          // an inactive ancestor, one that did not exist when the update began.
                          Object& parent = o.engine().create("parent");
                          o.setParent(&parent);
                          parent.setActive(false);
                      },
                      false},
        InterruptCase{"DisablesTheAnimator", [](Object& o) { o.get<Animator>()->enabled(false); },
                      false},
        InterruptCase{"DestroysTheObject", [](Object& o) { o.destroy(); }, false},
        InterruptCase{"PlaysAnotherState", [](Object& o) { o.get<Animator>()->play("b"); }, false},
        InterruptCase{"SetsATrigger", [](Object& o) { o.get<Animator>()->setTrigger("x"); }, true},
        // The load happens at the end of the frame; until then the object lives on.
        InterruptCase{"LoadsAScene", [](Object& o) { o.engine().loadScene(1); }, true}),
    [](const auto& test) { return test.param.name; });

// Three frames are 0.05 s, so the event at 0.04 s fires in the third update, after that update has
// looked for transitions. The trigger must survive to the fourth, although an update drops
// triggers it does not take; clearing them after the events had fired would lose this one.
TEST(AnimatorEvents, AnEventMaySetATriggerOnItsOwnAnimatorTakenAtTheNextUpdate) {
    Engine e;
    Object& o = e.create("o");
    o.add<Reaction>("done", [](Object& self) { self.get<Animator>()->setTrigger("next"); });
    auto& animator = o.add<Animator>(controller(
        {{.name = "a", .clip = clip(1, true, {}, {{.time = 0.04f, .operation = "done"}})},
         {.name = "b", .clip = clip(1, false, {})}},
        {{.from = "a", .trigger = "next", .to = "b"}}));

    steps(e, 3);
    EXPECT_EQ(animator.currentState(), "a");
    EXPECT_TRUE(animator.triggerPending("next"));
    e.step();
    EXPECT_EQ(animator.currentState(), "b");
}

TEST(AnimatorEvents, AnAnimatorCreatedByAnEventStartsAtTheNextFrame) {
    Engine e;
    Log log;
    // Shared by the eight spawned animators and the bystander. The bystander has no component
    // offering "spawned", so its event leaves no trace in the log.
    const Controller spawned =
        controller({{.name = "s", .clip = clip(1, false, {}, {{.operation = "spawned"}})}});
    Object& o = e.create("spawner");
    // Runs in the first update, because the event is at time 0. The eight animators are added
    // while the engine is going through its animators, so that pass must cope with a growing list
    // and still reach the bystander.
    o.add<Reaction>("spawn", [&](Object& self) {
        for (int i = 0; i < 8; ++i) {  // enough to move the engine's list of animators
            Object& child = self.engine().create("spawned");
            child.add<Recorder>(log, std::vector<std::string>{"spawned"});
            child.add<Animator>(spawned);
        }
    });
    o.add<Animator>(
        controller({{.name = "a", .clip = clip(1, false, {}, {{.operation = "spawn"}})}}));
    e.create("bystander").add<Animator>(spawned);  // updated after the spawner

    e.step();
    // A spawned animator updated in the frame of its creation would already have logged its event
    // at time 0.
    EXPECT_TRUE(log.empty());
    e.step();
    // Eight entries mean that each child started in the second frame, with none skipped and none
    // run twice.
    EXPECT_EQ(log, Log(8, "spawned"));
}

// Unlike loadScene(), start(1) replaces the scene during the update. "doomed" is created after the
// loader and would be next in line, so a pass that went on with a list taken beforehand would
// update a destroyed animator. Its event at time 0 would show up in the log.
TEST(AnimatorEvents, AnEventThatRebuildsTheSceneAtOnceLeavesNoDestroyedAnimatorUpdated) {
    Engine e;
    Log log;
    e.registerScene(0, "first", [&](Engine& en) {
        Object& loader = en.create("loader");
        // Keeps the loader alive through its own call of start(1); its animator and the callback
        // that is running belong to it.
        loader.keepAcrossLoads();
        loader.add<Reaction>("rebuild", [](Object& self) { self.engine().start(1); });
        loader.add<Animator>(
            controller({{.name = "a", .clip = clip(1, false, {}, {{.operation = "rebuild"}})}}));
        Object& doomed = en.create("doomed");
        doomed.add<Recorder>(log, std::vector<std::string>{"doomed"});
        doomed.add<Animator>(
            controller({{.name = "a", .clip = clip(1, false, {}, {{.operation = "doomed"}})}}));
    });
    e.registerScene(1, "second", [](Engine& en) { en.create("second scene"); });
    // Builds both objects before the first step, so their animators are in the engine together
    // when the update begins.
    e.start(0);

    steps(e, 2);

    EXPECT_EQ(e.activeSceneIndex(), 1);
    EXPECT_TRUE(log.empty());
    // The one left is the loader's. Its clip does not loop, so the second step does not rebuild
    // the scene again.
    EXPECT_EQ(e.animators().size(), 1u);
}

// --- triggers and states -------------------------------------------------------------------

// Two animators on one controller: `fired` gets triggers, `twin` none.
class Triggers : public testing::Test {
  protected:
    Triggers() {
        // The position tells the states apart: x is 0 to 10 in "idle" and 100 to 200 in "open".
        // "close" is taken in "open" alone, while "reset", with its empty `from`, is taken in both
        // states. No policy is given, and the tests below expect triggers that are not taken to be
        // dropped.
        shared = controller({{.name = "idle", .clip = clip(1, true, {slideX(0, 10)})},
                             {.name = "open", .clip = clip(1, false, {slideX(100, 200)})}},
                            {{.from = "idle", .trigger = "open", .to = "open"},
                             {.from = "open", .trigger = "close", .to = "idle"},
                             {.from = "", .trigger = "reset", .to = "idle"}});
        fired = &e.create("fired").add<Animator>(shared);
        twin = &e.create("twin").add<Animator>(shared);
    }

    Engine e;
    Controller shared;
    Animator* fired = nullptr;
    Animator* twin = nullptr;
};

// `twin` is the reference for an undisturbed run. Besides the state name, the clock and position
// must match it after 20 frames, which would fail if a useless trigger restarted the clip or cost
// a frame.
TEST_F(Triggers, ATriggerWithoutATransitionFromTheCurrentStateChangesNothing) {
    steps(e, 10);
    fired->setTrigger("close");  // only taken from "open"
    fired->setTrigger("nobody uses this");
    steps(e, 10);

    EXPECT_EQ(fired->currentState(), "idle");
    EXPECT_DOUBLE_EQ(fired->stateTime(), twin->stateTime());
    EXPECT_EQ(fired->object().localPosition(), twin->object().localPosition());
    EXPECT_TRUE(fired->stateLog().empty());
    EXPECT_FALSE(fired->triggerPending("close"));
}

// The step between setTrigger() and play() is essential: it gives an update the chance to drop
// "close" while "idle" is current. Left pending, it would send "open" straight back to "idle" in
// the next update.
TEST_F(Triggers, AnUnmatchedTriggerIsClearedNotKeptForALaterState) {
    fired->setTrigger("close");
    e.step();
    fired->play("open");
    steps(e, 2);
    EXPECT_EQ(fired->currentState(), "open");
}

TEST_F(Triggers, AMatchingTriggerEntersTheStateAtItsStart) {
    steps(e, 10);
    fired->setTrigger("open");
    e.step();
    EXPECT_EQ(fired->currentState(), "open");
    EXPECT_NEAR(fired->stateTime(), kFrame, 1e-9);
    EXPECT_NEAR(fired->object().localPosition().x, 100 + 100 * kFrame, 1e-3);

    fired->setTrigger("reset");  // from any state
    e.step();
    fired->setTrigger("reset");  // from any state to itself: restarts it
    e.step();
    EXPECT_NEAR(fired->stateTime(), kFrame, 1e-9);
    // Each entry gives the state left, the state entered and the trigger. The last shows that a
    // transition from a state to itself counts as a change.
    EXPECT_EQ(fired->stateLog(), (std::vector<engine::StateChange>{{0, "idle", "open", "open"},
                                                                   {0, "open", "idle", "reset"},
                                                                   {0, "idle", "idle", "reset"}}));
}

// Covers a trigger that can be taken, one without a transition and one set on an inactive object.
// None of these differences may filter or reorder the log.
TEST_F(Triggers, TheLogRecordsEverySetTriggerInOrder) {
    fired->setTrigger("open");
    fired->setTrigger("bogus");
    fired->object().setActive(false);
    fired->setTrigger("open");
    e.step();
    EXPECT_EQ(fired->triggerLog(), (Log{"open", "bogus", "open"}));
    EXPECT_TRUE(twin->triggerLog().empty());
}

// With no step between the two calls, the update must behave as if the trigger had not been set.
TEST_F(Triggers, AResetTriggerIsNotTaken) {
    fired->setTrigger("open");
    fired->resetTrigger("open");
    e.step();
    EXPECT_EQ(fired->currentState(), "idle");
}

// Layers are asked in order. "first" has no transitions and stays in "a", "second" takes "go", and
// "third" could take it too but comes too late. The states have no clips, so transitions must work
// without one.
TEST(AnimatorLayers, ATriggerIsConsumedByTheFirstLayerThatUsesIt) {
    const auto states = std::vector<AnimatorState>{{.name = "a"}, {.name = "b"}};
    const auto go = std::vector<AnimatorTransition>{{.from = "a", .trigger = "go", .to = "b"}};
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
    // The state to enter when the clip ends; empty for none.
    std::string onClipEnd;
    std::string stateAfterEnd;
};

void PrintTo(const ClipEndCase& c, std::ostream* os) {
    *os << c.name;
}

class ClipEnd : public testing::TestWithParam<ClipEndCase> {};

// The clip's 0.09 s lies between the fifth frame, at 0.083 s, and the sixth, at 0.1 s, so one step
// separates "still playing" from "ended". "idle" logs an event at its time 0, which proves that it
// was really entered.
TEST_P(ClipEnd, EntersTheNamedStateOrHoldsTheLastPose) {
    Engine e;
    Log log;
    Object& o = e.create("o");
    o.add<Recorder>(log, std::vector<std::string>{"idle entered"});
    auto& animator = o.add<Animator>(
        controller({{.name = "intro",
                     .clip = clip(0.09f, false,
                                  {{.property = TrackProperty::Position,
                                    .keys = {{0, Vec2{0, 0}}, {0.09f, Vec2{9, 0}}}}}),
                     .onClipEnd = GetParam().onClipEnd},
                    {.name = "idle", .clip = clip(1, true, {}, {{.operation = "idle entered"}})}}));

    steps(e, 5);  // 0.083 s
    EXPECT_EQ(animator.currentState(), "intro");
    e.step();  // reaches 0.09 s
    EXPECT_EQ(animator.currentState(), GetParam().stateAfterEnd);
    // The sixth frame overshoots the clip, yet x must be exactly the last key's value. "idle" has
    // no tracks that could move the object afterwards.
    EXPECT_FLOAT_EQ(o.localPosition().x, 9);  // the clip's end pose is applied
    steps(e, 3);
    EXPECT_EQ(animator.currentState(), GetParam().stateAfterEnd);
    if (GetParam().stateAfterEnd == "idle") {
        // One entry although three more frames have passed: the "idle" clip takes a second to loop
        // back to its event.
        EXPECT_EQ(log, Log{"idle entered"});
    } else {
        EXPECT_TRUE(log.empty());
        // The clock stops at the clip's end. Running on, it would be near 1.67 after nine frames,
        // 0.15 s on a 0.09 s clip.
        EXPECT_DOUBLE_EQ(animator.normalizedTime(), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Animator, ClipEnd,
                         testing::Values(ClipEndCase{"GoesOn", "idle", "idle"},
                                         ClipEndCase{"Holds", "", "intro"},
                                         ClipEndCase{"NamesNoSuchState", "nowhere", "intro"}),
                         [](const auto& test) { return test.param.name; });

// --- time ----------------------------------------------------------------------------------

struct ModeCase {
    std::string name;
    Animator::UpdateMode mode;
    double expectedTime;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class PausedGame : public testing::TestWithParam<ModeCase> {};

// The frames still run at time scale zero; just their scaled length is zero. An unscaled animator
// gets 30/60 = 0.5 s, which moves x to 5 and passes the event at 0.4 s.
TEST_P(PausedGame, OnlyUnscaledAnimatorsRunAtTimeScaleZero) {
    Engine e;
    Log log;
    Object& o = e.create("dialog");
    o.add<Recorder>(log, std::vector<std::string>{"halfway"});
    // The event lies at 0.4 s because one at time 0 fires on entry even while paused and could not
    // tell the two modes apart.
    auto& animator = o.add<Animator>(controller(
        {{.name = "show",
          .clip = clip(1, false, {slideX(0, 10)}, {{.time = 0.4f, .operation = "halfway"}})}}));
    animator.updateMode = GetParam().mode;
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

// --- tracks --------------------------------------------------------------------------------

// A track on "panel/label", sampled half-way through a one-second clip.
struct TrackCase {
    std::string name;
    // Given without a path, which the test fills in.
    Track track;
    // Adds the component the track drives; null where the property belongs to the object itself.
    std::function<void(Object& label)> setUp;
    std::function<void(const Object& label)> check;
};

void PrintTo(const TrackCase& c, std::ostream* os) {
    *os << c.name;
}

class TrackOnADescendant : public testing::TestWithParam<TrackCase> {};

// Two frames at speed 15 play 0.5 s of a one-second clip, so each check expects the middle of its
// track. The animator sits on "dialog" and has to find the label two levels down.
TEST_P(TrackOnADescendant, DrivesItsPropertyThroughTheAnimator) {
    Engine e;
    Object& o = e.create("dialog");
    Object& label = e.create("label", &e.create("panel", &o));
    if (GetParam().setUp)
        GetParam().setUp(label);
    // Copied, because the parameter is const and its path has to be set. The path starts below the
    // animated object and does not include that object's own name.
    Track track = GetParam().track;
    track.path = "panel/label";
    auto& animator =
        o.add<Animator>(controller({{.name = "show", .clip = clip(1, false, {track})}}));
    animator.speed = kQuarterSecondPerFrame;

    steps(e, 2);

    // Asserted, because the expected values below are right just for this moment.
    ASSERT_NEAR(animator.stateTime(), 0.5, 1e-5);
    GetParam().check(label);
    EXPECT_EQ(o.localPosition(), Vec2{});  // the animated object itself is left alone
}

// Half-way between black and white in either direction; alpha stays at 1.
Color halfGrey() {
    return {0.5f, 0.5f, 0.5f, 1};
}

// Compares each channel with a tolerance, as the values come from floating-point interpolation.
void expectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4);
    EXPECT_NEAR(actual.g, expected.g, 1e-4);
    EXPECT_NEAR(actual.b, expected.b, 1e-4);
    EXPECT_NEAR(actual.a, expected.a, 1e-4);
}

// Numbers and colors blend between keys: rotation from 0 to 90 gives 45. Active and text cannot
// blend, so they hold the last key reached: at 0.5 s that is the one at 0.4 s, giving false and
// "2". Once the label is inactive, the animator can still drive it, since it belongs to "dialog".
INSTANTIATE_TEST_SUITE_P(
    Animator, TrackOnADescendant,
    testing::Values(
        TrackCase{
            "Position",
            {.property = TrackProperty::Position, .keys = {{0, Vec2{0, 0}}, {1, Vec2{10, -20}}}},
            nullptr,
            [](const Object& l) {
                EXPECT_NEAR(l.localPosition().x, 5, 1e-4);
                EXPECT_NEAR(l.localPosition().y, -10, 1e-4);
            }},
        TrackCase{"Rotation",
                  {.property = TrackProperty::Rotation, .keys = {{0, 0.0f}, {1, 90.0f}}},
                  nullptr,
                  [](const Object& l) { EXPECT_NEAR(l.localRotation(), 45, 1e-3); }},
        TrackCase{"Scale",
                  {.property = TrackProperty::Scale, .keys = {{0, Vec2{1, 1}}, {1, Vec2{3, 1}}}},
                  nullptr,
                  [](const Object& l) {
                      EXPECT_NEAR(l.localScale().x, 2, 1e-4);
                      EXPECT_NEAR(l.localScale().y, 1, 1e-4);
                  }},
        TrackCase{
            "SpriteColor",
            {.property = TrackProperty::Color, .keys = {{0, Color::white()}, {1, Color::black()}}},
            [](Object& l) { l.add<engine::SpriteRenderer>(); },
            [](const Object& l) {
                expectColor(l.get<engine::SpriteRenderer>()->color, halfGrey());
            }},
        TrackCase{"ImageAlphaAlone",
                  {.property = TrackProperty::Alpha, .keys = {{0, 1.0f}, {1, 0.0f}}},
                  [](Object& l) {
                      // Starts as opaque red, so the check can see that the alpha track leaves the
                      // other three channels as they were.
                      l.add<engine::ui::Image>().color = {1, 0, 0, 1};
                  },
                  [](const Object& l) {
                      expectColor(l.get<engine::ui::Image>()->color, {1, 0, 0, 0.5f});
                  }},
        TrackCase{"SpriteAlphaAlone",
                  {.property = TrackProperty::Alpha, .keys = {{0, 0.0f}, {1, 1.0f}}},
                  [](Object& l) {
                      l.add<engine::SpriteRenderer>().color = {0, 1, 0, 1};
                  },
                  [](const Object& l) {
                      expectColor(l.get<engine::SpriteRenderer>()->color, {0, 1, 0, 0.5f});
                  }},
        TrackCase{
            "TextColor",
            {.property = TrackProperty::Color, .keys = {{0, Color::black()}, {1, Color::white()}}},
            [](Object& l) { l.add<engine::ui::Text>(); },
            [](const Object& l) { expectColor(l.get<engine::ui::Text>()->color, halfGrey()); }},
        TrackCase{
            "ActiveSteps",
            {.property = TrackProperty::Active, .keys = {{0, true}, {0.4f, false}, {0.8f, true}}},
            nullptr,
            [](const Object& l) { EXPECT_FALSE(l.activeSelf()); }},
        TrackCase{
            "TextSteps",
            {.property = TrackProperty::Text,
             .keys = {{0, std::string("3")}, {0.4f, std::string("2")}, {0.8f, std::string("1")}}},
            [](Object& l) { l.add<engine::ui::Text>(); },
            [](const Object& l) { EXPECT_EQ(l.get<engine::ui::Text>()->text, "2"); }}),
    [](const auto& test) { return test.param.name; });

// Once sorted and rid of the key that holds a number, the track runs from x = 0 at 0.2 s to x = 8
// at 0.6 s. At 0.4 s, exactly where the wrong key sits, x must be 4. The samples at 0 and 0.9 s
// lie outside the keys and get the nearest one's value.
TEST(AnimatorTracks, AKeyValueHoldsBeforeTheFirstKeyAndAfterTheLast) {
    Engine e;
    Object& o = e.create("o");
    // Keys out of order, with one of the wrong type that must be ignored.
    const Clip c = clip(1, false,
                        {{.property = TrackProperty::Position,
                          .keys = {{0.6f, Vec2{8, 0}}, {0.4f, 123.0f}, {0.2f, Vec2{0, 0}}}}});
    const struct {
        float time;
        float x;
    } cases[] = {{0, 0}, {0.2f, 0}, {0.4f, 4}, {0.6f, 8}, {0.9f, 8}};
    for (const auto& sample : cases) {
        // Applies the pose directly, without an animator or a step. The same object is used for
        // each sample, so a call that failed to write x would leave the previous value and be
        // caught where the two differ.
        engine::applyClip(*c, o, sample.time);
        EXPECT_NEAR(o.localPosition().x, sample.x, 1e-4) << "at " << sample.time;
    }
}

// Both layers write the same position in each update, and the later one is applied last. "base"
// alone would give x = 10 * 3/60 = 0.5 after three frames; "top" holds a constant 50, and the two
// are not mixed.
TEST(AnimatorTracks, ALaterLayerWinsOverAnEarlierOne) {
    const auto shared = std::make_shared<const AnimatorController>(AnimatorController{
        {{.name = "base", .states = {{.name = "s", .clip = clip(1, true, {slideX(0, 10)})}}},
         {.name = "top", .states = {{.name = "s", .clip = clip(1, true, {slideX(50, 50)})}}}}});
    Engine e;
    Object& o = e.create("o");
    o.add<Animator>(shared);
    steps(e, 3);
    EXPECT_FLOAT_EQ(o.localPosition().x, 50);
}

// --- life cycle ----------------------------------------------------------------------------

struct PauseCase {
    std::string name;
    // Receives just the animated object, so a case that acts on the parent or the component
    // reaches it from there.
    std::function<void(Object& animated, bool on)> toggle;
};

void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << c.name;
}

class InactiveAnimator : public testing::TestWithParam<PauseCase> {};

// A pause must freeze the clock and the pose: x stays at about 1.67 through the ten idle frames.
// Afterwards the clock goes on to 15 frames; 25 would mean the missed time was caught up, 5 that
// the state was entered anew.
TEST_P(InactiveAnimator, KeepsItsStateAndContinuesWhenActiveAgain) {
    Engine e;
    Object& parent = e.create("parent");
    Object& o = e.create("o", &parent);
    auto& animator =
        o.add<Animator>(controller({{.name = "loop", .clip = clip(1, true, {slideX(0, 10)})}}));
    steps(e, 10);
    GetParam().toggle(o, false);
    steps(e, 10);
    EXPECT_NEAR(animator.stateTime(), 10 * kFrame, 1e-9);
    EXPECT_NEAR(o.localPosition().x, 100 * kFrame, 1e-4);
    GetParam().toggle(o, true);
    steps(e, 5);
    EXPECT_NEAR(animator.stateTime(), 15 * kFrame, 1e-9);
}

// The three switches differ: the object's own flag, the flag of an ancestor and the component
// alone. Each has to stop the animator without losing its state.
INSTANTIATE_TEST_SUITE_P(
    Animator, InactiveAnimator,
    testing::Values(
        PauseCase{"ObjectInactive", [](Object& o, bool on) { o.setActive(on); }},
        PauseCase{"ParentInactive", [](Object& o, bool on) { o.parent()->setActive(on); }},
        PauseCase{"ComponentDisabled", [](Object& o, bool on) { o.get<Animator>()->enabled(on); }}),
    [](const auto& test) { return test.param.name; });

// With a looping clip one frame long, an animator that was still updated would add entries in the
// three steps after destroy().
TEST(AnimatorLifeCycle, ADestroyedAnimatorIsNeverUpdatedAgain) {
    Engine e;
    Log log;
    Object& o = e.create("o");
    o.add<Recorder>(log, std::vector<std::string>{"tick"});
    auto& animator = o.add<Animator>(
        controller({{.name = "loop", .clip = clip(kFrame, true, {}, {{.operation = "tick"}})}}));
    EXPECT_EQ(e.animators(), std::vector<Animator*>{&animator});

    e.step();
    // Taken from the run rather than fixed, since the clip's length is a rounded float and the
    // loop may fall just before or after the end of the frame.
    const std::size_t ticks = log.size();
    o.destroy();
    steps(e, 3);
    EXPECT_EQ(log.size(), ticks);
    EXPECT_TRUE(e.animators().empty());
}

}  // namespace
