// Bodies that carry their descendants' colliders, and kinematic bodies that follow their object
// by velocity: the carried shapes lie where their objects are, turn with the body, and a body
// that follows by velocity reaches its object's pose in one step without moving the object.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/physics.h"

#include "physics_test_kit.h"

namespace {

using namespace physics_test;
using engine::ArcCollider2D;

constexpr float kBall = 0.1f;

class CompoundPhysics : public Physics {
  protected:
    // A small trigger ball swept down the lane x from y = 4 to y = -4; the height at which it
    // first met something, if it did.
    std::optional<float> drop(float x) {
        Object& ball = e.create("ball");
        ball.worldPosition({x, 4.0f});
        auto& log = ball.add<TriggerLog>();
        addBody(ball, BodyType::Dynamic);
        ball.add<CircleCollider2D>(kBall).isTrigger(true);
        std::optional<float> metAt;
        while (ball.worldPosition().y > -4.0f) {
            ball.localPosition(ball.localPosition() - Vec2{0.0f, 0.05f});
            e.step();
            if (!metAt && !log.entered.empty())
                metAt = ball.worldPosition().y;
        }
        ball.destroy();
        e.step();
        return metAt;
    }
};

struct CarryCase {
    const char* name;
    bool carries;                    // the parent's body carries its descendants' colliders
    Vec2 childPosition;              // the child's local position under the parent
    float childDegrees;              // the child's local rotation
    Vec2 childScale;                 // the child's local scale
    Vec2 parentScale;                // the parent's scale
    float parentDegrees;             // the parent's turn, made after the first steps
    float lane;                      // where the ball falls
    std::optional<float> meetsNear;  // the height where it meets the child's box, if it does
};

void PrintTo(const CarryCase& c, std::ostream* os) {
    *os << c.name;
}

class CarriedCollider : public CompoundPhysics, public ::testing::WithParamInterface<CarryCase> {};

// A unit box (a 0.4 x 2 bar, long along the child's y axis) on a child of a kinematic body; the
// ball meets it where the child sits, after the child's own turn and scale and the parent's scale
// and turn, whether the parent's body carries it or it has a body of its own.
TEST_P(CarriedCollider, TheChildsShapeLiesWhereItsObjectIs) {
    const CarryCase& c = GetParam();
    Object& parent = e.create("parent");
    parent.localScale(c.parentScale);
    auto& body = parent.add<Rigidbody2D>(BodyType::Kinematic);
    body.childColliders(c.carries);
    Object& child = e.create("child", &parent);
    child.localPosition(c.childPosition);
    child.localRotation(c.childDegrees);
    child.localScale(c.childScale);
    auto& log = child.add<TriggerLog>();
    auto& box = child.add<BoxCollider2D>(Vec2{0.4f, 2.0f});
    box.isTrigger(true);
    frames(3);
    EXPECT_EQ(box.attachedRigidbody(), c.carries ? &body : nullptr);
    parent.localRotation(c.parentDegrees);
    const std::optional<float> met = drop(c.lane);
    ASSERT_EQ(met.has_value(), c.meetsNear.has_value()) << (met ? *met : 0.0f);
    if (met) {
        EXPECT_NEAR(*met, *c.meetsNear, 0.12f);
        EXPECT_EQ(log.entered, Names{"ball"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, CarriedCollider,
    ::testing::Values(
        // The bar stands at x = 2, its top at y = 1 (plus the ball's radius).
        CarryCase{"CarriedWhereItSits", true, {2, 0}, 0, {1, 1}, {1, 1}, 0, 2.0f, 1.1f},
        CarryCase{"OwnBodyWhereItSits", false, {2, 0}, 0, {1, 1}, {1, 1}, 0, 2.0f, 1.1f},
        CarryCase{"CarriedMissesBesideIt", true, {2, 0}, 0, {1, 1}, {1, 1}, 0, 2.5f, std::nullopt},
        // Turned a quarter by the parent, the bar lies along x at y = 2, from x = -1 to 1.
        CarryCase{"CarriedTurnsWithTheBody", true, {2, 0}, 0, {1, 1}, {1, 1}, 90, 0.8f, 2.3f},
        CarryCase{
            "CarriedLeavesItsOldPlace", true, {2, 0}, 0, {1, 1}, {1, 1}, 90, 2.0f, std::nullopt},
        CarryCase{"OwnBodyTurnsWithTheParent", false, {2, 0}, 0, {1, 1}, {1, 1}, 90, 0.8f, 2.3f},
        // The child's own quarter turn lays the bar along x at y = 0, from x = 1 to 3.
        CarryCase{"ChildsOwnTurn", true, {2, 0}, 90, {1, 1}, {1, 1}, 0, 2.8f, 0.3f},
        CarryCase{"ChildsOwnTurnAndTheBodys", true, {2, 0}, 90, {1, 1}, {1, 1}, 90, 0.0f, 3.1f},
        // Scales: the child's stretches the bar about the child, the parent's about the parent.
        CarryCase{"ChildsScale", true, {2, 0}, 0, {1, 2}, {1, 1}, 0, 2.0f, 2.1f},
        CarryCase{"ParentsScale", true, {1, 0}, 0, {1, 1}, {2, 2}, 0, 2.0f, 2.1f},
        CarryCase{"ParentsScaleMissesTheUnscaledPlace",
                  true,
                  {1, 0},
                  0,
                  {1, 1},
                  {2, 2},
                  0,
                  1.0f,
                  std::nullopt}),
    caseName<CarryCase>);

// Moving a carried child within the body re-lays its shape; the body's turn alone re-lays
// nothing, and a body that stops carrying hands the collider a body of its own where it is.
TEST_F(CompoundPhysics, AMovedChildIsReLaidAndAReleasedOneKeepsItsPlace) {
    Object& parent = e.create("parent");
    auto& body = parent.add<Rigidbody2D>(BodyType::Kinematic);
    body.childColliders(true);
    Object& child = e.create("child", &parent);
    child.localPosition({2.0f, 0.0f});
    child.add<BoxCollider2D>(Vec2{0.4f, 2.0f}).isTrigger(true);
    frames(3);
    child.localPosition({-2.0f, 0.0f});
    EXPECT_FALSE(drop(2.0f).has_value());
    EXPECT_TRUE(drop(-2.0f).has_value());

    body.childColliders(false);
    EXPECT_TRUE(drop(-2.0f).has_value());
    EXPECT_EQ(child.get<BoxCollider2D>()->attachedRigidbody(), nullptr);
}

// The carrier is the nearest body above: a body between that does not carry stops the search,
// and a collider on an object with a body of its own stays on that body.
TEST_F(CompoundPhysics, TheNearestBodyAboveDecides) {
    Object& top = e.create("top");
    auto& carrier = top.add<Rigidbody2D>(BodyType::Kinematic);
    carrier.childColliders(true);
    Object& middle = e.create("middle", &top);
    Object& below = e.create("below", &middle);
    auto& throughPlain = below.add<CircleCollider2D>(0.5f);
    Object& other = e.create("other", &top);
    other.localPosition({3.0f, 0.0f});
    auto& own = other.add<Rigidbody2D>(BodyType::Kinematic);
    auto& onOwn = other.add<CircleCollider2D>(0.5f);
    frames(3);
    EXPECT_EQ(throughPlain.attachedRigidbody(), &carrier);
    EXPECT_EQ(onOwn.attachedRigidbody(), &own);

    middle.add<Rigidbody2D>(BodyType::Kinematic);  // carries nothing
    frames(3);
    EXPECT_EQ(throughPlain.attachedRigidbody(), nullptr);
    middle.get<Rigidbody2D>()->childColliders(true);
    frames(3);
    EXPECT_EQ(throughPlain.attachedRigidbody(), middle.get<Rigidbody2D>());
}

// An arc band on a child of a turning carrier: a ball meets it only where the turn put it.
TEST_F(CompoundPhysics, ACarriedArcTurnsWithItsBody) {
    Object& ring = e.create("ring");
    auto& body = ring.add<Rigidbody2D>(BodyType::Kinematic);
    body.childColliders(true);
    body.followByVelocity(true);
    Object& segment = e.create("segment", &ring);
    segment.localPosition({0.0f, 2.0f});
    auto& band = segment.add<ArcCollider2D>(2.0f, 0.4f, 60.0f, 60.0f);
    band.centre({0.0f, -2.0f});
    band.isTrigger(true);
    frames(3);
    EXPECT_TRUE(drop(0.0f).has_value());
    for (int i = 1; i <= 9; ++i) {  // a quarter turn, 10 degrees a frame
        ring.localRotation(10.0f * static_cast<float>(i));
        e.step();
    }
    frames(3);
    EXPECT_FALSE(drop(0.0f).has_value());
    EXPECT_TRUE(drop(-2.0f).has_value());
}

struct ScaleCase {
    const char* name;
    Vec2 ringScale;     // the carrier's scale at the end
    Vec2 segmentScale;  // the segment's own scale at the end
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class CarriedArcScaled : public CompoundPhysics, public ::testing::WithParamInterface<ScaleCase> {
  protected:
    // A ring body carrying one segment at (0, 2) whose band covers 45 to 135 degrees of the
    // ring, the ring at x.
    Object& ringWithSegment(float x, Vec2 ringScale, Vec2 segmentScale) {
        Object& ring = e.create("ring");
        ring.localPosition({x, 0.0f});
        ring.localScale(ringScale);
        ring.add<Rigidbody2D>(BodyType::Kinematic).childColliders(true);
        Object& segment = e.create("segment", &ring);
        segment.localPosition({0.0f, 2.0f});
        segment.localScale(segmentScale);
        auto& band = segment.add<ArcCollider2D>(2.0f, 0.4f, 45.0f, 90.0f);
        band.centre({0.0f, -2.0f});
        band.isTrigger(true);
        return ring;
    }
};

// A band scaled frame by frame (its pieces re-placed each time) lies where a band made at the
// final scale lies: balls on three lanes meet both at the same heights.
TEST_P(CarriedArcScaled, ABandScaledStepByStepLiesWhereOneMadeAtThatScaleLies) {
    const ScaleCase& c = GetParam();
    constexpr float kApart = 20.0f;
    Object& grown = ringWithSegment(0.0f, {1, 1}, {1, 1});
    ringWithSegment(kApart, c.ringScale, c.segmentScale);
    frames(2);
    Object& segment = grown.child(0);
    for (int i = 1; i <= 20; ++i) {
        const float t = static_cast<float>(i) / 20.0f;
        grown.localScale(Vec2{1, 1} + (c.ringScale - Vec2{1, 1}) * t);
        segment.localScale(Vec2{1, 1} + (c.segmentScale - Vec2{1, 1}) * t);
        e.step();
    }
    for (const float lane : {-0.9f, 0.0f, 0.6f}) {
        SCOPED_TRACE(lane);
        const std::optional<float> here = drop(lane);
        const std::optional<float> there = drop(kApart + lane);
        ASSERT_EQ(here.has_value(), there.has_value());
        if (here) {
            EXPECT_NEAR(*here, *there, 1e-3f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, CarriedArcScaled,
                         ::testing::Values(ScaleCase{"RingShrinks", {0.8f, 0.8f}, {1, 1}},
                                           ScaleCase{"RingGrows", {1.3f, 1.3f}, {1, 1}},
                                           ScaleCase{"SegmentShrinks", {1, 1}, {0.5f, 0.5f}},
                                           ScaleCase{"Stretched", {1.2f, 0.9f}, {1, 1.1f}},
                                           ScaleCase{"Mirrored", {-1.0f, 1.0f}, {1, 1}}),
                         caseName<ScaleCase>);

struct FollowCase {
    const char* name;
    Vec2 move;      // the object's move, made at once before one step
    float degrees;  // its turn
    bool swept;     // reached by velocity in that step (else placed at once)
};

void PrintTo(const FollowCase& c, std::ostream* os) {
    *os << c.name;
}

class FollowByVelocity : public Physics, public ::testing::WithParamInterface<FollowCase> {};

// After one step the body is at the object's pose (read back as the body's own velocity over the
// step), the object keeps exactly the pose game code gave it, and in the next still step the
// body rests.
TEST_P(FollowByVelocity, TheBodyReachesItsObjectInOneStepAndThenRests) {
    const FollowCase& c = GetParam();
    Object& o = e.create("follower");
    auto& body = o.add<Rigidbody2D>(BodyType::Kinematic);
    body.followByVelocity(true);
    o.add<CircleCollider2D>(0.5f).isTrigger(true);
    nextStep();
    o.localPosition(c.move);
    o.localRotation(c.degrees);
    nextStep();
    const float perSecond = 1.0f / static_cast<float>(engine::Time::kFixedStepSeconds);
    if (c.swept) {
        EXPECT_NEAR(body.velocity().x, c.move.x * perSecond, 1e-3f);
        EXPECT_NEAR(body.velocity().y, c.move.y * perSecond, 1e-3f);
        EXPECT_NEAR(body.angularVelocity(), c.degrees * perSecond, 1e-2f);
    } else {
        EXPECT_EQ(body.velocity().x, 0.0f);
        EXPECT_EQ(body.angularVelocity(), 0.0f);
    }
    EXPECT_EQ(o.localPosition().x, c.move.x);
    EXPECT_EQ(o.localPosition().y, c.move.y);
    EXPECT_EQ(o.localRotation(), c.degrees);
    nextStep();
    EXPECT_EQ(body.velocity().x, 0.0f);
    EXPECT_EQ(body.angularVelocity(), 0.0f);
    EXPECT_EQ(o.localPosition().x, c.move.x);
    EXPECT_EQ(o.localRotation(), c.degrees);
}

INSTANTIATE_TEST_SUITE_P(Physics, FollowByVelocity,
                         ::testing::Values(FollowCase{"Turn", {0, 0}, 30, true},
                                           FollowCase{"Move", {0.5f, -0.25f}, 0, true},
                                           FollowCase{"MoveAndTurn", {0.3f, 0.3f}, -20, true},
                                           FollowCase{"TurnTooFarIsMadeAtOnce", {0, 0}, 120, false},
                                           FollowCase{"MoveTooFarIsMadeAtOnce", {5, 0}, 0, false}),
                         caseName<FollowCase>);

// The ball rests on the lane x = 2 where a bar swings into it: a body that follows by velocity
// meets it one step after its object got there, one that is placed meets it at once, and one
// asleep at rest still meets a ball that moves into it.
class FollowContact : public Physics, public ::testing::WithParamInterface<bool> {};

TEST_P(FollowContact, AFollowingBodyMeetsWhatItSweepsIntoOneStepBehind) {
    const bool byVelocity = GetParam();
    {
        Engine& fresh = e;
        Object& bar = fresh.create("bar");
        auto& body = bar.add<Rigidbody2D>(BodyType::Kinematic);
        body.followByVelocity(byVelocity);
        bar.add<BoxCollider2D>(Vec2{0.4f, 0.4f}).isTrigger(true);
        Object& ball = fresh.create("ball");
        ball.worldPosition({0.0f, 2.0f});
        auto& log = ball.add<TriggerLog>();
        ball.add<Rigidbody2D>(BodyType::Dynamic).gravityScale(0.0f);
        ball.add<CircleCollider2D>(kBall).isTrigger(true);
        const auto step = [&] {
            const auto before = fresh.physics().stepCount();
            while (fresh.physics().stepCount() == before)
                fresh.step();
        };
        for (int i = 0; i < 30; ++i)
            step();  // long enough at rest to sleep
        bar.localPosition({0.0f, 0.5f});
        step();
        EXPECT_TRUE(log.entered.empty());
        bar.localPosition({0.0f, 1.0f});
        step();
        EXPECT_TRUE(log.entered.empty());
        bar.localPosition({0.0f, 1.8f});
        step();
        EXPECT_EQ(log.entered.size(), byVelocity ? 0u : 1u);
        step();
        EXPECT_EQ(log.entered.size(), 1u);

        for (int i = 0; i < 30; ++i)
            step();
        ball.worldPosition({0.0f, -3.0f});
        step();
        ball.worldPosition({0.0f, 1.8f});
        step();
        EXPECT_EQ(log.entered.size(), 2u) << "a resting body still meets what moves into it";
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, FollowContact, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "ByVelocity" : "Placed");
                         });

}  // namespace
