// Turning the ring: the catalogue's trigger per level, step and direction, the flag, and steps
// or scenes the catalogue does not hold.

#include "game/gameplay/main_ring_controler.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "game/config/savings_fixture.h"

namespace {

using engine::Animator;
using engine::Channel;
using engine::ConsoleCapture;
using engine::Engine;
using melorix::MainRing_Controler;

// In this level steps 1 to 5 turn by 90 and step 6 by 72, so a turn taken from the wrong group of
// steps shows.
constexpr int kReggae = 4;

// Tests of a single scene use engine_; those that go through several build a fresh engine per
// scene, while console_ stays shared and gathers the lines of all of them.
class MainRingTest : public configtest::SavingsTest {
  protected:
    // Builds scene `sceneIndex` with the ring's parent (with or without its animator) and runs
    // one frame, so that the controller has started.
    static MainRing_Controler& startRing(Engine& engine, int sceneIndex, bool withAnimator = true) {
        // The flag is captured by value because the engine keeps the builder and runs it when the
        // scene is built.
        engine.registerScene(sceneIndex, "level", [withAnimator](Engine& e) {
            engine::Object& ring = e.create("ring parent");
            if (withAnimator)
                ring.add<Animator>();
            ring.add<MainRing_Controler>();
        });
        engine.start(sceneIndex);
        engine.step();
        MainRing_Controler* ring = engine.findObjectOfType<MainRing_Controler>();
        // A gtest ASSERT needs a function returning void, so a missing controller is reported by
        // throwing before the pointer is dereferenced.
        if (ring == nullptr)
            throw std::logic_error("the scene has no ring");
        return *ring;
    }
    std::vector<std::string> errors() const {
        return configtest::loggerLines(console_, Channel::Error);
    }
    // Needs a ring with an animator, since the pointer is dereferenced unchecked; the returned
    // reference is to the animator's own log and must not outlive it.
    static const std::vector<std::string>& triggers(const MainRing_Controler& ring) {
        return ring.object().get<Animator>()->triggerLog();
    }

    Engine engine_{7};
    ConsoleCapture console_;
};

struct LevelTurns {
    int sceneIndex;
    const char* title;
    // Kept as text because the expected trigger is the letter L or R followed by it.
    std::string steps1to5;  // angle of the turns of steps 1 to 5
    std::string step6;
};

// For example, Rock expects L90 and R90 for steps 1 to 5, then L120 and R120 for step 6.
const std::vector<LevelTurns> kLevelTurns = {
    {2, "Rock", "90", "120"},    {3, "Pop", "120", "90"},    {4, "Reggae", "90", "72"},
    {5, "Classica", "72", "60"}, {6, "Disco80", "60", "60"}, {7, "Trap", "60", "60"},
    {8, "Electro", "60", "60"},  {9, "Metal", "60", "60"},
};

TEST_F(MainRingTest, StartFindsItsAnimatorAndTheActiveScenesEntry) {
    MainRing_Controler& ring = startRing(engine_, kReggae);
    EXPECT_EQ(ring.animator, ring.object().get<Animator>());
    ASSERT_NE(ring.lvl, nullptr);
    EXPECT_EQ(ring.lvl->SceneIndex, kReggae);
    EXPECT_EQ(ring.lvl->Title, "Reggae");
    EXPECT_EQ(ring.config.Scenes.size(), 10u);
}

TEST_F(MainRingTest, EachStepOfEachLevelTurnsByTheCataloguesTriggers) {
    for (const LevelTurns& level : kLevelTurns) {
        SCOPED_TRACE(level.title);
        // A new engine per level gives an empty trigger log, so the comparison covers this level's
        // twelve turns alone.
        Engine engine{7};
        MainRing_Controler& ring = startRing(engine, level.sceneIndex);
        ring.can_tuch_to_rotate = true;
        std::vector<std::string> expected;
        for (int step = 1; step <= 6; ++step) {
            const std::string& angle = step == 6 ? level.step6 : level.steps1to5;
            ring.curent_step = step;
            // -1 gives the L trigger and 1 the R trigger, in the order in which they are added to
            // expected.
            ring.rotate(-1);
            ring.rotate(1);
            expected.push_back("L" + angle);
            expected.push_back("R" + angle);
        }
        // Compares the full log in order, so a missing, extra or swapped trigger fails.
        EXPECT_EQ(triggers(ring), expected);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(MainRingTest, OnlyMinusOneAndOneTurn) {
    MainRing_Controler& ring = startRing(engine_, kReggae);
    ring.can_tuch_to_rotate = true;
    ring.curent_step = 6;
    // The extremes and 2 and -2 show that the sign alone does not choose a direction.
    for (int dirction : {0, 2, -2, INT_MAX, INT_MIN})
        ring.rotate(dirction);
    EXPECT_TRUE(triggers(ring).empty());
    ring.rotate(-1);
    // A single L72 proves that the ring could turn all along and that the refused directions left
    // nothing behind.
    EXPECT_EQ(triggers(ring), std::vector<std::string>{"L72"});
    EXPECT_TRUE(errors().empty());
}

TEST_F(MainRingTest, WithTurningNotAllowedNothingTurnsButTheStepIsStillLookedUp) {
    MainRing_Controler& ring = startRing(engine_, kReggae);
    ring.can_tuch_to_rotate = false;
    ring.curent_step = 3;
    ring.rotate(-1);
    ring.rotate(1);
    EXPECT_TRUE(triggers(ring).empty());
    EXPECT_TRUE(errors().empty());
    // The look-up comes first: a missing step is noticed even while turning is not allowed.
    ring.curent_step = 7;
    ring.rotate(1);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_TRUE(triggers(ring).empty());
}

// One thing that is lacking; errorEnd is the part of the expected line after the method name.
struct MissingCase {
    const char* name;
    int sceneIndex;
    int step;
    bool withAnimator;
    const char* errorEnd;
};

TEST_F(MainRingTest, WhatTheCatalogueOrTheObjectLacksTurnsNothingWithOneErrorLine) {
    const std::vector<MissingCase> cases = {
        {"step 0", kReggae, 0, true, "no step 0 in level Reggae"},
        {"step 7", kReggae, 7, true, "no step 7 in level Reggae"},
        {"menu scene", 1, 1, true, "no step 1 in level Levels"},
        {"scene outside the catalogue", 12, 1, true, "no level for scene 12"},
        {"no animator", kReggae, 1, false, "no animator on ring parent"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool allowed : {true, false}) {
            // The capture outlives each engine, so lines from the previous round are dropped; it
            // is cleared before the ring starts, so an error logged at the start would count too.
            console_.clear();
            Engine engine{7};
            MainRing_Controler& ring = startRing(engine, c.sceneIndex, c.withAnimator);
            ring.can_tuch_to_rotate = allowed;
            ring.curent_step = c.step;
            ring.rotate(1);
            // Without an animator, one line is expected when turning is allowed and none when it
            // is not; the other cases expect one line either way because the look-up fails first.
            const bool noticed = allowed || c.withAnimator;  // the animator is needed only to turn
            const std::vector<std::string> lines = errors();
            // Stops here on a wrong count, so that lines[0] below is not read from an empty list.
            ASSERT_EQ(lines.size(), noticed ? 1u : 0u) << "allowed " << allowed;
            if (noticed) {
                EXPECT_EQ(lines[0], std::string("kelvo-script:  kelvo-script: "
                                                "MainRing_Controler.rotate ") +
                                        c.errorEnd);
            }
            // triggers() would dereference a null animator in the case without one.
            if (c.withAnimator) {
                EXPECT_TRUE(triggers(ring).empty());
            }
        }
    }
}

}  // namespace
