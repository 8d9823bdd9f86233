// Collider materials and fixed rotation in a world of canvas pixels: bouncy notes keep their
// speed between walls and bounce however slowly they come, dull ones stop or rest where they
// land, friction changed on a live collider takes hold at once, and a fixed-rotation body stays
// upright when hit off its centre.

#include "engine/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/console.h"
#include "engine/engine.h"

#include "physics_test_kit.h"

namespace {

using namespace physics_test;
using engine::PhysicsWorldRoot;

constexpr float kPixelsPerMetre = 100.0f;
constexpr float kRadius = 20.0f;
constexpr int kStepsPerSecond = 50;

float length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

class Materials : public Physics {
  protected:
    explicit Materials(Vec2 gravity = {0.0f, 0.0f}) : root_(e.create("pixels")) {
        root_.add<PhysicsWorldRoot>(kPixelsPerMetre, gravity);
    }

    // A static box (its own static body) centred at the point.
    BoxCollider2D& wall(const std::string& name, Vec2 centre, Vec2 size) {
        Object& o = e.create(name, &root_);
        o.worldPosition(centre);
        return o.add<BoxCollider2D>(size);
    }

    struct Ball {
        Object& object;
        Rigidbody2D& body;
        CircleCollider2D& collider;
    };

    Ball ball(const std::string& name, Vec2 at, float gravityScale = 0.0f) {
        Object& o = e.create(name, &root_);
        o.worldPosition(at);
        auto& rb = o.add<Rigidbody2D>(BodyType::Dynamic);
        rb.gravityScale(gravityScale);
        auto& c = o.add<CircleCollider2D>(kRadius);
        return {o, rb, c};
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i)
            nextStep();
    }

    Object& root_;
};

class FallingMaterials : public Materials {
  protected:
    FallingMaterials() : Materials({0.0f, -980.0f}) {}
};

// --- bounciness --------------------------------------------------------------------------------

// A note of bounciness 1 and no friction inside four walls keeps its speed through every
// bounce and never leaves the box, step after step.
TEST_F(Materials, BouncyNoteKeepsItsSpeedBetweenWalls) {
    constexpr float kWidth = 400.0f;
    constexpr float kHeight = 300.0f;
    constexpr float kThickness = 40.0f;
    wall("left", {-kThickness / 2, kHeight / 2}, {kThickness, kHeight + 2 * kThickness});
    wall("right", {kWidth + kThickness / 2, kHeight / 2}, {kThickness, kHeight + 2 * kThickness});
    wall("bottom", {kWidth / 2, -kThickness / 2}, {kWidth, kThickness});
    wall("top", {kWidth / 2, kHeight + kThickness / 2}, {kWidth, kThickness});
    Ball note = ball("note", {kWidth / 2, kHeight / 2});
    note.collider.bounciness(1.0f);
    note.collider.friction(0.0f);
    const Vec2 start{300.0f, 200.0f};
    note.body.velocity(start);
    const float speed = length(start);

    int bounces = 0;
    Vec2 last = start;
    for (int i = 0; i < 3 * kStepsPerSecond; ++i) {
        nextStep();
        const Vec2 v = note.body.velocity();
        const Vec2 at = note.object.worldPosition();
        ASSERT_NEAR(length(v), speed, 0.01f * speed) << "step " << i;
        ASSERT_GT(at.x, kRadius - 1.0f) << "step " << i;
        ASSERT_LT(at.x, kWidth - kRadius + 1.0f) << "step " << i;
        ASSERT_GT(at.y, kRadius - 1.0f) << "step " << i;
        ASSERT_LT(at.y, kHeight - kRadius + 1.0f) << "step " << i;
        bounces += (v.x * last.x < 0.0f ? 1 : 0) + (v.y * last.y < 0.0f ? 1 : 0);
        last = v;
    }
    EXPECT_GE(bounces, 4);  // off each wall pair twice
}

struct SlowHitCase {
    std::string name;
    float noteBounciness;
    float wallBounciness;
    float velocityAfter;  // along x, the note having come at 80 px/s
};

void PrintTo(const SlowHitCase& c, std::ostream* os) {
    *os << c.name;
}

class SlowHit : public Materials, public ::testing::WithParamInterface<SlowHitCase> {};

// 80 px/s is 0.8 m/s, under Box2D's own restitution threshold: a bouncy side on either part of
// the pair bounces it anyway, and a pair with none stops at the wall.
TEST_P(SlowHit, NoteMeetingAWallAt80PixelsASecond) {
    const SlowHitCase& c = GetParam();
    BoxCollider2D& target = wall("wall", {300.0f, 0.0f}, {40.0f, 400.0f});
    target.bounciness(c.wallBounciness);
    Ball note = ball("note", {100.0f, 0.0f});
    note.collider.bounciness(c.noteBounciness);
    note.body.velocity({80.0f, 0.0f});

    steps(3 * kStepsPerSecond);  // it meets the wall after 2 s

    EXPECT_NEAR(note.body.velocity().x, c.velocityAfter, 0.02f * 80.0f);
    EXPECT_NEAR(note.body.velocity().y, 0.0f, 1e-3f);
    const float face = 280.0f - kRadius;
    if (c.velocityAfter < 0.0f)
        EXPECT_LT(note.object.worldPosition().x, face - 20.0f);
    else
        EXPECT_NEAR(note.object.worldPosition().x, face, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Physics, SlowHit,
                         ::testing::Values(SlowHitCase{"bouncy_note", 1.0f, 0.0f, -80.0f},
                                           SlowHitCase{"bouncy_wall", 0.0f, 1.0f, -80.0f},
                                           SlowHitCase{"half_bouncy_note", 0.5f, 0.0f, -40.0f},
                                           SlowHitCase{"neither_bouncy", 0.0f, 0.0f, 0.0f}),
                         caseName<SlowHitCase>);

// --- resting -----------------------------------------------------------------------------------

// A note of the default material falling at twice the world's gravity lands on a static
// platform and stays on it.
TEST_F(FallingMaterials, FallingNoteComesToRestOnAPlatform) {
    wall("platform", {0.0f, 0.0f}, {400.0f, 40.0f});
    Ball note = ball("note", {0.0f, 300.0f}, 2.0f);

    steps(2 * kStepsPerSecond);
    const Vec2 landed = note.object.worldPosition();
    steps(kStepsPerSecond);

    EXPECT_NEAR(landed.y, 20.0f + kRadius, 1.0f);
    EXPECT_NEAR(note.object.worldPosition().y, landed.y, 0.1f);
    EXPECT_NEAR(note.object.worldPosition().x, 0.0f, 1e-3f);
    EXPECT_LT(length(note.body.velocity()), 1.0f);
}

// --- friction ----------------------------------------------------------------------------------

struct FrictionCase {
    std::string name;
    bool changeTheFloor;  // else the sliding block
};

void PrintTo(const FrictionCase& c, std::ostream* os) {
    *os << c.name;
}

class FrictionInPlace : public FallingMaterials,
                        public ::testing::WithParamInterface<FrictionCase> {};

// A block slides freely on a floor while one side has no friction; giving that side friction
// while they touch slows the block at once: the contact they already have takes the new mix.
TEST_P(FrictionInPlace, FrictionGivenWhileSlidingStopsTheBlock) {
    BoxCollider2D& floor = wall("floor", {0.0f, 0.0f}, {4000.0f, 40.0f});
    Object& o = e.create("block", &root_);
    o.worldPosition({0.0f, 20.0f + 20.0f});
    auto& rb = o.add<Rigidbody2D>(BodyType::Dynamic);
    auto& block = o.add<BoxCollider2D>(Vec2{40.0f, 40.0f});
    Collider2D& changed = GetParam().changeTheFloor ? static_cast<Collider2D&>(floor) : block;
    changed.friction(0.0f);
    rb.velocity({200.0f, 0.0f});

    steps(kStepsPerSecond / 2);
    ASSERT_NEAR(rb.velocity().x, 200.0f, 1.0f);  // sliding on the floor without friction

    changed.friction(1.0f);
    steps(kStepsPerSecond / 2);

    EXPECT_EQ(changed.friction(), 1.0f);
    EXPECT_NEAR(rb.velocity().x, 0.0f, 1.0f);
    EXPECT_NEAR(o.worldRotation(), 0.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Physics, FrictionInPlace,
                         ::testing::Values(FrictionCase{"block", false},
                                           FrictionCase{"floor", true}),
                         caseName<FrictionCase>);

// --- fixed rotation ----------------------------------------------------------------------------

struct SpinCase {
    std::string name;
    bool fixedRotation;
    bool bodyMadeAnew;  // disabled and enabled again before the hit
};

void PrintTo(const SpinCase& c, std::ostream* os) {
    *os << c.name;
}

class OffCentreHit : public Materials, public ::testing::WithParamInterface<SpinCase> {};

// A ball striking a floating block above its middle turns it, unless the block's rotation is
// fixed; the setting outlives the block's Box2D body, and a spin asked for is ignored.
TEST_P(OffCentreHit, FixedRotationKeepsTheBlockUpright) {
    const SpinCase& c = GetParam();
    Object& o = e.create("block", &root_);
    auto& rb = o.add<Rigidbody2D>(BodyType::Dynamic);
    rb.gravityScale(0.0f);
    rb.fixedRotation(c.fixedRotation);
    o.add<BoxCollider2D>(Vec2{40.0f, 80.0f});
    Ball striker = ball("striker", {-200.0f, 30.0f});
    striker.collider.friction(0.0f);
    steps(2);
    if (c.bodyMadeAnew) {
        rb.enabled(false);
        rb.enabled(true);
        steps(2);
    }
    rb.angularVelocity(90.0f);
    striker.body.velocity({300.0f, 0.0f});

    steps(kStepsPerSecond);

    EXPECT_GT(rb.velocity().x, 10.0f);  // it was hit
    EXPECT_EQ(rb.fixedRotation(), c.fixedRotation);
    if (c.fixedRotation) {
        EXPECT_EQ(o.worldRotation(), 0.0f);
        EXPECT_EQ(rb.angularVelocity(), 0.0f);
    } else {
        EXPECT_GT(std::abs(o.worldRotation()), 5.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, OffCentreHit,
                         ::testing::Values(SpinCase{"free", false, false},
                                           SpinCase{"fixed", true, false},
                                           SpinCase{"fixed_body_made_anew", true, true}),
                         caseName<SpinCase>);

// --- refusal -----------------------------------------------------------------------------------

struct BadMaterialCase {
    std::string name;
    float value;
};

void PrintTo(const BadMaterialCase& c, std::ostream* os) {
    *os << c.name;
}

class BadMaterial : public Materials, public ::testing::WithParamInterface<BadMaterialCase> {};

// A friction or bounciness that is negative or not a number is refused with one error line
// each, on a live collider as before it has a fixture, and the collider keeps what it had.
TEST_P(BadMaterial, IsRefusedWithOneLineAndChangesNothing) {
    Ball note = ball("note", {0.0f, 0.0f});
    note.collider.friction(0.5f);
    note.collider.bounciness(0.25f);
    engine::ConsoleCapture console;

    note.collider.friction(GetParam().value);
    note.collider.bounciness(GetParam().value);
    nextStep();
    note.collider.friction(GetParam().value);
    note.collider.bounciness(GetParam().value);

    EXPECT_EQ(note.collider.friction(), 0.5f);
    EXPECT_EQ(note.collider.bounciness(), 0.25f);
    const auto errors = console.texts(engine::Channel::Error);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("friction"), std::string::npos);
    EXPECT_NE(errors[1].find("bounciness"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, BadMaterial,
    ::testing::Values(BadMaterialCase{"negative", -0.1f},
                      BadMaterialCase{"nan", std::numeric_limits<float>::quiet_NaN()},
                      BadMaterialCase{"infinite", std::numeric_limits<float>::infinity()}),
    caseName<BadMaterialCase>);

// A new collider has Box2D's own material, so colliders that never set one play as before.
TEST_F(Materials, DefaultsAreBox2DsOwn) {
    Ball note = ball("note", {0.0f, 0.0f});
    EXPECT_EQ(note.collider.friction(), 0.2f);
    EXPECT_EQ(note.collider.bounciness(), 0.0f);
    EXPECT_FALSE(note.body.fixedRotation());
}

}  // namespace
