// Object lifecycles: hook order, failing hooks, creation hooks after builders, and destruction.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "support/recorder.h"

#include "objects_test_kit.h"

namespace {

using namespace objects_test;
using testsupport::HookLog;
using testsupport::HookRecorder;

// Walks one component through its whole life and compares the full log, so an extra or repeated
// hook fails the test as surely as a missing one.
TEST(Hooks, RunInLifecycleOrder) {
    HookLog log;  // outlives the engine, whose teardown still logs
    Engine e;
    Object& o = e.create("o");
    // No builder is running, so the create and enable hooks run inside add itself.
    o.add<HookRecorder>(log, "a");
    EXPECT_EQ(log.entries, (std::vector<std::string>{"a.create", "a.enable"}));
    // The first frame runs start and then frame; the second runs frame alone.
    e.step();
    e.step();
    o.setActive(false);
    e.step();  // inactive: no frame
    o.setActive(true);
    // The object is destroyed right after being switched on again, so the log goes from enable to
    // disable and destroy with no frame between them.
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
            // Limits the spawning to the first frame; otherwise the second step would add another
            // recorder and more entries.
            if (engine().time().frameCount == 1) {
                engine().create("late").add<HookRecorder>(*log, "late");
            }
        }
    };
    HookLog log;  // outlives the engine, whose teardown still logs
    Engine e;
    // The log pointer is set after add returns, which is early enough because the first use is in
    // onFrame.
    e.create("spawner").add<Spawner>().log = &log;
    e.step();
    // Creation hooks run at once even in the middle of a frame, while start and frame wait for the
    // next step.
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
    engine::ConsoleCapture console;
    Engine e;
    // The failing component is created before the counter, so the counter's frame shows that the
    // loop goes on past the exception.
    e.create("bad").add<Thrower>();
    auto& counter = e.create("good").add<Counter>();
    e.step();
    EXPECT_EQ(counter.frames, 1);
    // A fatal check, because the next line indexes the first element.
    ASSERT_EQ(console.texts(engine::Channel::Error).size(), 1u);
    EXPECT_EQ(console.texts(engine::Channel::Error)[0], "engine: onFrame of /bad failed: boom");
}

// --- creation hooks of builders -----------------------------------------------------------

// Reads its setting when created, as scene components do.
struct Tuned : engine::Component {
    int setting = 0;
    // -1 means the hook did not run and 0 means it ran before the setting was given; a correct run
    // leaves 7.
    int seenOnCreate = -1;
    int seenOnEnable = -1;
    void onCreate() override { seenOnCreate = setting; }
    void onEnable() override { seenOnEnable = setting; }
};

const engine::Template kTunedTemplate = [](Object& root) {
    root.name("tuned");
    // The setting is written after add returns, so a hook run inside add would see 0. The template
    // works because creation hooks wait until it has finished.
    root.add<Tuned>().setting = 7;
};

// Instantiates the tuned template in its first frame.
struct TunedSpawner : engine::Component {
    void onFrame() override {
        // Spawns once: in later frames the object is found by name and nothing is made.
        if (engine().find("tuned") == nullptr)
            engine().instantiate(kTunedTemplate, {});
    }
};

// The cases cover the ways a builder can run: at start, on a scene load, directly, nested in
// another builder and from a frame hook. In each, both hooks must see 7.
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
             // The first scene is empty, so a tuned object found later must come from the second.
             e.registerScene(0, "a", [](Engine&) {});
             e.registerScene(1, "b", tunedScene);
             e.start(0);
             // This just requests the load; the scene is built at the end of the following step.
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
    CreatesInOnCreate(HookLog& log, std::string who)
        : HookRecorder(log, std::move(who)), log_(log) {}
    void onCreate() override {
        // The base hook goes first so that "a.create" is logged before the entries of the child.
        HookRecorder::onCreate();
        // The builder has already returned when this hook runs, so the child's hooks run inside
        // add. They land between the parent's create and enable: a.create, c.create, c.enable,
        // a.enable.
        engine().create("c", &object()).add<HookRecorder>(log_, "c");
    }
    HookLog& log_;
};

// Inside a scene builder, add queues the creation hooks, and they run once the outermost builder
// ends. Create runs regardless of later changes, while enable depends on the state the builder
// left. An object destroyed by the builder still gets create and enable before disable and
// destroy.
TEST(BuilderHooks, WaitForTheOutermostBuilderAndFollowWhatItDidAfterAdding) {
    struct Case {
        const char* name;
        std::function<void(Engine&, HookLog&)> build;  // the scene builder; "built" follows it
        std::vector<std::string> expected;             // after the build and one frame
    };
    // Makes an object whose recorder logs under the object's own name, and returns it so that a
    // case can go on changing it.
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
             // Disabling the component alone has the same effect as deactivating its object: it is
             // created, but gets no enable, start or frame.
             recorded(en, log, "a").get<HookRecorder>()->enabled(false);
         },
         {"built", "a.create"}},
        {"moved under an inactive parent after add",
         [&](Engine& en, HookLog& log) {
             Object& hidden = en.create("hidden");
             hidden.setActive(false);
             // The object's own switch stays on; the inactive parent is what holds back enable.
             recorded(en, log, "a").setParent(&hidden);
         },
         {"built", "a.create"}},
        {"deactivated and activated again",
         [&](Engine& en, HookLog& log) {
             Object& a = recorded(en, log, "a");
             a.setActive(false);
             // The state at the end of the build is what counts, so the switch off and on leaves
             // no disable or second enable in the log.
             a.setActive(true);
         },
         {"built", "a.create", "a.enable", "a.start", "a.frame"}},
        {"object destroyed after add",
         [&](Engine& en, HookLog& log) { recorded(en, log, "a").destroy(); },
         {"built", "a.create", "a.enable", "a.disable", "a.destroy"}},
        {"template instantiated between two objects",
         [&](Engine& en, HookLog& log) {
             recorded(en, log, "a");
             // This builder is nested, so its end does not release the hooks: "template built" and
             // "built" both come before the first create. The template's component keeps its place
             // between a and b.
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
             // The exception skips the "built" entry, but what was added before it stays in the
             // scene and still gets its hooks and its frame.
             throw std::runtime_error("broken scene");
         },
         {"a.create", "a.enable", "a.start", "a.frame"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ConsoleCapture console;
        HookLog log;  // outlives the engine, whose teardown still logs
        Engine e;
        e.registerScene(0, "scene", [&](Engine& en) {
            c.build(en, log);
            log.entries.push_back("built");
        });
        e.start(0);
        e.step();
        // Compared while the engine is alive, so teardown entries of surviving objects are not in
        // the log yet.
        EXPECT_EQ(log.entries, c.expected);
    }
}

TEST(Destruction, ADestroyedChildStillCountsUntilTheFrameEnds) {
    struct DestroyFirstChildAndCount : engine::Component {
        std::size_t countAfterDestroy = 0;
        void onFrame() override {
            // Marks the child as destroyed but leaves it in the list, so indices and the count
            // hold still for the rest of the frame.
            object().child(0).destroy();
            countAfterDestroy = object().childCount();
        }
    };
    Engine e;
    Object& ring = e.create("ring");
    engine::ObjectRef first = e.create("s0", &ring);
    e.create("s1", &ring);
    auto& probe = ring.add<DestroyFirstChildAndCount>();
    e.step();
    EXPECT_EQ(probe.countAfterDestroy, 2u);
    EXPECT_EQ(ring.childCount(), 1u);
    // Once s0 is freed, s1 moves up to index 0, and the reference to s0 tests false.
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
    // The call is still pending when the parent goes, and it must be dropped with its component.
    rec.invoke(0.05f, [&] { fired = true; });
    parent.destroy();
    // Destroy frees nothing by itself; both objects count until a frame has run.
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
            // The reference tests false once its object is gone, so it is checked before use.
            if (other)
                other->destroy();
        }
    };
    Engine e;
    Object& a = e.create("a");
    Object& b = e.create("b");
    a.add<DestroyOther>().other = b;
    a.destroy();
    e.step();
    // b is marked while a is being torn down, yet the same step frees both.
    EXPECT_EQ(e.objectCount(), 0u);
}

// Leaves something behind when destroyed: a child on the dying object, or a new root.
struct LeavesSomethingBehind : engine::Component {
    bool asRoot = false;
    HookLog* log = nullptr;
    void onDestroy() override {
        // Creating objects is allowed inside onDestroy, even as a child of the object that is
        // going away.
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
    // The two teardown cases do nothing in their end function; leaving the engine's scope is what
    // destroys the object. The other two destroy it in a step.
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
             e.loadScene(1);
             e.step();
             // The new root must not survive into the next scene, although it was made while the
             // old one was being cleared.
             EXPECT_EQ(e.find("splash"), nullptr);
         },
         {"splash.create", "splash.enable", "splash.disable", "splash.destroy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HookLog log;
        {
            // The inner scope ends the engine before the log is compared, so entries from its
            // teardown are included, and the log is still there to take them.
            Engine e;
            e.registerScene(0, "a", [&](Engine& en) {
                auto& leaver = en.create("leaver").add<LeavesSomethingBehind>();
                // Both fields are set after add, which is in time because onDestroy is their first
                // reader.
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

}  // namespace
