// The animator's events: arguments, loops, entry, and staying sound while events change the
// scene under the animator.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/console.h"
#include "engine/engine.h"

#include "animator_test_kit.h"

namespace {

using namespace animator_test;

// Keeps every argument its operation received.
struct ArgListener : engine::Component {
    std::vector<EventArg> received;
    explicit ArgListener(const std::string& operation) {
        // The operation captures this, so it may be called only while the component lives at the
        // same address.
        offer(operation, engine::Operation([this](const EventArg& a) { received.push_back(a); }));
    }
};

struct ArgCase {
    const char* name;
    EventArg arg;
};

// GoogleTest prints a failing case by its name through this overload, which it finds in the
// namespace of the type. The other case types here do the same.
void PrintTo(const ArgCase& c, std::ostream* os) {
    *os << c.name;
}

class EventArgument : public testing::TestWithParam<ArgCase> {};

// Two components offer "hit", one added before the animator and one after it, and both must get
// the argument. The component offering "miss" and the one on the child must get nothing: an event
// goes neither to other operations nor down to children.
TEST_P(EventArgument, ReachesEveryComponentOfTheObjectOfferingTheOperation) {
    Engine e;
    Object& o = e.create("dialog");
    auto& first = o.add<ArgListener>("hit");
    auto& other = o.add<ArgListener>("miss");
    o.add<Animator>(
        controller({{.name = "play",
                     .clip = clip(1, false, {},
                                  {{.time = 0.04f, .operation = "hit", .arg = GetParam().arg}})}}));
    // Added once the animator already exists, so a list of listeners fixed at the animator's
    // creation would miss it.
    auto& second = o.add<ArgListener>("hit");
    auto& onChild = e.create("child", &o).add<ArgListener>("hit");

    // Five frames are 0.083 s, past the event at 0.04 s, and the clip does not loop, so each
    // listener receives exactly one argument.
    steps(e, 5);

    EXPECT_EQ(first.received, std::vector<EventArg>{GetParam().arg});
    EXPECT_EQ(second.received, std::vector<EventArg>{GetParam().arg});
    EXPECT_TRUE(other.received.empty());
    EXPECT_TRUE(onChild.received.empty());
}

INSTANTIATE_TEST_SUITE_P(Animator, EventArgument,
                         testing::Values(ArgCase{"None", {}}, ArgCase{"Int", 7},
                                         ArgCase{"Float", 0.5f},
                                         ArgCase{"Text", std::string("win")}),
                         [](const auto& param) { return std::string(param.param.name); });

// One run of the clip: frames updates of 1/60 s, each multiplied by speed, and the operations
// expected in order.
struct LoopCase {
    std::string name;
    float speed;
    int frames;
    Log expected;
};

void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.name;
}

class LoopingClip : public testing::TestWithParam<LoopCase> {};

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
    // Speed scales the clip's time and not the number of updates: at 27 a single frame plays 27 /
    // 60 = 0.45 s.
    animator.speed = GetParam().speed;

    steps(e, GetParam().frames);

    EXPECT_EQ(log, GetParam().expected);
}

// "mid" falls at 0.1, 0.35, 0.6 and 0.85 s. The first case stops at 0.83 s, just short of the
// fourth, and so ends on "start"; the third plays to 0.9 s and includes it. A time where one
// update ends and the next begins must not be played twice.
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

TEST(AnimatorEvents, AnEventAtTimeZeroFiresOnceEachTimeTheStateIsEntered) {
    Engine e;
    Log log;
    Object& o = e.create("o");
    o.add<Recorder>(log, std::vector<std::string>{"shown"});
    // A transition with an empty from may be taken in any state, "show" itself included.
    auto& animator = o.add<Animator>(
        controller({{.name = "show", .clip = clip(0.5f, false, {}, {{.operation = "shown"}})}},
                   {{.from = "", .trigger = "again", .to = "show"}}));

    // 0.67 s in a clip of 0.5 s: being held at the end is not a new entry, so the event stays at
    // one.
    steps(e, 40);  // past the clip's end, held there
    EXPECT_EQ(log, Log{"shown"});

    // Playing the state the animator is already in enters it anew, and so does the trigger that
    // leads from "show" to "show". With the first entry that makes three.
    animator.play("show");
    steps(e, 3);
    animator.setTrigger("again");
    steps(e, 3);
    EXPECT_EQ(log, (Log{"shown", "shown", "shown"}));
}

TEST(AnimatorEvents, AnEventAtTimeZeroFiresOnEntryEvenWhilePaused) {
    Engine e;
    // With a time scale of 0 the steps still update the animator, but its clip stays at 0.
    e.timeScale(0);
    Log log;
    Object& o = e.create("o");
    o.add<Recorder>(log, std::vector<std::string>{"shown", "later"});
    o.add<Animator>(controller(
        {{.name = "show",
          .clip = clip(1, false, {},
                       {{.operation = "shown"}, {.time = 0.1f, .operation = "later"}})}}));
    // Ten updates at time 0 must not repeat the entry event, and the event at 0.1 s is never
    // reached.
    steps(e, 10);
    EXPECT_EQ(log, Log{"shown"});
}

// An event at 0.1 s does something to the scene; a second at 0.2 s fires in the same update
// only if the animator may still run.
struct InterruptCase {
    std::string name;
    // Called from inside the animator's own update, with the object that carries the animator.
    std::function<void(Object& animated)> action;
    bool laterEventFires;
};

void PrintTo(const InterruptCase& c, std::ostream* os) {
    *os << c.name;
}

class InterruptingEvent : public testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptingEvent, StopsTheRestOfTheUpdateOnlyWhenTheAnimatorMayNoLongerRun) {
    Engine e;
    // Gives the case that loads scene 1 a scene to load; the other cases never go there.
    e.registerScene(1, "next", [](Engine& en) { en.create("next scene"); });
    Log log;
    Object& o = e.create("o");
    o.add<Recorder>(log, std::vector<std::string>{"later"});
    o.add<Reaction>("act", GetParam().action);
    auto& animator = o.add<Animator>(controller(
        {{.name = "a",
          .clip = clip(1, false, {},
                       {{.time = 0.1f, .operation = "act"}, {.time = 0.2f, .operation = "later"}})},
         {.name = "b", .clip = clip(1, false, {})}}));
    // One frame has to pass 0.2 s so that both events are due in the same update. Spread over two
    // frames, the second event would tell nothing about stopping in the middle.
    animator.speed = kQuarterSecondPerFrame;

    e.step();
    EXPECT_EQ(log.size(), GetParam().laterEventFires ? 1u : 0u);
    // Destroyed objects and the requested scene load are dealt with by later parts of the frame
    // loop, so a few more frames run over whatever the action left behind.
    steps(e, 3);  // the scene settles; nothing may touch a destroyed animator
}

// The later event is dropped when the object or a parent is inactive, the animator is disabled,
// the object is destroyed or another state is playing. Setting a trigger only records it, so the
// rest of the update still belongs to the state that was playing.
INSTANTIATE_TEST_SUITE_P(
    Animator, InterruptingEvent,
    testing::Values(
        InterruptCase{"DeactivatesTheObject", [](Object& o) { o.setActive(false); }, false},
        InterruptCase{"DeactivatesAParent",
                      [](Object& o) {
                          // The object's own active flag stays true here; only its new parent is
                          // switched off, so checking that flag alone would not stop the update.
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

TEST(AnimatorEvents, AnEventMaySetATriggerOnItsOwnAnimatorTakenAtTheNextUpdate) {
    Engine e;
    Object& o = e.create("o");
    o.add<Reaction>("done", [](Object& self) { self.get<Animator>()->setTrigger("next"); });
    auto& animator = o.add<Animator>(controller(
        {{.name = "a", .clip = clip(1, true, {}, {{.time = 0.04f, .operation = "done"}})},
         {.name = "b", .clip = clip(1, false, {})}},
        {{.from = "a", .trigger = "next", .to = "b"}}));

    // Three frames are 0.05 s, so the event at 0.04 s fires in the last of them. Its trigger stays
    // pending when that update ends: transitions are not looked at again after the events.
    steps(e, 3);
    EXPECT_EQ(animator.currentState(), "a");
    EXPECT_TRUE(animator.triggerPending("next"));
    e.step();
    EXPECT_EQ(animator.currentState(), "b");
}

// The spawner's event at time 0 adds eight animators while the engine is going through its
// animators. The list may grow and move, but the newcomers must wait for the next frame.
TEST(AnimatorEvents, AnAnimatorCreatedByAnEventStartsAtTheNextFrame) {
    Engine e;
    Log log;
    const Controller spawned =
        controller({{.name = "s", .clip = clip(1, false, {}, {{.operation = "spawned"}})}});
    Object& o = e.create("spawner");
    o.add<Reaction>("spawn", [&](Object& self) {
        for (int i = 0; i < 8; ++i) {  // enough to move the engine's list of animators
            Object& child = self.engine().create("spawned");
            child.add<Recorder>(log, std::vector<std::string>{"spawned"});
            child.add<Animator>(spawned);
        }
    });
    o.add<Animator>(
        controller({{.name = "a", .clip = clip(1, false, {}, {{.operation = "spawn"}})}}));
    // It has no Recorder and so adds nothing to the log. It is there to make the engine carry on
    // through its animators after the spawner has added to them.
    e.create("bystander").add<Animator>(spawned);  // updated after the spawner

    e.step();
    // The eight objects exist by now, but their own events at time 0 have not fired.
    EXPECT_TRUE(log.empty());
    e.step();
    // One entry for each spawned animator. More than eight would mean that the spawner's event had
    // fired again.
    EXPECT_EQ(log, Log(8, "spawned"));
}

TEST(AnimatorEvents, AnEventThatRebuildsTheSceneAtOnceLeavesNoDestroyedAnimatorUpdated) {
    Engine e;
    Log log;
    // The loader's event at time 0 starts the second scene in the middle of the update, before
    // "doomed" has had its turn. Unlike loadScene, start does not wait for the end of the frame.
    e.registerScene(0, "first", [&](Engine& en) {
        Object& loader = en.create("loader");
        // Keeps the object whose event is running alive through the rebuild, together with the
        // animator being updated.
        loader.keepAcrossLoads();
        loader.add<Reaction>("rebuild", [](Object& self) { self.engine().start(1); });
        loader.add<Animator>(
            controller({{.name = "a", .clip = clip(1, false, {}, {{.operation = "rebuild"}})}}));
        // Created after the loader so that it is updated after it. An entry in the log would mean
        // that its animator was still played after the scene had been replaced.
        Object& doomed = en.create("doomed");
        doomed.add<Recorder>(log, std::vector<std::string>{"doomed"});
        doomed.add<Animator>(
            controller({{.name = "a", .clip = clip(1, false, {}, {{.operation = "doomed"}})}}));
    });
    e.registerScene(1, "second", [](Engine& en) { en.create("second scene"); });
    e.start(0);

    steps(e, 2);

    EXPECT_EQ(e.activeSceneIndex(), 1);
    EXPECT_TRUE(log.empty());
    // Only the kept loader's animator is left; that of "doomed" must have gone from the engine's
    // list with its object.
    EXPECT_EQ(e.animators().size(), 1u);
}

}  // namespace

// Authoring typos: a track path that finds no object and an event no component offers are
// reported in one warning line per clip and animator, however often the clip plays.
struct TypoCase {
    // One spelling of the clip's path and event, and the names that the warning must then show in
    // quotes.
    std::string name;
    std::string path;
    std::string operation;
    std::vector<std::string> reported;  // empty: no warning
};

void PrintTo(const TypoCase& c, std::ostream* os) {
    *os << c.name;
}

class AuthoringTypo : public testing::TestWithParam<TypoCase> {};

TEST_P(AuthoringTypo, IsReportedOncePerClipAndAnimator) {
    engine::ConsoleCapture console;
    Engine e;
    Log log;
    // A single clip object serves both animators, so a note on the clip that it was already
    // reported would silence the second animator. The clip loops every 0.1 s, which would soon
    // show a warning repeated on each loop.
    const Clip typos = std::make_shared<const AnimationClip>(
        AnimationClip{.name = "view lose",
                      .length = 0.1f,
                      .loop = true,
                      .tracks = {{.path = GetParam().path,
                                  .property = TrackProperty::Alpha,
                                  .keys = {{0, 0.0f}, {0.1f, 1.0f}}}},
                      .events = {{.time = 0.05f, .operation = GetParam().operation}}});
    const Controller shared =
        controller({{.name = "lose", .clip = typos},
                    {.name = "fine", .clip = clip(0.1f, true, {slideX(0, 1)})}},
                   {{.trigger = "again", .to = "lose"}, {.trigger = "fine", .to = "fine"}});
    std::vector<Animator*> animators;
    for (const char* name : {"dialog", "other dialog"}) {
        Object& o = e.create(name);
        // Builds panel/title, the path that the correctly spelled cases use. The title has no
        // component with an alpha, and the case with no typo still expects silence: it is enough
        // that the path finds an object.
        e.create("title", &e.create("panel", &o));
        o.add<Recorder>(log, std::vector<std::string>{"resumeGame"});
        animators.push_back(&o.add<Animator>(shared));
    }
    // The clip is replayed in each way that could repeat the warning. It loops for 20 frames, is
    // entered again by "again", is left for "fine" after the second round, and is returned to
    // after the third.
    for (int round = 0; round < 3; ++round) {
        steps(e, 20);  // several loops
        for (Animator* animator : animators)
            animator->setTrigger(round == 1 ? "fine" : "again");
    }
    // Lets the trigger set in the last round be taken, so that the clip is entered once more
    // before the warnings are counted.
    steps(e, 2);

    const auto warnings = console.texts(engine::Channel::Warning);
    if (GetParam().reported.empty()) {
        // The message is built only when the check fails, and then there is at least one warning
        // for front() to return.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        return;
    }
    // One line for each of the two animators, also when both the path and the event are
    // misspelled.
    ASSERT_EQ(warnings.size(), 2u);
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        // The warnings come in the order in which the objects were created. The slash tells them
        // apart: "/dialog" does not occur in "/other dialog".
        EXPECT_NE(warnings[i].find(i == 0 ? "/dialog" : "/other dialog"), std::string::npos)
            << warnings[i];
        EXPECT_NE(warnings[i].find("view lose"), std::string::npos) << warnings[i];
        // Searched with its quotes, so the whole name must stand there and not just a part of a
        // longer one. In the last case both names have to be in the same line.
        for (const std::string& name : GetParam().reported)
            EXPECT_NE(warnings[i].find('"' + name + '"'), std::string::npos) << warnings[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Animator, AuthoringTypo,
    testing::Values(TypoCase{"AllFound", "panel/title", "resumeGame", {}},
                    TypoCase{"MissingPath", "panel/titel", "resumeGame", {"panel/titel"}},
                    TypoCase{"UnofferedEvent", "panel/title", "resumeGme", {"resumeGme"}},
                    TypoCase{"Both", "panel/titel", "resumeGme", {"panel/titel", "resumeGme"}}),
    [](const auto& test) { return test.param.name; });
