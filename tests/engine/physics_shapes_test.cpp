// Colliders that follow their objects: carried by a turning parent, grown by scale, and
// reshaped every frame while touching.

#include "engine/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>

#include "engine/engine.h"

#include "physics_test_kit.h"

namespace {

using namespace physics_test;

// Runs real frames on colliders whose shape in the world depends on more than their own position:
// a turning parent, a scale, a size, a radius, an offset or the world's units. A test spawns two
// objects, changes one through its setters, advances frames and then reads the names the trigger
// logs gathered. A change counts only once a fixed step has run after it, which is why setters and
// steps alternate. Whole lists of names are compared, so a lost contact and a repeated one both
// fail.
TEST_F(Physics, SegmentCarriedByATurningParentTouchesABall) {
    Object& ring = e.create("ring");
    Thing segment = spawn("segment", {2, 0}, BodyType::Dynamic, true, &ring, Shape::Box);
    Thing ball = spawn("ball", {0, 2}, std::nullopt, true);

    for (int i = 0; i < 36; ++i) {  // a half turn, passing the ball at a quarter
        // Five degrees at radius 2 move the segment about 0.17 units a frame, so it cannot jump
        // over the ball between two fixed steps.
        ring.localRotation(ring.localRotation() + 5.0f);
        e.step();
    }

    EXPECT_EQ(segment.log.entered, Names{"ball"});
    EXPECT_EQ(ball.log.entered, Names{"segment"});
    EXPECT_NEAR(segment.object.worldPosition().x, -2.0f, 1e-4f);  // still carried, not moved
}

TEST_F(Physics, ColliderGrowsWithItsObjectsScale) {
    for (Shape shape : {Shape::Circle, Shape::Box}) {
        SCOPED_TRACE(shape == Shape::Circle ? "circle" : "box");
        Thing mover = spawn("mover", {3, 0}, BodyType::Dynamic, true, nullptr, shape);
        Thing target = spawn("target", {0, 0}, std::nullopt, true);
        frames(5);
        // The reach is 0.5 + 0.5 against a distance of 3, so the pair starts clear.
        EXPECT_TRUE(mover.log.entered.empty());

        mover.object.localScale({6, 6});  // half extent 3: overlaps the target 3 away
        nextStep();
        EXPECT_EQ(mover.log.entered, Names{"target"});
        // Both rounds share one world, so the old pair has to be gone before the next shape spawns
        // under the same names.
        mover.object.destroy();
        target.object.destroy();
        nextStep();
    }
}

struct ReshapeCase {
    const char* name;
    std::optional<BodyType> segmentBody;  // none: a collider with a static body of its own
    Shape shape;
    std::function<void(Engine& e, Object& ring, Thing& segment, float wave)> change;
};

void PrintTo(const ReshapeCase& c, std::ostream* os) {
    *os << c.name;
}

class Reshaped : public Physics, public ::testing::WithParamInterface<ReshapeCase> {};

// The segment's shape changes every frame (a pulsing ring) while a ball keeps overlapping it.
TEST_P(Reshaped, PairThatKeepsTouchingReportsOneEnter) {
    const ReshapeCase& c = GetParam();
    Object& ring = e.create("ring");
    Thing segment = spawn("segment", {0, 0}, c.segmentBody, true, &ring, c.shape);
    // The segment shrinks to a half extent of 0.4 at the least, still reaching 0.4 + 0.5 = 0.9
    // towards a ball at most 0.5 away.
    Thing ball = spawn("ball", {0.3f, 0}, BodyType::Dynamic, true);

    for (int i = 0; i < 30; ++i) {
        c.change(e, ring, segment, 1.0f + 0.2f * std::sin(static_cast<float>(i)));
        e.step();
    }

    EXPECT_EQ(segment.log.entered, Names{"ball"});
    EXPECT_EQ(ball.log.entered, Names{"segment"});
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Reshaped,
    ::testing::Values(ReshapeCase{"ParentScalePulses", BodyType::Kinematic, Shape::Box,
                                  [](Engine&, Object& ring, Thing&, float w) {
                                      ring.localScale({w, w});
                                  }},
                      ReshapeCase{"OwnScalePulsesWithoutBody", std::nullopt, Shape::Circle,
                                  [](Engine&, Object&, Thing& s, float w) {
                                      s.object.localScale({w, 1});
                                  }},
                      ReshapeCase{"SizeChanges", BodyType::Dynamic, Shape::Box,
                                  [](Engine&, Object&, Thing& s, float w) {
                                      // A reference cast throws on a mismatch, so this row has to
                                      // keep Shape::Box.
                                      dynamic_cast<BoxCollider2D&>(s.collider).size({w, w});
                                  }},
                      ReshapeCase{"RadiusAndOffsetChange", std::nullopt, Shape::Circle,
                                  [](Engine&, Object&, Thing& s, float w) {
                                      dynamic_cast<CircleCollider2D&>(s.collider).radius(0.5f * w);
                                      s.collider.offset({w - 1.0f, 0});
                                  }},
                      ReshapeCase{"UnitsPerMetreChange", BodyType::Kinematic, Shape::Circle,
                                  [](Engine& e, Object&, Thing&, float w) {
                                      e.physics().unitsPerMetre(w);
                                  }}),
    caseName<ReshapeCase>);

TEST_F(Physics, ShrinkingApartAndGrowingBackReportsAFreshEnter) {
    Thing segment = spawn("segment", {0, 0}, std::nullopt, true, nullptr, Shape::Box);
    // At scale 1 the reach is 0.5 + 0.5 = 1, short of 1.5; at scale 3 it is 1.5 + 0.5 = 2, which
    // overlaps.
    Thing ball = spawn("ball", {1.5f, 0}, BodyType::Dynamic, true);
    segment.object.localScale({3, 1});
    nextStep();
    segment.object.localScale({1, 1});
    // This step has to see the pair apart, or the contact would never end and no second enter
    // could follow.
    nextStep();
    segment.object.localScale({3, 1});
    nextStep();

    EXPECT_EQ(ball.log.entered, (Names{"segment", "segment"}));
}

}  // namespace
