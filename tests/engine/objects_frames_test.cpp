// Frame passes: starting before contacts and clicks, the late frame, and which components a
// frame reaches.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/animator.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/ui.h"

#include "objects_test_kit.h"

namespace {

using namespace objects_test;

// --- nothing before onStart ----------------------------------------------------------------

// Logs its start and whatever reaches it: contacts, and clicks through its object's button.
struct Listener : engine::Component {
    // Has to be set before the next step, because onStart writes through it unchecked.
    std::vector<std::string>* log = nullptr;
    void onStart() override { log->push_back(object().name() + ".start"); }
    // Written as "receiver<-other": a ball touching a segment logs "ball<-segment".
    void onTriggerEnter(engine::Collider2D& other) override {
        log->push_back(object().name() + "<-" + other.object().name());
    }
    void clicked() { log->push_back(object().name() + ".click"); }
};

// A dynamic sensor body without gravity, as the falling balls have.
Object& makeBody(Engine& e, const std::string& name, Vec2 at) {
    Object& o = e.create(name);
    o.worldPosition(at);
    // Without gravity the body stays where it was put, so whether it overlaps another one depends
    // only on the positions the test chose.
    o.add<engine::Rigidbody2D>(engine::BodyType::Dynamic).gravityScale(0.0f);
    o.add<engine::CircleCollider2D>(0.5f).isTrigger(true);
    return o;
}

// A listening ball.
void makeBall(Engine& e, const std::string& name, Vec2 at, std::vector<std::string>& log) {
    // The log is attached right after the component is added, while the action that makes the ball
    // is still running and no start has happened yet.
    makeBody(e, name, at).add<Listener>().log = &log;
}

// A static sensor, as a ring segment is.
void makeSegment(Engine& e, const std::string& name, Vec2 at) {
    Object& o = e.create(name);
    // Gets no rigid body. Its circle has the same radius as a ball's, so a ball placed at the same
    // point overlaps it at once.
    o.worldPosition(at);
    o.add<engine::CircleCollider2D>(0.5f).isTrigger(true);
}

// A listening button filling the whole canvas.
void makeButton(Engine& e, std::vector<std::string>& log) {
    // Needs an object called "Canvas" to exist already. The anchors span the parent from corner to
    // corner, so a click anywhere on the canvas hits the button.
    Object& o = e.create("button", e.find("Canvas"));
    auto& rt = o.add<engine::ui::RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    auto& listener = o.add<Listener>();
    listener.log = &log;
    o.add<engine::ui::Button>().onClick.subscribe(&listener, [&listener] { listener.clicked(); });
}

// Runs an action in the frame it is told.
struct AtFrame : engine::Component {
    long long frame = 0;
    std::function<void()> action;
    // The frame number is compared for equality, so the action runs in that one frame and is not
    // made up for if the frame has passed.
    void onFrame() override {
        if (engine().time().frameCount == frame)
            action();
    }
};

TEST(StartFirst, NoContactOrClickReachesAComponentBeforeItsStart) {
    struct Case {
        const char* name;
        std::function<void(Engine&, std::vector<std::string>&)> arrange;
        std::string start;    // the entry that must come first
        std::string reaches;  // what reaches the component
    };
    // Each case has the component made while a frame is under way, at a moment when a contact or
    // click is about to reach it. That is where an event could overtake the start.
    const std::vector<Case> cases = {
        {"contact with a ball made in an earlier frame",
         [](Engine& e, std::vector<std::string>& log) {
             makeSegment(e, "segment", {0, 0});
             // The ball appears on top of the segment during the third frame's update, so its
             // contact is already due when physics next runs.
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
             // The gate shares its position with the body called "first", so their contact comes
             // in the first fixed step. The segment at 10 waits for the ball which that contact
             // makes.
             makeSegment(e, "gate", {0, 0});
             struct Spawn : engine::Component {
                 std::function<void()> action;
                 void onTriggerEnter(engine::Collider2D&) override {
                     // The action is taken out before it is called, so another contact finds it
                     // empty and makes no second ball.
                     if (action)
                         std::exchange(action, {})();
                 }
             };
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
             at.action = [&e, &log] { makeButton(e, log); };
             // Created after the spawner and set to the same frame, so the button already exists
             // when the click is injected.
             auto& click = e.create("clicker").add<AtFrame>();
             click.frame = 1;
             click.action = [&e] {
                 engine::FrameInput input;
                 input.clicks = {{540, 960}};
                 e.input().inject(input);
             };
         },
         "button.start", "button.click"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the engine so that it outlives the components, which hold a plain
        // pointer to it.
        std::vector<std::string> log;
        Engine e;
        c.arrange(e, log);
        // Long enough for each case's event to arrive; should one not, the assertion after the
        // loop reports that instead of passing unseen.
        for (int i = 0; i < 30; ++i)
            e.step();
        const auto reached = std::find(log.begin(), log.end(), c.reaches);
        ASSERT_NE(reached, log.end());
        // Searches only the entries ahead of the first arrival. Getting the end of that stretch
        // back means the start was not among them.
        EXPECT_NE(std::find(log.begin(), reached, c.start), reached) << testing::PrintToString(log);
    }
}

// --- the late frame --------------------------------------------------------------------------

// Keeps its object on a target each late frame, as a caught ball rides its segment.
struct Rider : engine::Component {
    engine::ObjectRef target;
    // Copying in the late frame picks up the position after the animator has turned the ring; a
    // copy taken earlier in the frame would trail one frame behind. The check covers a target that
    // is unset or gone.
    void onLateFrame() override {
        if (target)
            object().worldPosition(target->worldPosition());
    }
};

TEST(LateFrame, ARiderFollowsARingTurnedByItsAnimatorInTheSameFrame) {
    // A turn from 0 to 90 degrees over one second, played once.
    const engine::Track turn{
        .path = "", .property = engine::TrackProperty::Rotation, .keys = {{0, 0.0f}, {1, 90.0f}}};
    const auto clip = std::make_shared<const engine::AnimationClip>(
        engine::AnimationClip{.name = "turn", .length = 1, .loop = false, .tracks = {turn}});
    const auto controller = std::make_shared<const engine::AnimatorController>(
        engine::AnimatorController{{{.name = "base", .states = {{.name = "turn", .clip = clip}}}}});
    Engine e;
    Object& ring = e.create("ring");
    Object& segment = e.create("segment", &ring);
    // Set away from the ring's centre, because at the centre the turn would not move it and the
    // rider would have nothing to follow.
    segment.localPosition({2, 0});
    ring.add<engine::Animator>(controller);
    auto& rider = e.create("ball").add<Rider>();
    rider.target = segment;
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        e.step();
        // Compared after each single step: a rider lagging by one frame would be off by the ring's
        // last bit of turning.
        expectNear(rider.object().worldPosition(), segment.worldPosition());
    }
    // Guards against an empty success: if the ring never turned, the positions above would agree
    // anyway.
    EXPECT_GT(ring.localRotation(), 30.0f);
}

// Logs its frames and late frames.
struct FrameLogger : engine::Component {
    std::vector<std::string>* log = nullptr;
    void onStart() override { log->push_back("start"); }
    void onFrame() override { log->push_back("frame"); }
    void onLateFrame() override { log->push_back("late"); }
};

TEST(LateFrame, FollowsTheFrameOfStartedActiveComponentsOnly) {
    struct Case {
        const char* name;
        std::function<void(Object&, FrameLogger&)> after;  // done after the first frame
        std::vector<std::string> expected;                 // over three frames
    };
    // The first step is the same in each case and gives start, frame and late. The change comes
    // after it, so the entries beyond the third show whether the two further steps still reached
    // the component.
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

// Overrides reached through other declarations than the plain public one.
class ProtectedTicker : public engine::Component {
  public:
    int frames = 0;
    int lateFrames = 0;

  protected:
    void onFrame() override { ++frames; }
    void onLateFrame() override { ++lateFrames; }
};
// Declares no override itself; both are found one class further up.
struct InheritedTicker : ProtectedTicker {};
// Overrides nothing and sits between the others, so that a component without frame methods does
// not upset the pass.
struct Idle : engine::Component {};

TEST(FramePass, EveryOverrideIsCalledHoweverItIsDeclared) {
    Engine e;
    Object& o = e.create("o");
    auto& plain = o.add<Ticker>();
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
    // A pointer to the test's own counter, so the count can still be read after the component has
    // been destroyed.
    int* frames = nullptr;
    void onFrame() override { ++*frames; }
};

TEST(FramePass, WhatAnEarlierComponentDoesReachesLaterOnesInTheSameFrame) {
    struct Case {
        const char* name;
        std::function<void(Object& later, int& addedFrames)> change;
        int laterFrames;  // in the frame of the change
    };
    // The number is what the later component gets in the very frame of the change. Destroying,
    // deactivating and disabling all take effect before its turn; adding a neighbour leaves its
    // own frame untouched.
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
        // Created before the other object, so its turn comes first and the change is made while
        // the later one is still waiting.
        auto& first = e.create("first").add<AtFrame>();
        Object& later = e.create("later", &e.create("parent"));
        later.add<Counted>().frames = &laterFrames;
        first.frame = 2;
        first.action = [&] { c.change(later, addedFrames); };
        e.step();
        // Confirms that the later component ran normally before the change; without this a zero
        // afterwards would prove nothing.
        ASSERT_EQ(laterFrames, 1);
        e.step();
        // One from the first step plus what the case allows: for a destroyed object 1 + 0, for an
        // undisturbed one 1 + 1.
        EXPECT_EQ(laterFrames, 1 + c.laterFrames);
        EXPECT_EQ(addedFrames, 0);
    }
}

TEST(FramePass, ASceneStartedFromAFrameLeavesNoStaleComponentBehind) {
    struct StartsScene : engine::Component {
        // Changes the scene in the middle of the pass, while the eight tickers created after it
        // still have their turns to come. None of them may be touched once the scene has replaced
        // them.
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
    // Only "b" is left: the starter and its eight tickers went with their scene during the same
    // step.
    EXPECT_EQ(e.objectCount(), 1u);
    e.step();
    // A single frame after two steps: the component did not run in the step that created it.
    EXPECT_EQ(e.find("b")->get<Ticker>()->frames, 1);
}

TEST(FramePass, ComponentsStartInTheFrameAfterTheyBecomeActive) {
    struct Case {
        const char* name;
        std::function<void(Object& o, Ticker& t)> hide;
        std::function<void(Object& o, Ticker& t)> show;
    };
    // Four ways of keeping a component from running and of letting it run again. In the last one
    // the parent stays inactive, and the object becomes active simply by leaving it.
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
        struct Starter : Ticker {
            int starts = 0;
            void onStart() override { ++starts; }
        };
        Engine e;
        Object& o = e.create("o", &e.create("parent"));
        auto& t = o.add<Starter>();
        // Hidden before the first step, so the component has never started and the start is still
        // owed to it.
        c.hide(o, t);
        for (int i = 0; i < 3; ++i)
            e.step();
        EXPECT_EQ(t.starts, 0);
        c.show(o, t);
        // The start and the first frame come in the same step once it is visible, and the hidden
        // steps are not made up for: one start and one frame, not four.
        e.step();
        EXPECT_EQ(t.starts, 1);
        EXPECT_EQ(t.frames, 1);
        e.step();
        // The start is not repeated in later steps, while the frames go on counting.
        EXPECT_EQ(t.starts, 1);
        EXPECT_EQ(t.frames, 2);
    }
}

}  // namespace

// Components of one class are called together as long as creation order allows: a throw or a
// death in the middle of such a run stops at that component only, and classes that interleave
// still run in creation order.
TEST(FramePass, RunsOfOneClassKeepCreationOrderAndStopAtAFailingComponentOnly) {
    struct Named : engine::Component {
        std::vector<std::string>* log = nullptr;
        std::function<void()> action;
        void onFrame() override {
            // Logs before acting, so a component whose action throws still appears in the log and
            // can be told from one that was skipped.
            log->push_back(object().name());
            if (action)
                action();
        }
    };
    // Does the same as Named but is a class of its own. Placed between a3 and a4 it splits the
    // Named components into two runs.
    struct Other : engine::Component {
        std::vector<std::string>* log = nullptr;
        void onFrame() override { log->push_back(object().name()); }
    };
    std::vector<std::string> log;
    // Collects the engine's error messages, which are compared word for word further down.
    engine::ConsoleCapture console;
    Engine e;
    // The explicit return type matters: with a deduced one the lambda would return a copy, and the
    // actions set below would never reach the real component.
    const auto named = [&](const char* name) -> Named& {
        auto& n = e.create(name).add<Named>();
        n.log = &log;
        return n;
    };
    named("a1");
    auto& thrower = named("a2");
    named("a3");
    e.create("b1").add<Other>().log = &log;
    auto& killer = named("a4");
    auto& victim = named("a5");
    named("a6");
    e.step();
    // The plain order without any action; if this already differs, the checks after it mean
    // nothing, so the test stops here.
    ASSERT_EQ(log, (std::vector<std::string>{"a1", "a2", "a3", "b1", "a4", "a5", "a6"}));

    log.clear();
    thrower.action = [] { throw std::runtime_error("boom"); };
    // The flag lives inside the lambda, hence mutable, and lets the destruction happen once only.
    // The action runs again in the next step, when the victim has been freed and must not be
    // touched.
    killer.action = [&victim, done = false]() mutable {
        if (!std::exchange(done, true))
            victim.object().destroy();
    };
    e.step();
    // The throw in a2 does not hold back a3, and a5 is missing because a4 destroyed it just before
    // its turn. Neither event affects a6 behind them.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "a3", "b1", "a4", "a6"}));
    EXPECT_EQ(console.texts(engine::Channel::Error),
              std::vector<std::string>{"engine: onFrame of /a2 failed: boom"});

    log.clear();
    // The thrower keeps its action and throws again, yet it is called as before: a failure does
    // not switch a component off. Only the destroyed a5 stays away.
    e.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "a3", "b1", "a4", "a6"}));
}
