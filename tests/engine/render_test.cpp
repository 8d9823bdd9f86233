// World renderables that keep state of their own (trails, gradients) and their world bounds.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/engine.h"
#include "engine/render.h"

namespace {

using engine::Bounds;
using engine::Color;
using engine::SpriteShape;
using engine::Vec2;

void expectBounds(const Bounds& got, Vec2 min, Vec2 max) {
    EXPECT_NEAR(got.min.x, min.x, 1e-4f);
    EXPECT_NEAR(got.min.y, min.y, 1e-4f);
    EXPECT_NEAR(got.max.x, max.x, 1e-4f);
    EXPECT_NEAR(got.max.y, max.y, 1e-4f);
}

TEST(Gradient, InterpolatesBetweenKeysAndHoldsBeyondTheEnds) {
    engine::Gradient g;
    g.colorKeys = {{{1, 0, 0, 1}, 0.0f}, {{0, 0, 0, 1}, 1.0f}};
    g.alphaKeys = {{0.8f, 0.0f}, {0.7f, 0.3f}, {0.0f, 1.0f}};
    struct Case {
        float t;
        float red;
        float alpha;
    };
    for (const Case c : {Case{0.0f, 1.0f, 0.8f}, Case{0.15f, 0.85f, 0.75f}, Case{0.3f, 0.7f, 0.7f},
                         Case{0.65f, 0.35f, 0.35f}, Case{1.0f, 0.0f, 0.0f}, Case{-1.0f, 1.0f, 0.8f},
                         Case{2.0f, 0.0f, 0.0f}}) {
        // Adds the failing time to the message, since all cases share the same two checks.
        SCOPED_TRACE(c.t);
        const Color got = g.evaluate(c.t);
        EXPECT_NEAR(got.r, c.red, 1e-5f);
        EXPECT_NEAR(got.a, c.alpha, 1e-5f);
    }
}

// The members are initialised in the order they are declared: the ball needs the engine and the
// trail needs the ball, so this order must stay.
struct TrailFixture : ::testing::Test {
    engine::Engine e;
    engine::Object& ball = e.create("ball");
    engine::TrailRenderer& trail = ball.add<engine::TrailRenderer>();

    // Moves the ball before each step, so the frame being run sees the new position. Every frame
    // shifts it by 0.1, which makes each recorded position different from the last.
    void fall(int frames) {
        for (int i = 0; i < frames; ++i) {
            ball.localPosition(ball.localPosition() - engine::Vec2{0, 0.1f});
            e.step();
        }
    }
};

TEST_F(TrailFixture, KeepsItsTimeOfPointsAndClearsAtZero) {
    trail.time = 0.1f;  // six frames
    // Thirty frames are five times the trail's lifetime, so old points must have been dropped for
    // the count to stay near six.
    fall(30);
    // Six or seven are both accepted because a point whose age is right at the limit may fall on
    // either side through rounding.
    EXPECT_GE(trail.points.size(), 6u);
    EXPECT_LE(trail.points.size(), 7u);
    // The newest point is at the back and lies exactly on the ball.
    EXPECT_EQ(trail.points.back().position, ball.worldPosition());
    trail.time = 0.0f;
    // One frame is enough to drop the points left from the longer lifetime, and the frame must not
    // leave a new one behind either.
    fall(1);
    EXPECT_TRUE(trail.points.empty());
}

TEST_F(TrailFixture, DoesNotGrowWhileTheGameIsPaused) {
    fall(10);
    const std::size_t before = trail.points.size();
    // With the time scale at zero no game time passes, so no point can age out. Adding one per
    // frame would therefore grow the list without end.
    e.timeScale(0);
    fall(600);
    EXPECT_EQ(trail.points.size(), before);
    // The ball still moves while paused, since fall() sets its position directly. The last point
    // has to follow it, although the count stays the same.
    EXPECT_EQ(trail.points.back().position, ball.worldPosition());
}

// --- world bounds ------------------------------------------------------------------------------

struct Pose {
    Vec2 position{};
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
};

// The cases fill this struct by position, so a field added or moved here shifts the meaning of the
// values in each of them. The last two fields have defaults and can be left out.
struct SpriteBoundsCase {
    const char* name;
    SpriteShape shape;
    // Full width and height, not half. For a ring segment it is the outer diameter, so {2, 2}
    // means an outer radius of 1.
    Vec2 size;
    // A fraction of the outer radius. In the 60 degree case 0.3 leaves an inner radius of 0.7, and
    // the inner corner at 0.7 * cos 60 = 0.35 gives the left edge of the box.
    float thickness;  // ring segments
    // Counted anticlockwise from startDegrees. A sweep of 180 from 0 covers the upper half, and a
    // turn of 90 makes that the left half: x from -1 to 0, or 9 to 10 under a parent at x = 10.
    float sweepDegrees;
    // Applied after the sprite's own pose. A parent scale of {2, 1} turns a circle of radius 0.5
    // into an ellipse reaching 1 sideways and 0.5 upwards.
    Pose parent;
    // A 2 by 1 ellipse scaled by 2 reaches 2 and 1 from its centre, so at {3, 4} its box runs from
    // {1, 3} to {5, 5}.
    Pose own;
    Vec2 min;
    Vec2 max;
    // Given in the sprite's own space. In the last case {0, -2} cancels the sprite's offset of {0,
    // 2}, so the arc turns about the parent's origin.
    Vec2 arcCentre{};  // ring segments
    // From 300 a sweep of 120 ends at 60. Both ends reach only x = 0.5 on the outer edge; the
    // right side at 1 comes from crossing the +x axis, so checking the end points alone would give
    // too small a box.
    float startDegrees = 0.0f;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failures then print the case name instead of raw bytes.
void PrintTo(const SpriteBoundsCase& c, std::ostream* os) {
    *os << c.name;
}

class SpriteBounds : public ::testing::TestWithParam<SpriteBoundsCase> {};

// The box is the tightest one around the drawn shape after the whole transform chain.
TEST_P(SpriteBounds, HoldTheShapeInWorldUnits) {
    const SpriteBoundsCase& c = GetParam();
    engine::Engine e;
    engine::Object& parent = e.create("parent");
    parent.localPosition(c.parent.position);
    parent.localRotation(c.parent.rotation);
    parent.localScale(c.parent.scale);
    // Making the sprite a child puts both poses in the chain, so each case can test either one or
    // both together.
    engine::Object& o = e.create("sprite", &parent);
    o.localPosition(c.own.position);
    o.localRotation(c.own.rotation);
    o.localScale(c.own.scale);
    auto& sprite = o.add<engine::SpriteRenderer>();
    sprite.shape = c.shape;
    sprite.size = c.size;
    sprite.thickness = c.thickness;
    sprite.sweepDegrees = c.sweepDegrees;
    sprite.arcCentre = c.arcCentre;
    sprite.startDegrees = c.startDegrees;
    // Set for every shape, though only the rounded rectangle's expected box includes it. The other
    // cases thus also check that their shapes ignore it.
    sprite.cornerRadius = 0.5f;

    // No step is run first, so the bounds must follow from the current transforms rather than from
    // values stored during a frame.
    expectBounds(sprite.bounds(), c.min, c.max);
}

// The sine and cosine of 45 degrees, used for the shapes turned an eighth.
constexpr float kHalfRoot2 = 0.70710678f;

// The rounded rectangle shows why the box must be tight: its inner half sizes 1.5 and 0.5 turn
// into (1.5 + 0.5) * 0.7071 = 1.414, and the radius brings that to 1.914. Turning the full 4 by 2
// rectangle would give 2.121. The lambda at the end names each test after its case, so names must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Render, SpriteBounds,
    ::testing::Values(SpriteBoundsCase{"CircleMovedAndScaled",
                                       SpriteShape::Circle,
                                       {2, 1},
                                       0,
                                       0,
                                       {},
                                       {{3, 4}, 0, {2, 2}},
                                       {1, 3},
                                       {5, 5}},
                      SpriteBoundsCase{"EllipseTurnedAQuarter",
                                       SpriteShape::Circle,
                                       {4, 2},
                                       0,
                                       0,
                                       {},
                                       {{}, 90, {1, 1}},
                                       {-1, -2},
                                       {1, 2}},
                      SpriteBoundsCase{"CircleUnderAStretchedParent",
                                       SpriteShape::Circle,
                                       {1, 1},
                                       0,
                                       0,
                                       {{}, 0, {2, 1}},
                                       {},
                                       {-1, -0.5f},
                                       {1, 0.5f}},
                      SpriteBoundsCase{"ImageTurnedAnEighth",
                                       SpriteShape::Image,
                                       {2, 2},
                                       0,
                                       0,
                                       {},
                                       {{}, 45, {1, 1}},
                                       {-2 * kHalfRoot2, -2 * kHalfRoot2},
                                       {2 * kHalfRoot2, 2 * kHalfRoot2}},
                      // Inner rect (3 × 1) turned an eighth, grown by the corner radius 0.5.
                      SpriteBoundsCase{"RoundedRectTurnedAnEighth",
                                       SpriteShape::RoundedRect,
                                       {4, 2},
                                       0,
                                       0,
                                       {},
                                       {{}, 45, {1, 1}},
                                       {-2 * kHalfRoot2 - 0.5f, -2 * kHalfRoot2 - 0.5f},
                                       {2 * kHalfRoot2 + 0.5f, 2 * kHalfRoot2 + 0.5f}},
                      SpriteBoundsCase{"QuarterRingSegment",
                                       SpriteShape::RingSegment,
                                       {2, 2},
                                       0.5f,
                                       90,
                                       {},
                                       {},
                                       {0, 0},
                                       {1, 1}},
                      SpriteBoundsCase{"SixthRingSegmentKeepsItsInnerEdge",
                                       SpriteShape::RingSegment,
                                       {2, 2},
                                       0.3f,
                                       60,
                                       {},
                                       {},
                                       {0.35f, 0},
                                       {1, 0.8660254f}},
                      SpriteBoundsCase{"HalfRingTurnedUnderAMovedParent",
                                       SpriteShape::RingSegment,
                                       {2, 2},
                                       0.2f,
                                       180,
                                       {{10, 0}, 0, {1, 1}},
                                       {{}, 90, {1, 1}},
                                       {9, -1},
                                       {10, 1}},
                      SpriteBoundsCase{"RingSegmentStretched",
                                       SpriteShape::RingSegment,
                                       {2, 2},
                                       0.5f,
                                       180,
                                       {},
                                       {{}, 0, {3, 1}},
                                       {-3, 0},
                                       {3, 1}},
                      SpriteBoundsCase{"RingSegmentAboutAFarCentre",
                                       SpriteShape::RingSegment,
                                       {2, 2},
                                       0.5f,
                                       90,
                                       {},
                                       {},
                                       {-3, 0},
                                       {-2, 1},
                                       {-3, 0}},
                      // Starts at 300 degrees and runs past the +x axis to 60.
                      SpriteBoundsCase{"RingSegmentAcrossItsXAxis",
                                       SpriteShape::RingSegment,
                                       {2, 2},
                                       0.5f,
                                       120,
                                       {},
                                       {},
                                       {0.25f, -0.8660254f},
                                       {1, 0.8660254f},
                                       {},
                                       300},
                      // A segment moved to 90 degrees on a ring of radius 2 pointing its arc
                      // (60 to 120 degrees, radii 1.75 to 2.25) at the ring's centre; the ring
                      // turned a quarter puts the arc at 150 to 210 degrees.
                      SpriteBoundsCase{"RingSegmentOnATurnedRing",
                                       SpriteShape::RingSegment,
                                       {4.5f, 4.5f},
                                       0.5f / 2.25f,
                                       60,
                                       {{}, 90, {1, 1}},
                                       {{0, 2}, 0, {1, 1}},
                                       {-2.25f, -1.125f},
                                       {-1.75f * 0.8660254f, 1.125f},
                                       {0, -2},
                                       60}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TrailBounds, HoldTheLineAndItsWidthOrSitOnTheObjectWhenEmpty) {
    engine::Engine e;
    engine::Object& ball = e.create("ball");
    ball.localPosition({5, 6});
    auto& trail = ball.add<engine::TrailRenderer>();
    trail.width = 0.2f;
    // The width is already set, yet an empty trail gives a box of zero size at the object, without
    // padding.
    expectBounds(trail.bounds(), {5, 6}, {5, 6});

    // Points are in world space, so the ball at {5, 6} has no influence on the box. Half the
    // width, 0.1, is added on each side: x from 0 to 1 becomes -0.1 to 1.1.
    trail.points = {{{0, 0}, 0.0}, {{0, -1}, 0.1}, {{1, -1}, 0.2}};
    expectBounds(trail.bounds(), {-0.1f, -1.1f}, {1.1f, 0.1f});
}

TEST(ParticleBounds, HoldEveryLiveParticle) {
    engine::Engine e;
    engine::Object& burst = e.create("burst");
    burst.localPosition({5, 6});
    auto& particles = burst.add<engine::ParticleSystem>();
    expectBounds(particles.bounds(), {5, 6}, {5, 6});

    // Each particle is padded by half its own size, in world space. The one of size 0.4 at {-1, 0}
    // sets the minimum {-1.2, -0.2}, and the one of size 0.2 at {1, 2} sets the maximum {1.1,
    // 2.1}.
    particles.particles = {{{1, 2}, {}, 0.2f, 0.0f}, {{-1, 0}, {}, 0.4f, 0.0f}};
    expectBounds(particles.bounds(), {-1.2f, -0.2f}, {1.1f, 2.1f});
}

}  // namespace

namespace {

// Effects draw from their own stream: a burst (or none) leaves the gameplay draws as they were,
// and a seed fixes the bursts as it fixes the game.
std::vector<int> gameplayDrawsAfter(std::uint64_t seed, int bursts) {
    engine::Engine e(seed);
    auto& burst = e.create("burst").add<engine::ParticleSystem>();
    std::vector<int> draws;
    // Bursts come between the draws, so the second and third numbers would change if play() took
    // values from the same stream.
    for (int i = 0; i < 3; ++i) {
        draws.push_back(e.random().range(0, 1'000'000));
        for (int b = 0; b < bursts; ++b)
            burst.play();
    }
    return draws;
}

TEST(ParticleSystem, BurstsNeverShiftTheGameplayDraws) {
    EXPECT_EQ(gameplayDrawsAfter(7, 0), gameplayDrawsAfter(7, 2));
}

std::vector<float> burstSizes(std::uint64_t seed) {
    engine::Engine e(1);
    // The engine starts from a fixed seed of 1, so different results can only come from reseeding,
    // which must reach the effects stream as well. It has to happen before play().
    e.reseed(seed);
    auto& burst = e.create("burst").add<engine::ParticleSystem>();
    burst.play();
    std::vector<float> sizes;
    // The sizes are read without a step, straight after play() has emitted the particles.
    for (const auto& p : burst.particles)
        sizes.push_back(p.size);
    return sizes;
}

TEST(ParticleSystem, TheRunSeedFixesTheBursts) {
    EXPECT_EQ(burstSizes(11), burstSizes(11));
    // This also fails if no particles are emitted, because two empty lists would be equal.
    EXPECT_NE(burstSizes(11), burstSizes(12));
}

}  // namespace
