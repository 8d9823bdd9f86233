// Bodies in time and space: fixed steps of scaled time, motion under velocity and gravity,
// and game units per metre.

#include "engine/physics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

#include "engine/console.h"
#include "engine/engine.h"

#include "physics_test_kit.h"

namespace {

using namespace physics_test;

// --- time --------------------------------------------------------------------------------------

struct ScaleCase {
    float timeScale;
    int frames;
    std::int64_t steps;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << "time scale " << c.timeScale << " for " << c.frames << " frames";
}

class TimeScaled : public Physics, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScaled, StepsFixedSlicesOfScaledTimeAtMostEightAFrame) {
    Thing mover = spawn("mover", {0, 0}, BodyType::Dynamic, false);
    mover.body->velocity({1, 0});
    e.timeScale(GetParam().timeScale);

    frames(GetParam().frames);

    EXPECT_EQ(e.physics().stepCount(), GetParam().steps);
    EXPECT_NEAR(mover.object.worldPosition().x, 0.02f * static_cast<float>(GetParam().steps),
                1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Physics, TimeScaled,
                         ::testing::Values(ScaleCase{0.0f, 60, 0}, ScaleCase{1.0f, 60, 50},
                                           ScaleCase{0.5f, 60, 25}, ScaleCase{100.0f, 10, 80}));

// A world with no body skips Box2D's step but keeps time exactly as one that has bodies.
TEST_F(Physics, EmptyWorldCountsStepsWithoutRunningBox2D) {
    frames(60);
    EXPECT_EQ(e.physics().stepCount(), 50);
    EXPECT_EQ(e.physics().solvedStepCount(), 0);

    Thing mover = spawn("mover", {0, 0}, BodyType::Dynamic, false);
    mover.body->velocity({1, 0});
    frames(60);
    EXPECT_EQ(e.physics().stepCount(), 100);
    EXPECT_EQ(e.physics().solvedStepCount(), 50);
    EXPECT_NEAR(mover.object.worldPosition().x, 1.0f, 1e-4f);

    mover.object.destroy();  // gone at the end of the next frame, which holds no step
    frames(60);
    EXPECT_EQ(e.physics().stepCount(), 150);
    EXPECT_EQ(e.physics().solvedStepCount(), 50);
}

TEST_F(Physics, PausedWorldFindsNoContactUntilTimeRuns) {
    Thing mover = spawn("mover", {-3, 0}, BodyType::Dynamic, true);
    Thing target = spawn("target", {0, 0}, BodyType::Kinematic, true);
    frames(2);
    e.timeScale(0);
    mover.object.worldPosition({0, 0});
    frames(30);
    EXPECT_TRUE(mover.log.entered.empty());

    e.timeScale(1);
    frames(2);
    EXPECT_EQ(mover.log.entered, Names{"target"});
    EXPECT_EQ(target.log.entered, Names{"mover"});
}

// --- motion ------------------------------------------------------------------------------------

struct MotionCase {
    const char* name;
    BodyType type;
    float gravityScale;
    Vec2 worldGravity;
    Vec2 velocity;
    Vec2 moved;  // after one second (50 steps)
};

void PrintTo(const MotionCase& c, std::ostream* os) {
    *os << c.name;
}

class Motion : public Physics, public ::testing::WithParamInterface<MotionCase> {};

// The body sits under a turned, moved parent: the object must move by world displacement.
TEST_P(Motion, BodyMovesItsObject) {
    const MotionCase& c = GetParam();
    Object& holder = e.create("holder");
    holder.localPosition({10, 5});
    holder.localRotation(90);
    Thing mover = spawn("mover", {10, 5}, c.type, false, &holder);
    mover.body->gravityScale(c.gravityScale);
    mover.body->velocity(c.velocity);
    e.physics().gravity(c.worldGravity);

    frames(60);

    const Vec2 p = mover.object.worldPosition() - Vec2{10, 5};
    EXPECT_NEAR(p.x, c.moved.x, 1e-3f);
    EXPECT_NEAR(p.y, c.moved.y, 1e-3f);
}

// Box2D integrates velocity first: 50 steps under g cover g * 0.02² * (1 + … + 50).
constexpr float kFallFactor = 0.02f * 0.02f * 1275.0f;

INSTANTIATE_TEST_SUITE_P(
    Physics, Motion,
    ::testing::Values(
        MotionCase{"DynamicByVelocity", BodyType::Dynamic, 0, {0, -9.81f}, {2, 1}, {2, 1}},
        MotionCase{
            "DynamicByGravity", BodyType::Dynamic, 1, {0, -9.81f}, {}, {0, -9.81f * kFallFactor}},
        MotionCase{
            "DynamicBySideGravityScaled", BodyType::Dynamic, 2, {3, 0}, {}, {6 * kFallFactor, 0}},
        MotionCase{"KinematicIgnoresGravity", BodyType::Kinematic, 1, {0, -9.81f}, {1, 0}, {1, 0}},
        MotionCase{"StaticStays", BodyType::Static, 1, {0, -9.81f}, {1, 1}, {0, 0}}),
    caseName<MotionCase>);

// --- world units -------------------------------------------------------------------------------

struct UnitsCase {
    const char* name;
    float unitsPerMetre;
    bool scaleSetLate;  // set after the body exists and has moved a step
    float gravityScale;
    Vec2 worldGravity;  // game units per second²
    Vec2 velocity;      // game units per second
    Vec2 moved;         // after one second (50 steps)
};

void PrintTo(const UnitsCase& c, std::ostream* os) {
    *os << c.name;
}

class WorldUnits : public Physics, public ::testing::WithParamInterface<UnitsCase> {};

// Box2D moves a body at most 2 of its units a step; canvas pixels need a scale to stay under it.
TEST_P(WorldUnits, BodiesMoveInGameUnits) {
    const UnitsCase& c = GetParam();
    if (!c.scaleSetLate)
        e.physics().unitsPerMetre(c.unitsPerMetre);
    Thing mover = spawn("mover", {300, 200}, BodyType::Dynamic, true);
    mover.body->gravityScale(c.gravityScale);
    mover.body->velocity(c.velocity);
    e.physics().gravity(c.worldGravity);
    if (c.scaleSetLate) {
        nextStep();
        e.physics().unitsPerMetre(c.unitsPerMetre);
        mover.object.worldPosition({300, 200});
    }
    const auto steps = e.physics().stepCount();
    while (e.physics().stepCount() < steps + 50)
        e.step();

    const Vec2 p = mover.object.worldPosition() - Vec2{300, 200};
    EXPECT_NEAR(p.x, c.moved.x, 0.01f);
    EXPECT_NEAR(p.y, c.moved.y, 0.01f);
    EXPECT_NEAR(mover.body->velocity().x, c.velocity.x + c.gravityScale * c.worldGravity.x, 0.01f);
    EXPECT_EQ(e.physics().gravity(), c.worldGravity);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, WorldUnits,
    ::testing::Values(
        UnitsCase{"OneUnitAMetre", 1, false, 0, {}, {1.5f, -1}, {1.5f, -1}},
        UnitsCase{"CanvasPixelsAtSpeed", 100, false, 0, {}, {400, -600}, {400, -600}},
        UnitsCase{
            "CanvasPixelsUnderGravity", 100, false, 1, {-500, 0}, {}, {-500 * kFallFactor, 0}},
        UnitsCase{"ScaleSetWhileMoving", 100, true, 0, {}, {50, 0}, {50, 0}}),
    caseName<UnitsCase>);

TEST_F(Physics, CanvasSizedCollidersTouchAtTheirOwnSize) {
    e.physics().unitsPerMetre(100);
    Thing mover = spawn("mover", {-400, 0}, BodyType::Dynamic, true);
    Thing near = spawn("near", {0, 99}, BodyType::Kinematic, true);  // radii 50 + 50 reach it
    Thing far = spawn("far", {0, -101}, BodyType::Kinematic, true);  // just out of reach
    for (Thing* t : {&mover, &near, &far})
        t->object.localScale({100, 100});
    mover.body->velocity({800, 0});

    frames(60);

    EXPECT_EQ(mover.log.entered, Names{"near"});
    EXPECT_EQ(near.log.entered, Names{"mover"});
    EXPECT_TRUE(far.log.entered.empty());
    EXPECT_NEAR(mover.object.worldPosition().x, 400.0f, 0.05f);  // 50 steps of 16 units
}

TEST_F(Physics, UnitsPerMetreRefusesWhatIsNotAPositiveNumber) {
    e.physics().unitsPerMetre(100);
    engine::ConsoleCapture console;
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        e.physics().unitsPerMetre(bad);
    }
    EXPECT_EQ(e.physics().unitsPerMetre(), 100.0f);
    EXPECT_EQ(console.texts(engine::Channel::Error).size(), 4u);
}

}  // namespace

// The probe brackets the solving part of every step, with or without bodies, and is closed
// before the trigger-enter callbacks run, so a benchmark timing it leaves the game's code out.
TEST_F(Physics, SolveProbeBracketsEachStepButNotItsCallbacks) {
    std::vector<std::string> calls;
    e.physics().solveProbe([&](bool begin) { calls.push_back(begin ? "begin" : "end"); });
    frames(3);  // 0.05 s: two steps of an empty world
    EXPECT_EQ(calls, (Names{"begin", "end", "begin", "end"}));

    calls.clear();
    Thing sensor = spawn("sensor", {0, 0}, BodyType::Dynamic, true);
    spawn("wall", {0.5f, 0}, std::nullopt, false);
    sensor.log.reaction = [&](Collider2D&) { calls.push_back("enter"); };
    nextStep();
    EXPECT_EQ(calls, (Names{"begin", "end", "enter"}));

    e.physics().solveProbe({});
    calls.clear();
    nextStep();
    EXPECT_TRUE(calls.empty());
}
