// World renderables that keep state of their own: trails and gradients.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render.h"

namespace {

using engine::Color;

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
        SCOPED_TRACE(c.t);
        const Color got = g.evaluate(c.t);
        EXPECT_NEAR(got.r, c.red, 1e-5f);
        EXPECT_NEAR(got.a, c.alpha, 1e-5f);
    }
}

struct TrailFixture : ::testing::Test {
    engine::Engine e;
    engine::Object& ball = e.create("ball");
    engine::TrailRenderer& trail = ball.add<engine::TrailRenderer>();

    void fall(int frames) {
        for (int i = 0; i < frames; ++i) {
            ball.localPosition(ball.localPosition() - engine::Vec2{0, 0.1f});
            e.step();
        }
    }
};

TEST_F(TrailFixture, KeepsItsTimeOfPointsAndClearsAtZero) {
    trail.time = 0.1f;  // six frames
    fall(30);
    EXPECT_GE(trail.points.size(), 6u);
    EXPECT_LE(trail.points.size(), 7u);
    EXPECT_EQ(trail.points.back().position, ball.worldPosition());
    trail.time = 0.0f;
    fall(1);
    EXPECT_TRUE(trail.points.empty());
}

TEST_F(TrailFixture, DoesNotGrowWhileTheGameIsPaused) {
    fall(10);
    const std::size_t before = trail.points.size();
    e.timeScale(0);
    fall(600);
    EXPECT_EQ(trail.points.size(), before);
    EXPECT_EQ(trail.points.back().position, ball.worldPosition());
}

}  // namespace

namespace {

// Effects draw from their own stream: a burst (or none) leaves the gameplay draws as they were,
// and a seed fixes the bursts as it fixes the game.
std::vector<int> gameplayDrawsAfter(std::uint64_t seed, int bursts) {
    engine::Engine e(seed);
    auto& burst = e.create("burst").add<engine::ParticleSystem>();
    std::vector<int> draws;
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
    e.reseed(seed);
    auto& burst = e.create("burst").add<engine::ParticleSystem>();
    burst.play();
    std::vector<float> sizes;
    for (const auto& p : burst.particles)
        sizes.push_back(p.size);
    return sizes;
}

TEST(ParticleSystem, TheRunSeedFixesTheBursts) {
    EXPECT_EQ(burstSizes(11), burstSizes(11));
    EXPECT_NE(burstSizes(11), burstSizes(12));
}

}  // namespace
