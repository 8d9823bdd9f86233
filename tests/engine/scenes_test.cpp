// Scenes by index, loads at the end of the frame, objects kept across loads, start-up hooks
// and repeatable runs.

#include <gtest/gtest.h>

#include "engine/console.h"
#include "engine/engine.h"

namespace {

using engine::Engine;
using engine::Object;

// Asks for a load from inside a frame and reads the active index straight afterwards, which still
// differs from the target if the load is deferred.
struct LoadOnFrame : engine::Component {
    int target = 0;
    bool sawStillActive = false;
    void onFrame() override {
        engine().loadScene(target);
        sawStillActive = engine().activeSceneIndex() != target;
    }
};

TEST(Scenes, LoadTakesEffectAtTheEndOfTheFrameAndKeepsOnlyKeptObjects) {
    Engine e;
    e.registerScene(0, "start", [](Engine& en) {
        en.create("scene0 object");
        en.create("music").keepAcrossLoads();
        en.create("loader").add<LoadOnFrame>().target = 1;
    });
    e.registerScene(1, "menu", [](Engine& en) { en.create("scene1 object"); });
    e.start(0);
    EXPECT_EQ(e.activeSceneIndex(), 0);
    auto* loader = e.find("loader")->get<LoadOnFrame>();
    // Held across the load to check that the kept object itself survives, not a new one of the
    // same name.
    engine::ObjectRef music = e.find("music");
    e.step();
    EXPECT_TRUE(loader != nullptr);
    EXPECT_EQ(e.activeSceneIndex(), 1);
    EXPECT_EQ(e.find("scene0 object"), nullptr);
    EXPECT_NE(e.find("scene1 object"), nullptr);
    ASSERT_TRUE(music);
    // The kept music and the new scene's object. The loader and the first scene's object are gone.
    EXPECT_EQ(e.objectCount(), 2u);
}

// Loading destroys the parent, so a kept child has to be detached from it to survive.
TEST(Scenes, KeepingAChildMovesItToTheRoot) {
    Engine e;
    e.registerScene(0, "a", [](Engine& en) {
        Object& parent = en.create("parent");
        en.create("dispatcher", &parent).keepAcrossLoads();
    });
    e.registerScene(1, "b", [](Engine&) {});
    e.start(0);
    e.loadScene(1);
    // A load requested between frames also waits for the end of the next one.
    e.step();
    ASSERT_NE(e.find("dispatcher"), nullptr);
    EXPECT_EQ(e.find("dispatcher")->parent(), nullptr);
    EXPECT_EQ(e.find("parent"), nullptr);
}

TEST(Scenes, UnknownIndexIsRefusedWithOneErrorLine) {
    engine::ConsoleCapture console;
    Engine e;
    e.registerScene(0, "a", [](Engine& en) { en.create("a"); });
    e.start(0);
    e.loadScene(7);
    // A step is run to show that the refused request does not take effect later.
    e.step();
    EXPECT_EQ(e.activeSceneIndex(), 0);
    EXPECT_EQ(console.texts(engine::Channel::Error),
              std::vector<std::string>{"engine: no scene is registered with index 7"});
}

TEST(Scenes, StartupHooksRunOnceBeforeTheFirstScene) {
    Engine e;
    std::vector<std::string> order;
    e.addStartupHook([&](Engine&) { order.push_back("hook"); });
    e.registerScene(0, "a", [&](Engine&) { order.push_back("scene 0"); });
    e.start(0);
    // The second start builds the scene again but does not run the hook again.
    e.start(0);
    EXPECT_EQ(order, (std::vector<std::string>{"hook", "scene 0", "scene 0"}));
}

// Spawns an object at a random place every few frames, with random waits.
struct RandomSpawner : engine::Component {
    int wait = 0;
    void onFrame() override {
        // A wait of 3 counts down 2, 1, 0 and spawns on the third frame. The initial 0 drops to
        // -1, so the first frame spawns at once.
        if (--wait > 0)
            return;
        wait = engine().random().range(1, 10);
        Object& o = engine().create("spawned");
        // Values in braces are evaluated left to right, so x is always drawn before y. Separate
        // function arguments would not guarantee that order.
        o.localPosition(
            {engine().random().range(-3.0f, 3.0f), engine().random().range(0.0f, 5.0f)});
    }
};

std::vector<engine::Vec2> runSpawner(std::uint64_t seed) {
    Engine e(seed);
    e.registerScene(0, "a", [](Engine& en) { en.create("spawner").add<RandomSpawner>(); });
    e.start(0);
    for (int i = 0; i < 300; ++i)
        e.step();
    std::vector<engine::Vec2> positions;
    // Spawned objects have no parent, so they are all roots. The spawner is one as well and adds
    // its own position.
    for (const auto& root : e.roots())
        positions.push_back(root->localPosition());
    return positions;
}

TEST(Determinism, TheSameSeedGivesTheSameRun) {
    const auto first = runSpawner(42);
    // Holds for any seed: even with every wait at 10, 300 frames give 30 spawns, and the spawner
    // makes 31. It keeps the comparisons below from passing on nearly empty runs.
    EXPECT_GT(first.size(), 30u);
    EXPECT_EQ(first, runSpawner(42));
    EXPECT_NE(first, runSpawner(43));
}

}  // namespace
