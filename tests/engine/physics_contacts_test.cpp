// Trigger-enter contacts: which pairs report them, collision layers, and delivery when a side
// is destroyed, removed or made inside a handler.

#include "engine/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"

#include "physics_test_kit.h"

namespace {

using namespace physics_test;

// --- which pairs report trigger-enter --------------------------------------------------------

enum class Move { Velocity, Gravity, Teleport };

struct PairCase {
    const char* name;
    std::optional<BodyType> mover;  // none: a collider without a Rigidbody2D
    bool moverTrigger;
    std::optional<BodyType> target;
    bool targetTrigger;
    Move move;
    bool bodyLate;  // the mover's Rigidbody2D arrives a frame after its collider
    bool reports;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name in
// failures; without it the struct would be shown as raw bytes.
void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class PairContacts : public Physics, public ::testing::WithParamInterface<PairCase> {};

// Both logs are checked for exact contents, so a missing enter, a repeated one and one delivered
// to a single side all fail.
TEST_P(PairContacts, ReportEnterOnceToBothSides) {
    const PairCase& c = GetParam();
    // Either start is 3 units from the target, so the pair begins apart and an enter has to come
    // from the movement.
    const Vec2 start = c.move == Move::Gravity ? Vec2{0, 3} : Vec2{-3, 0};
    Thing mover = spawn("mover", start, c.bodyLate ? std::nullopt : c.mover, c.moverTrigger);
    Thing target = spawn("target", {0, 0}, c.target, c.targetTrigger);
    // The body has to arrive before the lines below use mover.body. Such a case must also name a
    // mover type, since c.mover is dereferenced here.
    if (c.bodyLate) {
        frames(1);
        mover.body = &addBody(mover.object, *c.mover);
    }
    if (c.move == Move::Gravity)
        mover.body->gravityScale(1.0f);
    if (c.move == Move::Velocity)
        mover.body->velocity({5, 0});

    // The mover overlaps the target for a single step and is then put down on the far side. That
    // one step has to be enough for the enter, even after a long rest.
    if (c.move == Move::Teleport) {
        frames(60);  // long enough at rest for a body that may sleep to fall asleep
        mover.object.worldPosition({0, 0});
        nextStep();
        mover.object.worldPosition({3, 0});
        nextStep();
    }
    // 120 frames are 2 seconds or 100 steps of 0.02 s, so a mover at speed 5 travels 10 units,
    // from x = -3 to x = 7.
    frames(120);  // through and well past the target, then still overlapping nothing

    const Names none;
    EXPECT_EQ(mover.log.entered, c.reports ? Names{"target"} : none);
    EXPECT_EQ(target.log.entered, c.reports ? Names{"mover"} : none);
}

// One trigger in the pair is enough, whichever side has it: the falling solid meets a sensor, and
// a sensor meets a dynamic solid. Only the pair of two solids expects empty logs.
INSTANTIATE_TEST_SUITE_P(
    Physics, PairContacts,
    ::testing::Values(PairCase{"DynamicSensorIntoKinematicSensor", BodyType::Dynamic, true,
                               BodyType::Kinematic, true, Move::Velocity, false, true},
                      PairCase{"DynamicSensorTeleportedThroughKinematicSensor", BodyType::Dynamic,
                               true, BodyType::Kinematic, true, Move::Teleport, false, true},
                      PairCase{"DynamicSolidFallsThroughStaticSensor", BodyType::Dynamic, false,
                               std::nullopt, true, Move::Gravity, false, true},
                      PairCase{"DynamicSensorIntoDynamicSolid", BodyType::Dynamic, true,
                               BodyType::Dynamic, false, Move::Velocity, false, true},
                      PairCase{"BodyAddedAfterItsColliderCarriesIt", BodyType::Dynamic, true,
                               std::nullopt, true, Move::Velocity, true, true},
                      PairCase{"TwoSolidsCollideWithoutTrigger", BodyType::Dynamic, false,
                               BodyType::Dynamic, false, Move::Velocity, false, false}),
    caseName<PairCase>);

// One sensor has to keep its two visitors apart: a solid and a trigger that start at different
// heights each give it an enter of their own.
TEST_F(Physics, TwoFallingBodiesBothEnterAStaticSensor) {
    Thing a = spawn("a", {-1, 3}, BodyType::Dynamic, false);
    Thing b = spawn("b", {1, 4}, BodyType::Dynamic, true);
    a.body->gravityScale(1.0f);
    b.body->gravityScale(1.0f);
    Thing floor = spawn("floor", {0, 0}, std::nullopt, true, nullptr, Shape::Box);
    // Stretches the floor under both lanes, x = -1 and x = 1.
    floor.object.localScale({6, 1});

    frames(120);

    // The order in which the two arrive is not part of the test, so the names are sorted before
    // comparing.
    std::sort(floor.log.entered.begin(), floor.log.entered.end());
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(floor.log.entered, (Names{"a", "b"}));
    EXPECT_EQ(a.log.entered, Names{"floor"});
    EXPECT_EQ(b.log.entered, Names{"floor"});
    EXPECT_LT(a.object.worldPosition().y, -5.0f);  // fell through the sensor
}

// --- collision layers --------------------------------------------------------------------------

struct LayerCase {
    const char* name;
    const char* moverLayer;
    const char* targetLayer;
    std::vector<std::pair<const char*, const char*>> apart;  // layer pairs that never touch
    bool setWhileBuilt;  // layers and matrix set after the fixtures exist
    bool reports;
};

void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << c.name;
}

class Layers : public Physics, public ::testing::WithParamInterface<LayerCase> {};

// Two dynamic sensors, like two falling balls, one moved into the other.
TEST_P(Layers, DecideWhichPairsReportEnter) {
    const LayerCase& c = GetParam();
    Thing mover = spawn("mover", {-3, 0}, BodyType::Dynamic, true);
    Thing target = spawn("target", {0, 0}, BodyType::Dynamic, true);
    auto& world = e.physics();
    // Looking up a layer by name also claims a number for a new name, so the cases can use names
    // without registering them first.
    const auto setUp = [&] {
        mover.collider.layer(world.layer(c.moverLayer));
        target.collider.layer(world.layer(c.targetLayer));
        for (const auto& [a, b] : c.apart)
            world.layersTouch(world.layer(a), world.layer(b), false);
    };
    // The fixtures first live a few frames on their original layers. The mover has no velocity yet
    // and stays at x = -3, so no enter can slip in before the layers change.
    if (c.setWhileBuilt)
        frames(3);
    setUp();
    mover.body->velocity({5, 0});

    frames(120);

    const Names none;
    EXPECT_EQ(mover.log.entered, c.reports ? Names{"target"} : none);
    EXPECT_EQ(target.log.entered, c.reports ? Names{"mover"} : none);
}

// Separating Ball from Ball leaves Ball and Segment touching. The either-order row has a Segment
// moving into a Ball while the matrix names Ball first, so a pair must count the same both ways
// round.
INSTANTIATE_TEST_SUITE_P(
    Physics, Layers,
    ::testing::Values(
        LayerCase{"DefaultLayersTouch", "Default", "Default", {}, false, true},
        LayerCase{"BallNeverTouchesBall", "Ball", "Ball", {{"Ball", "Ball"}}, false, false},
        LayerCase{"BallTouchesSegment", "Ball", "Segment", {{"Ball", "Ball"}}, false, true},
        LayerCase{"BallApartFromSegmentEitherOrder",
                  "Segment",
                  "Ball",
                  {{"Ball", "Segment"}},
                  false,
                  false},
        LayerCase{"SetAfterTheFixturesExist", "Ball", "Ball", {{"Ball", "Ball"}}, true, false}),
    caseName<LayerCase>);

// Both things sit on the same spot throughout, so the layer matrix alone decides whether they
// touch. It is closed before the first step, or the initial overlap would already be reported.
TEST_F(Physics, PairsTouchAgainWhenTheirLayersDoAgain) {
    Thing mover = spawn("mover", {0, 0}, BodyType::Dynamic, true);
    Thing target = spawn("target", {0, 0}, BodyType::Dynamic, true);
    auto& world = e.physics();
    const int ball = world.layer("Ball");
    mover.collider.layer(ball);
    target.collider.layer(ball);
    world.layersTouch(ball, ball, false);
    frames(10);
    EXPECT_TRUE(journal.empty());

    // Opening the matrix again has to produce a fresh enter for a pair that already overlaps,
    // though neither side moves.
    world.layersTouch(ball, ball, true);
    nextStep();
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (Names{"mover<-target", "target<-mover"}));
    // With two arguments layersTouch only asks. Ball and Default were never set apart, so they
    // still touch.
    EXPECT_TRUE(world.layersTouch(ball, world.layer("Default")));
}

TEST_F(Physics, LayerNamesTakeTheNextFreeLayerUntilAllAreNamed) {
    auto& world = e.physics();
    EXPECT_EQ(world.layer("Default"), 0);
    const int ball = world.layer("Ball");
    EXPECT_EQ(ball, 1);
    EXPECT_EQ(world.layer("Ball"), ball);
    EXPECT_EQ(world.layerName(ball), "Ball");
    // Numbers 0 and 1 are taken by Default and Ball, so the loop starts at 2 and uses up the rest,
    // ending at kLayerCount - 1.
    for (int i = 2; i < engine::PhysicsWorld::kLayerCount; ++i)
        EXPECT_EQ(world.layer("layer" + std::to_string(i)), i);

    engine::ConsoleCapture console;
    // With all layers named, a new name falls back to layer 0 and logs an error.
    EXPECT_EQ(world.layer("one too many"), 0);
    EXPECT_EQ(console.texts(engine::Channel::Error).size(), 1u);

    Thing thing = spawn("thing", {0, 0}, std::nullopt, true);
    thing.collider.layer(ball);
    // Valid layers run from 0 to kLayerCount - 1. The values just outside either end are refused
    // and the collider keeps Ball; each logs one error, which with the earlier one makes 3.
    thing.collider.layer(engine::PhysicsWorld::kLayerCount);
    thing.collider.layer(-1);
    EXPECT_EQ(thing.collider.layer(), ball);
    EXPECT_EQ(console.texts(engine::Channel::Error).size(), 3u);
}

// --- delivery after the step -----------------------------------------------------------------

struct RemoveCase {
    const char* name;
    std::function<void(Collider2D& other)> remove;
};

void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << c.name;
}

class RemovedInBetween : public Physics, public ::testing::WithParamInterface<RemoveCase> {};

// Each side removes the other when it hears of the contact: the second delivery is skipped.
TEST_P(RemovedInBetween, OnlyTheFirstSideHearsOfTheContact) {
    // Both sides get the same reaction, so the test holds whichever is told first. The journal
    // must have one entry, and the test does not say whose.
    Thing a = spawn("a", {-3, 0}, BodyType::Dynamic, true);
    Thing b = spawn("b", {0, 0}, BodyType::Kinematic, true);
    a.log.reaction = GetParam().remove;
    b.log.reaction = GetParam().remove;
    a.body->velocity({5, 0});

    frames(120);

    EXPECT_EQ(journal.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, RemovedInBetween,
    ::testing::Values(
        RemoveCase{"Destroyed", [](Collider2D& other) { other.object().destroy(); }},
        RemoveCase{"Deactivated", [](Collider2D& other) { other.object().setActive(false); }},
        RemoveCase{"ColliderDisabled", [](Collider2D& other) { other.enabled(false); }}),
    caseName<RemoveCase>);

struct SelfDestroyCase {
    const char* name;
    bool moverDestroysItself;
    bool targetDestroysItself;
};

void PrintTo(const SelfDestroyCase& c, std::ostream* os) {
    *os << c.name;
}

class DestroyedInsideItsHandler : public Physics,
                                  public ::testing::WithParamInterface<SelfDestroyCase> {};

// A ball that destroys itself when it meets its segment must not rob the segment of the news:
// destruction waits for the end of the frame, so both sides still hear.
TEST_P(DestroyedInsideItsHandler, TheOtherSideStillHears) {
    Thing mover = spawn("mover", {-3, 0}, BodyType::Dynamic, true);
    Thing target = spawn("target", {0, 0}, BodyType::Kinematic, true);
    // The reaction keeps a reference to the Thing, so that Thing must outlive the stepping; mover
    // and target are locals of the test and do.
    const auto destroySelf = [](Thing& t) {
        t.log.reaction = [&t](Collider2D&) { t.object.destroy(); };
    };
    if (GetParam().moverDestroysItself)
        destroySelf(mover);
    if (GetParam().targetDestroysItself)
        destroySelf(target);
    mover.body->velocity({5, 0});

    const auto before = e.physics().stepCount();
    // Stops at the first frame that brings news and checks at once, so both sides must hear in the
    // same frame. The limit of 100 steps, 10 units at speed 5, ends the loop if no contact comes.
    while (journal.empty() && e.physics().stepCount() < before + 100)
        e.step();

    // The journal is shared by the things and stays readable after the objects that wrote to it
    // are destroyed.
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (Names{"mover<-target", "target<-mover"}));
}

// Together with the removal cases above, these show that a delivery depends on the state of the
// side being told: a receiver already destroyed is skipped, while a partner that destroyed itself
// is still reported.
INSTANTIATE_TEST_SUITE_P(Physics, DestroyedInsideItsHandler,
                         ::testing::Values(SelfDestroyCase{"Mover", true, false},
                                           SelfDestroyCase{"Target", false, true},
                                           SelfDestroyCase{"Both", true, true}),
                         caseName<SelfDestroyCase>);

// The ball lands on two segments in one step and goes at the first: both segments hear of it.
TEST_F(Physics, EveryPartnerOfTheStepHearsAnObjectThatDestroyedItself) {
    Thing ball = spawn("ball", {0, 3}, BodyType::Dynamic, true);
    spawn("left", {-0.4f, 0}, std::nullopt, true);
    spawn("right", {0.4f, 0}, std::nullopt, true);
    ball.log.reaction = [&ball](Collider2D&) { ball.object.destroy(); };
    // Lets the ball and both segments enter the world while the ball is still 3 units above them.
    frames(2);

    // At the origin the ball is 0.4 from either segment's centre, so both contacts begin in the
    // same step.
    ball.object.worldPosition({0, 0});
    nextStep();

    // The ball itself hears only the first: it is gone for the rest of the delivery.
    std::sort(journal.begin(), journal.end());
    // Asserted because the lines below index the journal. After sorting, the ball's entry comes
    // first, then left, then right; which segment the ball heard of is left open.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_TRUE(journal[0] == "ball<-left" || journal[0] == "ball<-right") << journal[0];
    EXPECT_EQ(journal[1], "left<-ball");
    EXPECT_EQ(journal[2], "right<-ball");
}

TEST_F(Physics, CollidersMadeInsideTriggerEnterJoinTheNextStep) {
    Thing mover = spawn("mover", {-3, 0}, BodyType::Dynamic, true);
    Thing gate = spawn("gate", {0, 0}, BodyType::Kinematic, true);
    mover.body->velocity({5, 0});
    TriggerLog* spawnedLog = nullptr;
    // The new trigger is placed right on the mover while the contacts of this step are still being
    // delivered. Its own contact with the mover therefore has to come from a later step.
    gate.log.reaction = [&](Collider2D& other) {
        Thing made = spawn("made", other.object().worldPosition(), std::nullopt, true);
        spawnedLog = &made.log;
    };

    frames(120);

    ASSERT_NE(spawnedLog, nullptr);
    EXPECT_EQ(spawnedLog->entered, Names{"mover"});
    // The order shows that the made collider was met after the gate, and the single entry for each
    // shows that adding it did not repeat the gate's enter.
    EXPECT_EQ(mover.log.entered, (Names{"gate", "made"}));
    EXPECT_EQ(gate.log.entered, Names{"mover"});
}

struct LeaveCase {
    const char* name;
    std::function<void(Thing& mover, Thing& target)> leave;
    std::function<void(Thing& mover, Thing& target)> back;  // none: gone for good
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class LeavingTheWorld : public Physics, public ::testing::WithParamInterface<LeaveCase> {};

// The mover is teleported onto the target in the same frame the collider leaves.
TEST_P(LeavingTheWorld, ReportsNothingUntilBack) {
    // Parent of the target, so that one case can switch the target off through its parent without
    // touching the target's own flag.
    Object& holder = e.create("holder");
    Thing mover = spawn("mover", {-3, 0}, BodyType::Dynamic, true);
    Thing target = spawn("target", {0, 0}, BodyType::Kinematic, true, &holder);
    frames(2);

    GetParam().leave(mover, target);
    // Still valid in the case that has just destroyed the mover, because destruction waits for the
    // end of the frame. The overlap is set up before another step can run, so a collider that
    // lingered would report it.
    mover.object.worldPosition({0, 0});
    frames(3);
    EXPECT_TRUE(journal.empty());

    // In these cases one of the things no longer exists, so nothing below may touch it.
    if (!GetParam().back)
        return;
    // The mover steps away first, so that the return happens with the pair apart and the enter
    // comes from the new overlap.
    mover.object.worldPosition({-3, 0});
    nextStep();
    GetParam().back(mover, target);
    mover.object.worldPosition({0, 0});
    nextStep();
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (Names{"mover<-target", "target<-mover"}));
}

// An empty back marks the destroyed cases. The others undo the same switch they threw: the object,
// its parent, the collider or the mover's body.
INSTANTIATE_TEST_SUITE_P(
    Physics, LeavingTheWorld,
    ::testing::Values(
        LeaveCase{"MoverDestroyed", [](Thing& mover, Thing&) { mover.object.destroy(); }, nullptr},
        LeaveCase{"TargetDestroyed", [](Thing&, Thing& target) { target.object.destroy(); },
                  nullptr},
        LeaveCase{"TargetDeactivated",
                  [](Thing&, Thing& target) { target.object.setActive(false); },
                  [](Thing&, Thing& target) { target.object.setActive(true); }},
        LeaveCase{"TargetParentDeactivated",
                  [](Thing&, Thing& target) { target.object.parent()->setActive(false); },
                  [](Thing&, Thing& target) { target.object.parent()->setActive(true); }},
        LeaveCase{"TargetColliderDisabled",
                  [](Thing&, Thing& target) { target.collider.enabled(false); },
                  [](Thing&, Thing& target) { target.collider.enabled(true); }},
        LeaveCase{"MoverBodyDisabled", [](Thing& mover, Thing&) { mover.body->enabled(false); },
                  [](Thing& mover, Thing&) { mover.body->enabled(true); }}),
    caseName<LeaveCase>);

}  // namespace
