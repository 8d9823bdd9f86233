// Arc colliders: a band of a circle that balls meet only where the band is, carried by a turning
// parent, entered once however many of its pieces a ball crosses, and resized in place.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/physics.h"

#include "physics_test_kit.h"

namespace {

using namespace physics_test;
using engine::ArcCollider2D;

constexpr float kRadius = 2.0f;
constexpr float kBand = 0.4f;
constexpr float kBall = 0.1f;

struct Arc {
    Object& object;
    TriggerLog& log;
    ArcCollider2D& collider;
};

class ArcPhysics : public Physics {
  protected:
    // A trigger arc about its object's origin, carried by a dynamic body (gravity off) like a
    // ring's segment, or by a static body of its own.
    Arc arc(const std::string& name, float startDegrees, float sweepDegrees,
            Object* parent = nullptr, bool withBody = true) {
        Object& o = e.create(name, parent);
        auto& log = o.add<TriggerLog>();
        log.journal = &journal;
        if (withBody)
            addBody(o, BodyType::Dynamic);
        auto& c = o.add<ArcCollider2D>(kRadius, kBand, startDegrees, sweepDegrees);
        c.isTrigger(true);
        return {o, log, c};
    }

    // A small trigger ball dropped from above on the lane x until it is well below the ring;
    // returns the height at which it first met something, if it did.
    std::optional<float> drop(float x, const std::string& name = "ball") {
        Object& ball = e.create(name);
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

// The arc runs from 30 to 150 degrees about the origin: lanes that cross the band meet it, lanes
// that only pass the rest of the circle or lie outside it never do.
TEST_F(ArcPhysics, FallingBallMeetsTheArcOnlyWhereTheBandIs) {
    Arc top = arc("arc", 30.0f, 120.0f);
    struct Case {
        float x;
        bool meets;
    };
    for (const Case c : {Case{0.0f, true}, Case{1.0f, true}, Case{-1.5f, true}, Case{2.1f, false},
                         Case{-2.1f, false}, Case{3.0f, false}}) {
        SCOPED_TRACE(c.x);
        const auto metAt = drop(c.x);
        EXPECT_EQ(metAt.has_value(), c.meets);
        if (metAt) {
            // On the upper crossing, at the band's outer edge (what its pieces round off aside).
            const float outer = kRadius + 0.5f * kBand + kBall;
            EXPECT_NEAR(*metAt, std::sqrt(outer * outer - c.x * c.x), 0.15f);
        }
    }
    EXPECT_EQ(top.log.entered, (Names{"ball", "ball", "ball"}));
}

// A ring of one arc with a gap at the top: the ball falls through the gap and meets the band at
// the bottom, once, though it crosses several of the band's pieces there.
TEST_F(ArcPhysics, BallPassesTheGapAndEntersTheBandOnce) {
    Arc ring = arc("ring", 100.0f, 340.0f);  // the gap runs from 80 to 100 degrees
    const auto metAt = drop(0.0f);
    ASSERT_TRUE(metAt.has_value());
    EXPECT_LT(*metAt, 0.0f);
    EXPECT_EQ(ring.log.entered, Names{"ball"});
}

TEST_F(ArcPhysics, TwoArcsLeaveTheGapBetweenThemOpen) {
    arc("right", 30.0f, 55.0f);
    arc("left", 95.0f, 55.0f);
    EXPECT_FALSE(drop(0.0f).has_value());
    EXPECT_EQ(journal, Names{});
}

// A ball carried along the band crosses every piece of it and reports one enter; it reports a
// fresh one only after leaving the band and coming back.
TEST_F(ArcPhysics, BallMovingAlongTheBandEntersOnce) {
    Arc band = arc("band", 0.0f, 180.0f);
    Object& ball = e.create("ball");
    addBody(ball, BodyType::Dynamic);
    ball.add<CircleCollider2D>(kBall).isTrigger(true);
    for (int degrees = 5; degrees <= 175; degrees += 2) {
        const float a = engine::toRadians(static_cast<float>(degrees));
        ball.worldPosition({kRadius * std::cos(a), kRadius * std::sin(a)});
        e.step();
    }
    EXPECT_EQ(band.log.entered, Names{"ball"});

    ball.worldPosition({0.0f, 0.0f});
    frames(3);
    ball.worldPosition({0.0f, kRadius});
    frames(3);
    EXPECT_EQ(band.log.entered, (Names{"ball", "ball"}));
}

struct TurnCase {
    const char* name;
    float parentDegrees;
    bool withBody;
    float lane;
    bool meets;
};

void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.name;
}

class ArcTurned : public ArcPhysics, public ::testing::WithParamInterface<TurnCase> {};

// The arc covers 60 to 120 degrees of its object; the parent's turn carries it round.
TEST_P(ArcTurned, ParentsTurnTurnsTheBand) {
    const TurnCase& c = GetParam();
    Object& parent = e.create("parent");
    Arc top = arc("arc", 60.0f, 60.0f, &parent, c.withBody);
    frames(2);
    parent.localRotation(c.parentDegrees);
    EXPECT_EQ(drop(c.lane).has_value(), c.meets);
    EXPECT_EQ(top.log.entered.size(), c.meets ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ArcTurned,
    ::testing::Values(TurnCase{"UnturnedMeetsTheTopLane", 0.0f, true, 0.0f, true},
                      TurnCase{"UnturnedMissesTheLeftLane", 0.0f, true, -kRadius, false},
                      TurnCase{"QuarterTurnLeavesTheTopLane", 90.0f, true, 0.0f, false},
                      TurnCase{"QuarterTurnMeetsTheLeftLane", 90.0f, true, -kRadius, true},
                      TurnCase{"HalfTurnMeetsTheTopLaneBelow", 180.0f, true, 0.0f, true},
                      TurnCase{"StaticArcTurnedAQuarter", 90.0f, false, -kRadius, true},
                      TurnCase{"StaticArcLeavesTheTopLane", 90.0f, false, 0.0f, false}),
    caseName<TurnCase>);

struct ReshapeArcCase {
    const char* name;
    std::function<void(ArcCollider2D& arc, Object& object, float wave)> change;
};

void PrintTo(const ReshapeArcCase& c, std::ostream* os) {
    *os << c.name;
}

class ArcReshaped : public ArcPhysics, public ::testing::WithParamInterface<ReshapeArcCase> {};

// A ball sits on the band at 90 degrees while the band changes every frame around it.
TEST_P(ArcReshaped, PairThatKeepsTouchingReportsOneEnter) {
    Arc band = arc("band", 45.0f, 90.0f);
    Object& ball = e.create("ball");
    ball.worldPosition({0.0f, kRadius});
    addBody(ball, BodyType::Dynamic);
    ball.add<CircleCollider2D>(kBall).isTrigger(true);
    for (int i = 0; i < 30; ++i) {
        GetParam().change(band.collider, band.object, std::sin(static_cast<float>(i)));
        e.step();
    }
    EXPECT_EQ(band.log.entered, Names{"ball"});
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ArcReshaped,
    ::testing::Values(
        ReshapeArcCase{"Radius", [](ArcCollider2D& arc, Object&,
                                    float wave) { arc.radius(kRadius + 0.1f * wave); }},
        ReshapeArcCase{"SweepAddingAndDroppingPieces",
                       [](ArcCollider2D& arc, Object&, float wave) {
                           arc.startDegrees(60.0f - 25.0f * wave);
                           arc.sweepDegrees(60.0f + 50.0f * wave);
                       }},
        ReshapeArcCase{"CentreAndThickness",
                       [](ArcCollider2D& arc, Object&, float wave) {
                           arc.centre({0.05f * wave, 0.0f});
                           arc.thickness(kBand + 0.1f * wave);
                       }},
        ReshapeArcCase{"ObjectScale",
                       [](ArcCollider2D&, Object& object, float wave) {
                           object.localScale({1.0f + 0.02f * wave, 1.0f + 0.02f * wave});
                       }}),
    caseName<ReshapeArcCase>);

TEST_F(ArcPhysics, BandFollowsItsObjectsScaleAndMovedCentre) {
    Arc band = arc("band", 60.0f, 60.0f);
    band.collider.radius(kRadius / 2.0f);
    band.collider.thickness(kBand / 2.0f);
    band.object.localScale({2.0f, 2.0f});
    EXPECT_TRUE(drop(0.0f).has_value());  // the scaled band lies where the one of kRadius would
    EXPECT_FALSE(drop(-kRadius).has_value());

    band.object.localScale({1.0f, 1.0f});
    band.collider.radius(kRadius);
    band.collider.thickness(kBand);
    band.collider.centre({-kRadius, -kRadius});  // the band's top now crosses the lane x = -2
    EXPECT_FALSE(drop(0.0f).has_value());
    EXPECT_TRUE(drop(-kRadius).has_value());
}

// Bands too small for Box2D keep a speck of its minimum size where they are, never a shape
// elsewhere: a ball just beside the speck meets nothing.
TEST_F(ArcPhysics, DegenerateBandsBecomeASpeckWhereTheyAre) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float radius;
        float thickness;
        float sweep;
        Vec2 scale;
    };
    for (const Case c : {Case{"no sweep", kRadius, kBand, 0.0f, {1, 1}},
                         Case{"no thickness", kRadius, 0.0f, 20.0f, {1, 1}},
                         Case{"not a number", kRadius, nan, nan, {1, 1}},
                         Case{"scaled to nothing", kRadius, kBand, 90.0f, {0, 0}}}) {
        SCOPED_TRACE(c.name);
        Arc speck = arc("speck", 80.0f, c.sweep);
        speck.collider.radius(c.radius);
        speck.collider.thickness(c.thickness);
        speck.object.localScale(c.scale);
        Object& ball = e.create("beside");
        ball.worldPosition({0.8f, c.scale.x == 0.0f ? 0.8f : kRadius});
        addBody(ball, BodyType::Dynamic);
        ball.add<CircleCollider2D>(kBall).isTrigger(true);
        frames(5);
        EXPECT_TRUE(speck.log.entered.empty());
        speck.object.destroy();
        ball.destroy();
        frames(2);
    }
}

}  // namespace
