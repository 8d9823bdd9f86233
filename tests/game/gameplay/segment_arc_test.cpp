// Ring segments that point their arcs at the ring's centre: which segment a falling ball meets
// on each lane, before and after the ring turns, the segment waiting at the centre, and the
// sweep each ring size gives.

#include "game/gameplay/segment_arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "game/gameplay/main_ring.h"

namespace {

using engine::ArcCollider2D;
using engine::Object;
using engine::SpriteRenderer;
using engine::Vec2;
using melorix::Main_Ring;
using melorix::SegmentArc;

constexpr float kRadius = 2.0f;
constexpr float kBall = 0.1f;

// Names of the objects whose colliders entered this object's.
struct Met : engine::Component {
    std::vector<std::string> names;
    void onTriggerEnter(engine::Collider2D& other) override {
        names.push_back(other.object().name());
    }
};

Vec2 onCircle(float degrees, float radius = kRadius) {
    const float a = engine::toRadians(degrees);
    return {radius * std::cos(a), radius * std::sin(a)};
}

// Degrees counter-clockwise from `from` to `to`, in [0, 360).
float degreesPast(float from, float to) {
    return std::fmod(std::fmod(to - from, 360.0f) + 360.0f, 360.0f);
}

class SegmentArcTest : public ::testing::Test {
  protected:
    SegmentArcTest() {
        // Neighbouring arcs meet end to end: segments never touch segments, as balls never
        // touch balls.
        e.physics().layersTouch(balls, balls, false);
        e.physics().layersTouch(segments, segments, false);
        ring.curent_ring = 3;
        ring.radius = kRadius;
    }

    // A segment as the ring's template makes it: a ring-segment sprite, an arc trigger on the
    // segments' layer carried by a dynamic body that does not fall, and SegmentArc.
    Object& segment(const std::string& name, Vec2 at) {
        Object& s = e.create(name, &parent);
        s.localPosition(at);
        s.add<Met>();
        s.add<SpriteRenderer>().shape = engine::SpriteShape::RingSegment;
        s.add<engine::Rigidbody2D>().gravityScale(0.0f);
        auto& arc = s.add<ArcCollider2D>();
        arc.isTrigger(true);
        arc.layer(segments);
        s.add<SegmentArc>();
        return s;
    }

    // Three segments at 90, 210 and 330 degrees and a fourth waiting at the centre.
    void buildThree() {
        for (const float degrees : {90.0f, 210.0f, 330.0f})
            segment("at" + std::to_string(static_cast<int>(degrees)), onCircle(degrees));
        centre = &segment("centre", {});
        e.step();
    }

    // A ball falling on the lane x from well above the ring to well below it; the segment it
    // met first, if any.
    std::optional<std::string> drop(float x) {
        Object& ball = e.create("ball");
        ball.worldPosition({x, 4.0f});
        ball.add<engine::Rigidbody2D>().gravityScale(0.0f);
        auto& collider = ball.add<engine::CircleCollider2D>(kBall);
        collider.isTrigger(true);
        collider.layer(balls);
        auto& met = ball.add<Met>();
        while (ball.worldPosition().y > -4.0f) {
            ball.localPosition(ball.localPosition() - Vec2{0.0f, 0.05f});
            e.step();
        }
        std::optional<std::string> first;
        if (!met.names.empty())
            first = met.names.front();
        ball.destroy();
        e.step();
        return first;
    }

    // The segment whose drawn arc, with its share of the gap on each side, holds the world
    // angle: what the player sees.
    std::optional<std::string> drawnAt(float worldDegrees) const {
        for (const auto& child : parent.children()) {
            const auto* sprite = child->get<SpriteRenderer>();
            const auto* arc = child->get<SegmentArc>();
            if (sprite == nullptr || !sprite->enabled())
                continue;
            const float start =
                sprite->startDegrees + child->worldRotation() - 0.5f * arc->gapDegrees;
            if (degreesPast(start, worldDegrees) <= sprite->sweepDegrees + arc->gapDegrees)
                return child->name();
        }
        return std::nullopt;
    }

    // Where a ball on lane x first reaches the band from above.
    static float upperCrossing(float x) {
        const float reach = kRadius + 0.5f * SegmentArc{}.width + kBall;
        return engine::toDegrees(std::atan2(std::sqrt(reach * reach - x * x), x));
    }

    engine::Engine e{7};
    int segments = e.physics().layer("segments");
    int balls = e.physics().layer("balls");
    Object& parent = e.create("ring");
    Main_Ring& ring = parent.add<Main_Ring>();
    Object* centre = nullptr;
};

TEST_F(SegmentArcTest, ArcsAreCentredOnTheRingAndShareItsCircle) {
    buildThree();
    for (const auto& child : parent.children()) {
        if (child.get() == centre)
            continue;
        SCOPED_TRACE(child->name());
        const auto& sprite = *child->get<SpriteRenderer>();
        const auto& arc = *child->get<ArcCollider2D>();
        const Vec2 drawnCentre = child->localToWorld().apply(sprite.arcCentre);
        EXPECT_NEAR(drawnCentre.x, 0.0f, 1e-5f);
        EXPECT_NEAR(drawnCentre.y, 0.0f, 1e-5f);
        EXPECT_EQ(arc.centre(), sprite.arcCentre);
        EXPECT_NEAR(arc.radius(), kRadius, 1e-5f);
        // The drawn band's middle lies on the circle.
        EXPECT_NEAR(0.5f * sprite.size.x * (1.0f - 0.5f * sprite.thickness), kRadius, 1e-5f);
        // The drawn arc and the collider both sit symmetric about the segment's angle.
        const float angle =
            engine::toDegrees(std::atan2(child->localPosition().y, child->localPosition().x));
        EXPECT_NEAR(degreesPast(sprite.startDegrees, angle), 0.5f * sprite.sweepDegrees, 1e-3f);
        EXPECT_NEAR(degreesPast(arc.startDegrees(), angle), 60.0f, 1e-3f);
        EXPECT_FLOAT_EQ(arc.sweepDegrees(), 120.0f);
        EXPECT_LT(sprite.sweepDegrees, 120.0f);  // a visible gap between neighbours
        EXPECT_GT(sprite.sweepDegrees, 110.0f);
    }
}

// Each lane meets the segment whose drawn arc holds its upper crossing; turning the ring's
// parent carries the arcs, and the lanes meet other segments, still as drawn. The segment waiting
// at the centre, which every lane through the middle passes, never meets a ball.
TEST_F(SegmentArcTest, LanesMeetTheSegmentsTheirArcsShow) {
    buildThree();
    const float side = kRadius * std::cos(engine::toRadians(30.0f));
    struct Case {
        float turn;
        float lane;
        const char* expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f, "at90"},        {0.0f, side, "at90"},          {0.0f, -side, "at90"},
        {0.0f, kRadius / 2, "at90"}, {90.0f, 0.0f, "at330"},        {90.0f, side, "at330"},
        {90.0f, -side, "at90"},      {45.0f, side, "at330"},        {45.0f, -side, "at90"},
        {-30.0f, -side, "at210"},    {-30.0f, kRadius / 2, "at90"}, {-30.0f, 0.0f, "at90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << ", lane " << c.lane);
        parent.localRotation(c.turn);
        EXPECT_EQ(drawnAt(upperCrossing(c.lane)), c.expected);
        EXPECT_EQ(drop(c.lane), c.expected);
    }
    EXPECT_TRUE(centre->get<Met>()->names.empty());
    EXPECT_FALSE(centre->get<SpriteRenderer>()->enabled());
    EXPECT_FALSE(centre->get<ArcCollider2D>()->enabled());
}

// Steps 4 and 5: the fourth segment moves from the centre onto the circle and the ring counts
// four; all four take quarter arcs and the newcomer meets its lane. Moved back, it goes off.
TEST_F(SegmentArcTest, SegmentWaitingAtTheCentreComesBackWhenLaidOut) {
    buildThree();
    ASSERT_FALSE(centre->get<SegmentArc>()->laidOut());

    ring.curent_ring = 4;
    const char* names[] = {"at90", "at210", "at330", "centre"};
    const float degrees[] = {0.0f, 90.0f, 180.0f, 270.0f};
    for (int i = 0; i < 4; ++i)
        parent.findChild(names[i])->localPosition(onCircle(degrees[i]));
    e.step();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const Object& s = *parent.findChild(name);
        EXPECT_TRUE(s.get<SpriteRenderer>()->enabled());
        EXPECT_TRUE(s.get<ArcCollider2D>()->enabled());
        EXPECT_FLOAT_EQ(s.get<ArcCollider2D>()->sweepDegrees(), 90.0f);
    }
    EXPECT_EQ(drop(0.0f), "at210");  // now at 90 degrees
    // The lane through the middle goes on to the newcomer at 270 degrees.
    EXPECT_EQ(centre->get<Met>()->names, std::vector<std::string>{"ball"});
    const float side = kRadius * std::cos(engine::toRadians(30.0f));
    EXPECT_EQ(drop(-side), "at330");  // now at 180 degrees

    ring.curent_ring = 3;
    centre->localPosition({0.0f, 0.0f});
    e.step();
    EXPECT_FALSE(centre->get<SpriteRenderer>()->enabled());
    EXPECT_FALSE(centre->get<ArcCollider2D>()->enabled());
}

// The ring's size alone (no segment moving) reshapes the arcs: the sprite takes the share in
// whole degrees less the gap, the collider the whole share.
TEST_F(SegmentArcTest, RingSizeSetsTheSweepInWholeDegrees) {
    buildThree();
    const Object& top = *parent.findChild("at90");
    const float gap = top.get<SegmentArc>()->gapDegrees;
    struct Case {
        int segments;
        float spriteShare;
    };
    for (const Case c : {Case{3, 120}, Case{4, 90}, Case{5, 72}, Case{6, 60}, Case{7, 51}}) {
        SCOPED_TRACE(c.segments);
        ring.curent_ring = c.segments;
        e.step();
        EXPECT_FLOAT_EQ(top.get<SpriteRenderer>()->sweepDegrees, c.spriteShare - gap);
        EXPECT_NEAR(top.get<ArcCollider2D>()->sweepDegrees(), 360.0f / c.segments, 1e-4f);
        EXPECT_NEAR(degreesPast(top.get<ArcCollider2D>()->startDegrees(), 90.0f),
                    180.0f / c.segments, 1e-3f);
    }
}

// Off the circle means off: a segment short of the radius, a ring that has no size yet, and a
// ring whose radius moved away from its segments.
TEST_F(SegmentArcTest, SegmentsOffTheCircleStayOff) {
    buildThree();
    Object& top = *parent.findChild("at90");
    const auto shown = [&] {
        e.step();
        return top.get<SpriteRenderer>()->enabled() && top.get<ArcCollider2D>()->enabled();
    };
    EXPECT_TRUE(shown());
    top.localPosition(onCircle(90.0f, kRadius * 0.99f));  // within the tolerance
    EXPECT_TRUE(shown());
    top.localPosition(onCircle(90.0f, kRadius * 0.5f));
    EXPECT_FALSE(shown());
    top.localPosition(onCircle(90.0f));
    EXPECT_TRUE(shown());
    ring.curent_ring = 0;
    EXPECT_FALSE(shown());
    ring.curent_ring = 3;
    ring.radius = 2.0f * kRadius;
    EXPECT_FALSE(shown());
    ring.radius = kRadius;
    EXPECT_TRUE(shown());
    EXPECT_EQ(drop(0.0f), "at90");
}

}  // namespace
