// Objects, hooks, destruction, look-ups and transforms.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "support/recorder.h"

namespace {

using engine::Engine;
using engine::Object;
using engine::Vec2;
using testsupport::HookLog;
using testsupport::HookRecorder;

// Checks the engine's object model by building small scenes, stepping frames by hand and comparing
// what the components recorded. Small components write to a log or a counter as their hooks run,
// and the expected sequence or count states the rule under test. Many tests loop over a table of
// cases, giving each case a fresh engine so that nothing carries over. A log or counter that hooks
// may write to during teardown is declared before the engine, because locals are destroyed in
// reverse order.
void expectNear(Vec2 actual, Vec2 expected) {
    // The tolerance absorbs float rounding from rotations and scales, which would make exact
    // comparison of positions fail.
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// Start is logged once, by the first step after activation, and does not repeat when the object is
// activated again. The step after destroy logs no frame: the last entries are the enable from
// reactivation, then disable and destroy.
TEST(Hooks, RunInLifecycleOrder) {
    HookLog log;  // outlives the engine, whose teardown still logs
    Engine e;
    Object& o = e.create("o");
    o.add<HookRecorder>(log, "a");
    EXPECT_EQ(log.entries, (std::vector<std::string>{"a.create", "a.enable"}));
    e.step();
    e.step();
    o.setActive(false);
    e.step();  // inactive: no frame
    o.setActive(true);
    o.destroy();
    e.step();
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"a.create", "a.enable", "a.start", "a.frame", "a.frame",
                                        "a.disable", "a.enable", "a.disable", "a.destroy"}));
}

TEST(Hooks, ComponentCreatedDuringAFrameStartsInTheNext) {
    struct Spawner : engine::Component {
        HookLog* log = nullptr;
        void onFrame() override {
            // The counter already reads 1 inside the first step. Testing for equality makes
            // exactly one object, so the second step adds no further entries to the log.
            if (engine().time().frameCount == 1) {
                engine().create("late").add<HookRecorder>(*log, "late");
            }
        }
    };
    HookLog log;  // outlives the engine, whose teardown still logs
    Engine e;
    // The log pointer is filled in after add returns. That is early enough because only onFrame
    // reads it, and no frame runs before the first step.
    e.create("spawner").add<Spawner>().log = &log;
    e.step();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"late.create", "late.enable"}));
    e.step();
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"late.create", "late.enable", "late.start", "late.frame"}));
}

TEST(Hooks, AnExceptionStopsAtTheComponentAndIsLogged) {
    struct Thrower : engine::Component {
        void onFrame() override { throw std::runtime_error("boom"); }
    };
    struct Counter : engine::Component {
        int frames = 0;
        void onFrame() override { ++frames; }
    };
    // Made before the engine, so it is in place for everything the engine reports and is released
    // only after the engine is gone.
    engine::ConsoleCapture console;
    Engine e;
    e.create("bad").add<Thrower>();
    // Created after the throwing component, so its count of 1 shows that the frame went on past
    // the exception.
    auto& counter = e.create("good").add<Counter>();
    e.step();
    EXPECT_EQ(counter.frames, 1);
    // An assertion that ends the test, because the next line reads element 0 and must not do so on
    // an empty list.
    ASSERT_EQ(console.texts(engine::Channel::Error).size(), 1u);
    EXPECT_EQ(console.texts(engine::Channel::Error)[0], "engine: onFrame of /bad failed: boom");
}

// --- creation hooks of builders -----------------------------------------------------------

// Reads its setting when created, as scene components do.
struct Tuned : engine::Component {
    int setting = 0;
    // Both records start at -1 so that three outcomes differ: -1 means the hook never ran, 0 that
    // it ran before the builder set the value, and 7 that it ran afterwards.
    int seenOnCreate = -1;
    int seenOnEnable = -1;
    void onCreate() override { seenOnCreate = setting; }
    void onEnable() override { seenOnEnable = setting; }
};

// The setting is assigned only after add has returned. A hook run inside add would therefore see
// 0, so the template yields 7 only if the hooks wait for the whole builder.
const engine::Template kTunedTemplate = [](Object& root) {
    root.name("tuned");
    root.add<Tuned>().setting = 7;
};

// Instantiates the tuned template in its first frame.
struct TunedSpawner : engine::Component {
    // The look-up keeps later frames from instantiating a second copy. The template names its root
    // "tuned", which is the name searched for here.
    void onFrame() override {
        if (engine().find("tuned") == nullptr)
            engine().instantiate(kTunedTemplate, {});
    }
};

TEST(BuilderHooks, ComponentsSeeTheSettingsTheirBuilderGaveThem) {
    struct Case {
        const char* name;
        std::function<void(Engine&)> run;
    };
    const auto tunedScene = [](Engine& en) { en.create("tuned").add<Tuned>().setting = 7; };
    const std::vector<Case> cases = {
        {"scene built by start",
         [&](Engine& e) {
             e.registerScene(0, "a", tunedScene);
             e.start(0);
         }},
        {"scene loaded at the end of a frame",
         [&](Engine& e) {
             // The first scene is empty, so the tuned object can come only from the second one,
             // which loadScene requests and the following step brings in.
             e.registerScene(0, "a", [](Engine&) {});
             e.registerScene(1, "b", tunedScene);
             e.start(0);
             e.loadScene(1);
             e.step();
         }},
        {"template instantiated", [](Engine& e) { e.instantiate(kTunedTemplate, {}); }},
        {"template instantiated by a scene builder",
         [](Engine& e) {
             e.registerScene(0, "a", [](Engine& en) { en.instantiate(kTunedTemplate, {}); });
             e.start(0);
         }},
        {"template instantiated during a frame",
         [](Engine& e) {
             e.create("spawner").add<TunedSpawner>();
             e.step();
         }},
    };
    // Each way of building must end with one object named "tuned", so the same two checks serve
    // all cases. A missing object ends the test before the pointer is used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        c.run(e);
        Object* tuned = e.find("tuned");
        ASSERT_NE(tuned, nullptr);
        EXPECT_EQ(tuned->get<Tuned>()->seenOnCreate, 7);
        EXPECT_EQ(tuned->get<Tuned>()->seenOnEnable, 7);
    }
}

// Makes a child with a recorder while it is being created.
struct CreatesInOnCreate : HookRecorder {
    // Keeps its own reference to the log next to the one handed to the base, because onCreate
    // passes it on to the child's recorder. The log must outlive this component.
    CreatesInOnCreate(HookLog& log, std::string who)
        : HookRecorder(log, std::move(who)), log_(log) {}
    // The base hook runs first so that "a.create" is logged before the child exists. The child's
    // hooks then run inside this call, which puts "c.create" and "c.enable" ahead of "a.enable".
    void onCreate() override {
        HookRecorder::onCreate();
        engine().create("c", &object()).add<HookRecorder>(log_, "c");
    }
    HookLog& log_;
};

// Each builder runs inside a scene builder that logs "built" as its last act, so every hook entry
// after that mark was held back until the builder returned. What the builder did after adding
// decides which hooks follow: a deactivated object still gets its create but no enable, while a
// destroyed one gets create, enable, disable and destroy without ever starting.
TEST(BuilderHooks, WaitForTheOutermostBuilderAndFollowWhatItDidAfterAdding) {
    struct Case {
        const char* name;
        std::function<void(Engine&, HookLog&)> build;  // the scene builder; "built" follows it
        std::vector<std::string> expected;             // after the build and one frame
    };
    // Uses one name for both the object and its recorder, so log entries can be matched to
    // objects. Without a parent the object is a root.
    const auto recorded = [](Engine& en, HookLog& log, const char* name,
                             Object* parent = nullptr) -> Object& {
        Object& o = en.create(name, parent);
        o.add<HookRecorder>(log, name);
        return o;
    };
    const std::vector<Case> cases = {
        {"in creation order once the builder returns",
         [&](Engine& en, HookLog& log) {
             recorded(en, log, "a");
             recorded(en, log, "b");
         },
         {"built", "a.create", "a.enable", "b.create", "b.enable", "a.start", "b.start", "a.frame",
          "b.frame"}},
        {"object deactivated after add",
         [&](Engine& en, HookLog& log) { recorded(en, log, "a").setActive(false); },
         {"built", "a.create"}},
        {"component disabled after add",
         [&](Engine& en, HookLog& log) {
             // Disabling the component has the same result as deactivating its object: create
             // still runs, but enable, start and frame do not.
             recorded(en, log, "a").get<HookRecorder>()->enabled(false);
         },
         {"built", "a.create"}},
        {"moved under an inactive parent after add",
         [&](Engine& en, HookLog& log) {
             Object& hidden = en.create("hidden");
             hidden.setActive(false);
             // The object's own active flag stays on here. Enable is withheld only because the new
             // parent is inactive, so the state of the ancestors must be read when the hooks run,
             // not when the component is added.
             recorded(en, log, "a").setParent(&hidden);
         },
         {"built", "a.create"}},
        {"deactivated and activated again",
         [&](Engine& en, HookLog& log) {
             Object& a = recorded(en, log, "a");
             // Turning the object off and on while its hooks are still pending leaves no trace:
             // the log shows a single enable and no disable.
             a.setActive(false);
             a.setActive(true);
         },
         {"built", "a.create", "a.enable", "a.start", "a.frame"}},
        {"object destroyed after add",
         [&](Engine& en, HookLog& log) { recorded(en, log, "a").destroy(); },
         {"built", "a.create", "a.enable", "a.disable", "a.destroy"}},
        {"template instantiated between two objects",
         [&](Engine& en, HookLog& log) {
             recorded(en, log, "a");
             // A builder nested in a builder. The template finishes first and logs "template
             // built", yet its hooks wait for the outer scene builder and then run in creation
             // order, so "t.create" falls between the hooks of a and b.
             en.instantiate(
                 [&log](Object& root) {
                     root.add<HookRecorder>(log, "t");
                     log.entries.push_back("template built");
                 },
                 {});
             recorded(en, log, "b");
         },
         {"template built", "built", "a.create", "a.enable", "t.create", "t.enable", "b.create",
          "b.enable", "a.start", "t.start", "b.start", "a.frame", "t.frame", "b.frame"}},
        {"onCreate making an object gets its hooks at once",
         [&](Engine& en, HookLog& log) { en.create("a").add<CreatesInOnCreate>(log, "a"); },
         {"built", "a.create", "c.create", "c.enable", "a.enable", "a.start", "c.start", "a.frame",
          "c.frame"}},
        {"builder failing after add",
         [&](Engine& en, HookLog& log) {
             recorded(en, log, "a");
             // The exception skips the push of "built" below, which is why that entry is absent
             // from the expected log. Objects made before the failure still get their hooks and
             // run, and start has to return normally because nothing here catches.
             throw std::runtime_error("broken scene");
         },
         {"a.create", "a.enable", "a.start", "a.frame"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ConsoleCapture console;
        HookLog log;  // outlives the engine, whose teardown still logs
        Engine e;
        // Captures the case and the log by reference. Both live in the loop body or longer and are
        // declared before the engine that holds the builder.
        e.registerScene(0, "scene", [&](Engine& en) {
            c.build(en, log);
            log.entries.push_back("built");
        });
        e.start(0);
        e.step();
        // Compared while the engine is still alive, so the disable and destroy entries of its
        // teardown are not part of the expected lists.
        EXPECT_EQ(log.entries, c.expected);
    }
}

// --- nothing before onStart ----------------------------------------------------------------

// Logs its start and whatever reaches it: contacts, and clicks through its object's button.
struct Listener : engine::Component {
    // Has to be set before the first step, since the hooks write through it without a null check.
    std::vector<std::string>* log = nullptr;
    void onStart() override { log->push_back(object().name() + ".start"); }
    void onTriggerEnter(engine::Collider2D& other) override {
        log->push_back(object().name() + "<-" + other.object().name());
    }
    // Not an engine hook. It runs only through the button subscription that makeButton sets up.
    void clicked() { log->push_back(object().name() + ".click"); }
};

// A dynamic sensor body without gravity, as the falling balls have.
Object& makeBody(Engine& e, const std::string& name, Vec2 at) {
    Object& o = e.create(name);
    o.worldPosition(at);
    o.add<engine::Rigidbody2D>(engine::BodyType::Dynamic).gravityScale(0.0f);
    o.add<engine::CircleCollider2D>(0.5f).isTrigger(true);
    return o;
}

// A listening ball.
void makeBall(Engine& e, const std::string& name, Vec2 at, std::vector<std::string>& log) {
    makeBody(e, name, at).add<Listener>().log = &log;
}

// A static sensor, as a ring segment is.
void makeSegment(Engine& e, const std::string& name, Vec2 at) {
    Object& o = e.create(name);
    o.worldPosition(at);
    o.add<engine::CircleCollider2D>(0.5f).isTrigger(true);
}

// A listening button filling the whole canvas.
void makeButton(Engine& e, std::vector<std::string>& log) {
    // An active object named "Canvas" must exist already. Otherwise the look-up gives null and the
    // button would become a root outside any canvas.
    Object& o = e.create("button", e.find("Canvas"));
    auto& rt = o.add<engine::ui::RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    auto& listener = o.add<Listener>();
    listener.log = &log;
    // The callback holds a plain reference to the listener. Listener and button sit on the same
    // object, so they are destroyed together.
    o.add<engine::ui::Button>().onClick.subscribe(&listener, [&listener] { listener.clicked(); });
}

// Runs an action in the frame it is told.
struct AtFrame : engine::Component {
    long long frame = 0;
    std::function<void()> action;
    void onFrame() override {
        if (engine().time().frameCount == frame)
            action();
    }
};

// Each case arranges for something to reach a component as early as possible, right after it was
// made. The test fixes only the order, start before contact or click, and leaves open in which
// frame either happens.
TEST(StartFirst, NoContactOrClickReachesAComponentBeforeItsStart) {
    struct Case {
        const char* name;
        std::function<void(Engine&, std::vector<std::string>&)> arrange;
        std::string start;    // the entry that must come first
        std::string reaches;  // what reaches the component
    };
    const std::vector<Case> cases = {
        {"contact with a ball made in an earlier frame",
         [](Engine& e, std::vector<std::string>& log) {
             makeSegment(e, "segment", {0, 0});
             auto& at = e.create("spawner").add<AtFrame>();
             at.frame = 3;
             at.action = [&e, &log] { makeBall(e, "ball", {0, 0}, log); };
         },
         "ball.start", "ball<-segment"},
        {"contact with a ball made by a contact earlier in the same frame",
         [](Engine& e, std::vector<std::string>& log) {
             // Two fixed steps a frame: the first step's contact makes a ball that touches a
             // segment in the second.
             e.timeScale(2.4f);
             makeSegment(e, "segment", {10, 0});
             makeSegment(e, "gate", {0, 0});
             struct Spawn : engine::Component {
                 std::function<void()> action;
                 // The action is moved out and replaced by an empty one before it runs, so further
                 // contacts make no more balls.
                 void onTriggerEnter(engine::Collider2D&) override {
                     if (action)
                         std::exchange(action, {})();
                 }
             };
             // The first ball lies on the gate and 10 away from the segment, so its only contact
             // is with the gate. That contact makes the second ball right on the segment.
             makeBody(e, "first", {0, 0}).add<Spawn>().action = [&e, &log] {
                 makeBall(e, "ball", {10, 0}, log);
             };
         },
         "ball.start", "ball<-segment"},
        {"click on a button made in an earlier frame",
         [](Engine& e, std::vector<std::string>& log) {
             e.create("Canvas").add<engine::ui::Canvas>();
             auto& at = e.create("spawner").add<AtFrame>();
             at.frame = 1;
             // Both actions run in frame 1. The spawner was created before the clicker, so the
             // button already exists when the click is injected, but it has not yet had its start.
             at.action = [&e, &log] { makeButton(e, log); };
             auto& click = e.create("clicker").add<AtFrame>();
             click.frame = 1;
             click.action = [&e] {
                 engine::FrameInput input;
                 // The button fills the canvas, so the click needs only to land somewhere on the
                 // canvas.
                 input.clicks = {{540, 960}};
                 e.input().inject(input);
             };
         },
         "button.start", "button.click"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        Engine e;
        c.arrange(e, log);
        for (int i = 0; i < 30; ++i)
            e.step();
        // Without this entry the order check below would prove nothing, so its absence ends the
        // test.
        const auto reached = std::find(log.begin(), log.end(), c.reaches);
        ASSERT_NE(reached, log.end());
        // Searches only the part of the log before the contact or click. For {"ball.start",
        // "ball<-segment"} that part is the first entry, and the start is found there. If the
        // start came later or not at all, find would return the end of the range, which is reached
        // itself.
        EXPECT_NE(std::find(log.begin(), reached, c.start), reached) << testing::PrintToString(log);
    }
}

// --- the late frame --------------------------------------------------------------------------

// Keeps its object on a target each late frame, as a caught ball rides its segment.
struct Rider : engine::Component {
    // A reference that turns false once its object is destroyed, so the rider simply stays where
    // it is when the target has gone.
    engine::ObjectRef target;
    void onLateFrame() override {
        if (target)
            object().worldPosition(target->worldPosition());
    }
};

TEST(LateFrame, ARiderFollowsARingTurnedByItsAnimatorInTheSameFrame) {
    // The ring turns from 0 to 90 degrees over one second and does not loop. The segment, 2 units
    // from the ring's centre, therefore moves in every frame of the turn.
    const engine::Track turn{
        .path = "", .property = engine::TrackProperty::Rotation, .keys = {{0, 0.0f}, {1, 90.0f}}};
    const auto clip = std::make_shared<const engine::AnimationClip>(
        engine::AnimationClip{.name = "turn", .length = 1, .loop = false, .tracks = {turn}});
    const auto controller = std::make_shared<const engine::AnimatorController>(
        engine::AnimatorController{{{.name = "base", .states = {{.name = "turn", .clip = clip}}}}});
    Engine e;
    Object& ring = e.create("ring");
    Object& segment = e.create("segment", &ring);
    segment.localPosition({2, 0});
    ring.add<engine::Animator>(controller);
    auto& rider = e.create("ball").add<Rider>();
    rider.target = segment;
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        e.step();
        // Compared after each step. A rider that copied the position before the animator had
        // turned the ring would lag one frame behind and fail here.
        expectNear(rider.object().worldPosition(), segment.worldPosition());
    }
    // Guards against an empty success: if the ring never turned, the rider would match a segment
    // that stands still.
    EXPECT_GT(ring.localRotation(), 30.0f);
}

// Logs its frames and late frames.
struct FrameLogger : engine::Component {
    std::vector<std::string>* log = nullptr;
    void onStart() override { log->push_back("start"); }
    void onFrame() override { log->push_back("frame"); }
    void onLateFrame() override { log->push_back("late"); }
};

// The first step runs before the change, so each log opens with start, frame and late. Two more
// steps follow: the untouched component adds a frame and late pair for each, and the others add
// nothing.
TEST(LateFrame, FollowsTheFrameOfStartedActiveComponentsOnly) {
    struct Case {
        const char* name;
        std::function<void(Object&, FrameLogger&)> after;  // done after the first frame
        std::vector<std::string> expected;                 // over three frames
    };
    const std::vector<Case> cases = {
        {"active",
         [](Object&, FrameLogger&) {},
         {"start", "frame", "late", "frame", "late", "frame", "late"}},
        {"deactivated",
         [](Object& o, FrameLogger&) { o.setActive(false); },
         {"start", "frame", "late"}},
        {"disabled", [](Object&, FrameLogger& f) { f.enabled(false); }, {"start", "frame", "late"}},
        {"destroyed", [](Object& o, FrameLogger&) { o.destroy(); }, {"start", "frame", "late"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        Engine e;
        Object& o = e.create("o");
        auto& logger = o.add<FrameLogger>();
        logger.log = &log;
        e.step();
        c.after(o, logger);
        e.step();
        e.step();
        EXPECT_EQ(log, c.expected);
    }
}

// --- the frame pass --------------------------------------------------------------------------

// Counts its frames.
struct Ticker : engine::Component {
    int frames = 0;
    void onFrame() override { ++frames; }
};
// Overrides reached through other declarations than the plain public one.
class ProtectedTicker : public engine::Component {
  public:
    int frames = 0;
    int lateFrames = 0;

  protected:
    void onFrame() override { ++frames; }
    void onLateFrame() override { ++lateFrames; }
};
// Declares no override of its own. A check that looked only at the members of the most derived
// class would miss the inherited ones and leave both counters at 0.
struct InheritedTicker : ProtectedTicker {};
struct Idle : engine::Component {};

TEST(FramePass, EveryOverrideIsCalledHoweverItIsDeclared) {
    Engine e;
    Object& o = e.create("o");
    auto& plain = o.add<Ticker>();
    // A component without any hook, placed between the others to show that passing over it does
    // not disturb its neighbours.
    o.add<Idle>();
    auto& hidden = o.add<ProtectedTicker>();
    auto& inherited = o.add<InheritedTicker>();
    for (int i = 0; i < 3; ++i)
        e.step();
    EXPECT_EQ(plain.frames, 3);
    EXPECT_EQ(hidden.frames, 3);
    EXPECT_EQ(hidden.lateFrames, 3);
    EXPECT_EQ(inherited.frames, 3);
    EXPECT_EQ(inherited.lateFrames, 3);
}

// Counts its frames into a counter that outlives it.
struct Counted : engine::Component {
    // Points to a counter in the test, because one case destroys the component and its count must
    // still be readable afterwards.
    int* frames = nullptr;
    void onFrame() override { ++*frames; }
};

// The component that acts is created first, so its frame comes before the later one's. The first
// step is a normal frame that brings the count to 1. The second performs the change, so destroying
// the object leaves the count at 1, while adding a component beside it gives 2 and keeps the added
// component's own count at 0.
TEST(FramePass, WhatAnEarlierComponentDoesReachesLaterOnesInTheSameFrame) {
    struct Case {
        const char* name;
        std::function<void(Object& later, int& addedFrames)> change;
        int laterFrames;  // in the frame of the change
    };
    const std::vector<Case> cases = {
        {"nothing", [](Object&, int&) {}, 1},
        {"destroys its object", [](Object& o, int&) { o.destroy(); }, 0},
        {"deactivates its parent", [](Object& o, int&) { o.parent()->setActive(false); }, 0},
        {"disables it", [](Object& o, int&) { o.get<Counted>()->enabled(false); }, 0},
        {"adds a component beside it, which waits for the next frame",
         [](Object& o, int& added) { o.add<Counted>().frames = &added; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int laterFrames = 0;
        int addedFrames = 0;
        Engine e;
        auto& first = e.create("first").add<AtFrame>();
        // The parent is created in the argument list, so the cases that call parent() always have
        // one.
        Object& later = e.create("later", &e.create("parent"));
        later.add<Counted>().frames = &laterFrames;
        first.frame = 2;
        first.action = [&] { c.change(later, addedFrames); };
        e.step();
        ASSERT_EQ(laterFrames, 1);
        e.step();
        EXPECT_EQ(laterFrames, 1 + c.laterFrames);
        EXPECT_EQ(addedFrames, 0);
    }
}

// The starter replaces the scene while the frame pass is still running, which removes both itself
// and the eight tickers that follow it. The pass must not go on to call any of those.
TEST(FramePass, ASceneStartedFromAFrameLeavesNoStaleComponentBehind) {
    struct StartsScene : engine::Component {
        void onFrame() override { engine().start(1); }
    };
    Engine e;
    e.registerScene(0, "a", [](Engine& en) {
        en.create("starter").add<StartsScene>();
        for (int i = 0; i < 8; ++i)
            en.create("ticker").add<Ticker>();
    });
    e.registerScene(1, "b", [](Engine& en) { en.create("b").add<Ticker>(); });
    e.start(0);
    e.step();
    EXPECT_EQ(e.activeSceneIndex(), 1);
    EXPECT_EQ(e.objectCount(), 1u);
    e.step();
    // Two steps have run, but the new ticker counts one frame: it was made during the first step
    // and so waited for the next.
    EXPECT_EQ(e.find("b")->get<Ticker>()->frames, 1);
}

// The component is hidden before its first step, so it has never started. Three steps must leave
// it so, and the first step after showing it must bring both its start and its first frame.
TEST(FramePass, ComponentsStartInTheFrameAfterTheyBecomeActive) {
    struct Case {
        const char* name;
        std::function<void(Object& o, Ticker& t)> hide;
        std::function<void(Object& o, Ticker& t)> show;
    };
    const std::vector<Case> cases = {
        {"object", [](Object& o, Ticker&) { o.setActive(false); },
         [](Object& o, Ticker&) { o.setActive(true); }},
        {"component", [](Object&, Ticker& t) { t.enabled(false); },
         [](Object&, Ticker& t) { t.enabled(true); }},
        {"parent", [](Object& o, Ticker&) { o.parent()->setActive(false); },
         [](Object& o, Ticker&) { o.parent()->setActive(true); }},
        {"moved out from under an inactive parent",
         [](Object& o, Ticker&) { o.parent()->setActive(false); },
         [](Object& o, Ticker&) { o.setParent(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Adds a start counter and inherits the frame counter, so the cases can treat it as a
        // plain Ticker.
        struct Starter : Ticker {
            int starts = 0;
            void onStart() override { ++starts; }
        };
        Engine e;
        Object& o = e.create("o", &e.create("parent"));
        auto& t = o.add<Starter>();
        c.hide(o, t);
        for (int i = 0; i < 3; ++i)
            e.step();
        EXPECT_EQ(t.starts, 0);
        c.show(o, t);
        e.step();
        EXPECT_EQ(t.starts, 1);
        EXPECT_EQ(t.frames, 1);
        e.step();
        EXPECT_EQ(t.starts, 1);
        EXPECT_EQ(t.frames, 2);
    }
}

// An object counts as active only if its own flag and those of all its ancestors are on. The cases
// change the flags and the parents in different orders, since the result must depend on the final
// state alone.
TEST(Hierarchy, ActiveInHierarchyFollowsActivationAndReparenting) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Object& root, Object& mid, Object& leaf)> change;
        std::vector<bool> expected;  // root, mid, leaf
    };
    const std::vector<Case> cases = {
        {"all active", [](Engine&, Object&, Object&, Object&) {}, {true, true, true}},
        {"root off",
         [](Engine&, Object& r, Object&, Object&) { r.setActive(false); },
         {false, false, false}},
        {"mid off",
         [](Engine&, Object&, Object& m, Object&) { m.setActive(false); },
         {true, false, false}},
        {"root off and on",
         [](Engine&, Object& r, Object&, Object&) {
             r.setActive(false);
             r.setActive(true);
         },
         {true, true, true}},
        {"leaf moved to the root from under an inactive mid",
         [](Engine&, Object&, Object& m, Object& l) {
             m.setActive(false);
             // The leaf's own flag was never turned off, so it becomes active again as soon as it
             // leaves the inactive mid.
             l.setParent(nullptr);
         },
         {true, false, true}},
        {"leaf moved under an inactive object",
         [](Engine& e, Object&, Object&, Object& l) {
             Object& hidden = e.create("hidden");
             hidden.setActive(false);
             l.setParent(&hidden);
         },
         {true, true, false}},
        {"inactive leaf moved to an active parent",
         [](Engine&, Object& r, Object&, Object& l) {
             l.setActive(false);
             // Moving under an active parent does not turn on the leaf's own flag, so it stays
             // inactive.
             l.setParent(&r);
         },
         {true, true, false}},
        {"mid reactivated while root is off",
         [](Engine&, Object& r, Object& m, Object&) {
             m.setActive(false);
             r.setActive(false);
             // Mid's own flag is on again, but root is still off, so all three stay inactive.
             m.setActive(true);
         },
         {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        Object& root = e.create("root");
        Object& mid = e.create("mid", &root);
        Object& leaf = e.create("leaf", &mid);
        auto& ticker = leaf.add<Ticker>();
        c.change(e, root, mid, leaf);
        EXPECT_EQ((std::vector<bool>{root.activeInHierarchy(), mid.activeInHierarchy(),
                                     leaf.activeInHierarchy()}),
                  c.expected);
        EXPECT_EQ(ticker.isActiveAndEnabled(), c.expected[2]);
        // A new child must take on the state of its parent chain when it is created, not just
        // after a later change.
        EXPECT_EQ(e.create("new", &leaf).activeInHierarchy(), c.expected[2]);
    }
}

// Destroying only marks the child. Both children still count within the frame, so code walking
// them by index is not upset. After the step one remains, and "s1" has moved to index 0.
TEST(Destruction, ADestroyedChildStillCountsUntilTheFrameEnds) {
    struct DestroyFirstChildAndCount : engine::Component {
        std::size_t countAfterDestroy = 0;
        void onFrame() override {
            object().child(0).destroy();
            countAfterDestroy = object().childCount();
        }
    };
    Engine e;
    Object& ring = e.create("ring");
    // Held as an ObjectRef because the object is gone after the step, when a plain reference would
    // dangle.
    engine::ObjectRef first = e.create("s0", &ring);
    e.create("s1", &ring);
    auto& probe = ring.add<DestroyFirstChildAndCount>();
    e.step();
    EXPECT_EQ(probe.countAfterDestroy, 2u);
    EXPECT_EQ(ring.childCount(), 1u);
    EXPECT_EQ(ring.child(0).name(), "s1");
    EXPECT_FALSE(first);
}

TEST(Destruction, DestroyingAParentTakesItsChildrenAndTheirDelayedCalls) {
    HookLog log;  // outlives the engine, whose teardown still logs
    Engine e;
    Object& parent = e.create("parent");
    Object& child = e.create("child", &parent);
    auto& rec = child.add<HookRecorder>(log, "child");
    bool fired = false;
    // The delayed call belongs to a component on the child, while only the parent is destroyed, so
    // the call must be dropped along with the whole subtree.
    rec.invoke(0.05f, [&] { fired = true; });
    parent.destroy();
    // Still 2 right after destroy, since removal waits for the step.
    EXPECT_EQ(e.objectCount(), 2u);
    for (int i = 0; i < 5; ++i)
        e.step();
    EXPECT_EQ(e.objectCount(), 0u);
    EXPECT_FALSE(fired);
    EXPECT_EQ(log.entries.back(), "child.destroy");
}

TEST(Destruction, OnDestroyMayDestroyOtherObjects) {
    struct DestroyOther : engine::Component {
        engine::ObjectRef other;
        void onDestroy() override {
            // The other object may already be gone by the time this hook runs, so the reference is
            // tested first.
            if (other)
                other->destroy();
        }
    };
    Engine e;
    Object& a = e.create("a");
    Object& b = e.create("b");
    a.add<DestroyOther>().other = b;
    a.destroy();
    // A single step must remove both objects, although b is marked only while a is being torn
    // down.
    e.step();
    EXPECT_EQ(e.objectCount(), 0u);
}

// Leaves something behind when destroyed: a child on the dying object, or a new root.
struct LeavesSomethingBehind : engine::Component {
    bool asRoot = false;
    HookLog* log = nullptr;
    // Creates during teardown on purpose. The new object's create and enable are logged at once,
    // and the engine then has to take it down as well, even when its parent is the object that is
    // dying.
    void onDestroy() override {
        Object& left = asRoot ? engine().create("splash") : engine().create("spark", &object());
        left.add<HookRecorder>(*log, left.name());
    }
};

TEST(Destruction, WhatTeardownHooksLeaveBehindIsDestroyedToo) {
    struct Case {
        const char* name;
        bool asRoot;
        std::function<void(Engine&, Object&)> end;  // how the object goes
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"child of a destroyed object",
         false,
         [](Engine& e, Object& o) {
             o.destroy();
             e.step();
         },
         {"spark.create", "spark.enable", "spark.disable", "spark.destroy"}},
        {"child at engine teardown",
         false,
         [](Engine&, Object&) {},
         {"spark.create", "spark.enable", "spark.disable", "spark.destroy"}},
        {"root at engine teardown",
         true,
         [](Engine&, Object&) {},
         {"splash.create", "splash.enable", "splash.disable", "splash.destroy"}},
        {"root during a scene load",
         true,
         [](Engine& e, Object&) {
             // The load takes effect within the step. The new root is made while the old scene is
             // being torn down, and it must not survive into the next one.
             e.loadScene(1);
             e.step();
             EXPECT_EQ(e.find("splash"), nullptr);
         },
         {"splash.create", "splash.enable", "splash.disable", "splash.destroy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the inner block because in two cases the engine's destructor is what
        // ends the object. The log is complete only after that block closes.
        HookLog log;
        {
            Engine e;
            e.registerScene(0, "a", [&](Engine& en) {
                auto& leaver = en.create("leaver").add<LeavesSomethingBehind>();
                leaver.asRoot = c.asRoot;
                leaver.log = &log;
            });
            e.registerScene(1, "b", [](Engine&) {});
            e.start(0);
            c.end(e, *e.find("leaver"));
        }
        EXPECT_EQ(log.entries, c.expected);
    }
}

// Look-ups through the engine skip inactive objects, including those that are inactive only
// because of an ancestor. Once the dialog is off, its button can no longer be found by path or
// tag, although the button's own flag never changed.
TEST(Lookups, FindByNameTagAndPath) {
    Engine e;
    Object& canvas = e.create("Canvas");
    Object& dialog = e.create("dialog_blur", &canvas);
    Object& buttons = e.create("LoseButtons", &dialog);
    Object& cont = e.create("continue btn", &buttons);
    cont.tag("ui");
    Object& hidden = e.create("hidden", &canvas);
    hidden.tag("ui");
    hidden.setActive(false);

    EXPECT_EQ(e.findPath("/Canvas/dialog_blur/LoseButtons/continue btn"), &cont);
    EXPECT_EQ(e.findPath("/Canvas/nothing"), nullptr);
    EXPECT_EQ(e.find("continue btn"), &cont);
    EXPECT_EQ(e.find("hidden"), nullptr);            // active objects only
    EXPECT_EQ(canvas.findChild("hidden"), &hidden);  // inactive found by path
    EXPECT_EQ(e.findAllWithTag("ui"), std::vector<Object*>{&cont});
    EXPECT_EQ(cont.path(), "/Canvas/dialog_blur/LoseButtons/continue btn");

    dialog.setActive(false);
    EXPECT_EQ(e.findPath("/Canvas/dialog_blur/LoseButtons/continue btn"), nullptr);
    EXPECT_EQ(e.findWithTag("ui"), nullptr);
}

// The searches include the object itself and skip inactive objects unless true is passed. With the
// leaf off, root's search finds 1 marker by default and 2 with true.
TEST(Lookups, ComponentsOnSelfParentsAndChildren) {
    struct Marker : engine::Component {};
    Engine e;
    Object& root = e.create("root");
    Object& mid = e.create("mid", &root);
    Object& leaf = e.create("leaf", &mid);
    auto& onRoot = root.add<Marker>();
    auto& onLeaf = leaf.add<Marker>();

    EXPECT_EQ(leaf.getInParent<Marker>(), &onLeaf);  // self first
    EXPECT_EQ(mid.getInParent<Marker>(), &onRoot);
    EXPECT_EQ(mid.getInChildren<Marker>(), &onLeaf);
    EXPECT_EQ(root.getAllInChildren<Marker>().size(), 2u);

    leaf.setActive(false);
    EXPECT_EQ(mid.getInChildren<Marker>(), nullptr);
    EXPECT_EQ(mid.getInChildren<Marker>(true), &onLeaf);
    EXPECT_EQ(root.getAllInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root.getAllInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(e.findObjectOfType<Marker>(), &onRoot);
}

TEST(Transforms, WorldPoseFollowsTheParentChain) {
    Engine e;
    Object& parent = e.create("parent");
    parent.localPosition({10, 0});
    parent.localRotation(90);
    parent.localScale({2, 2});
    Object& child = e.create("child", &parent);
    child.localPosition({1, 0});

    // The local point (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and then moved by
    // (10, 0), which gives (10, 2).
    expectNear(child.worldPosition(), {10, 2});
    EXPECT_NEAR(child.worldRotation(), 90, 1e-4f);
    expectNear(child.worldScale(), {2, 2});

    child.worldPosition({10, -4});
    // The reverse path: (10, -4) less the parent's position is (0, -4), turned back by 90 degrees
    // it is (-4, 0), and divided by the scale 2 it is (-2, 0).
    expectNear(child.localPosition(), {-2, 0});

    child.setParent(nullptr);  // keeps its world pose
    expectNear(child.worldPosition(), {10, -4});
    EXPECT_NEAR(child.worldRotation(), 90, 1e-4f);
    // With no parent left to supply the scale of 2, the object's local scale has to take it over
    // to keep the world pose.
    expectNear(child.localScale(), {2, 2});
}

TEST(Transforms, InstantiatePlacesTheTemplateBeforeItsComponentsAreCreated) {
    struct ReadPosition : engine::Component {
        Vec2 seen;
        // Records the position at creation, which shows whether the object was placed before this
        // hook ran.
        void onCreate() override { seen = object().worldPosition(); }
    };
    Engine e;
    Object& parent = e.create("spawner");
    parent.localPosition({0, 5});
    const engine::Template ball = [](Object& root) {
        root.name("ball");
        root.tag("ball");
        root.add<ReadPosition>();
    };
    Object& b = e.instantiate(ball, {1, 5}, &parent);
    EXPECT_EQ(b.parent(), &parent);
    // The position given to instantiate is in world space: (1, 5) less the parent's (0, 5) leaves
    // the local position (1, 0).
    expectNear(b.localPosition(), {1, 0});
    expectNear(b.get<ReadPosition>()->seen, {1, 5});
}

TEST(Operations, SendMessageReachesEveryComponentThatOffersIt) {
    struct IntTaker : engine::Component {
        int got = -1;
        // The operation is registered in the constructor, so it is available before any hook has
        // run.
        IntTaker() {
            offer<int>("set", [this](int v) { got = v; });
        }
    };
    struct Silent : engine::Component {};
    Engine e;
    Object& o = e.create("o");
    auto& a = o.add<IntTaker>();
    o.add<Silent>();
    auto& b = o.add<IntTaker>();
    // The return value counts the components that took the message: the two takers, but not the
    // silent one between them.
    EXPECT_EQ(o.sendMessage("set", 7), 2);
    EXPECT_EQ(a.got, 7);
    EXPECT_EQ(b.got, 7);
    EXPECT_EQ(o.sendMessage("missing"), 0);
    // The earlier 7 must turn into 0, which shows that the operation was called and not skipped
    // for want of an argument.
    o.sendMessage("set");  // no argument: the neutral value
    EXPECT_EQ(a.got, 0);
}

}  // namespace
