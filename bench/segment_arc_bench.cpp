// The cost of ring segments pointing their arcs at the ring's centre: a level's ring of N
// segments turning for a second of frames with SegmentArc on every segment, beside the same ring
// whose arcs were set once by hand (its peer: the difference is SegmentArc's per-frame look).
//
// And the same ring whose segment count changes every frame, so every segment reshapes its
// sprite and its collider's pieces each frame (the worst case: a ring rebuilt every frame).

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "game/gameplay/main_ring.h"
#include "game/gameplay/segment_arc.h"

namespace {

constexpr float kRadius = 2.0f;
constexpr int kFramesPerSecond = 60;

struct Ring {
    engine::Object* parent;
    melorix::Main_Ring* ring;
};

Ring makeRing(engine::Engine& e, int segments, bool withSegmentArc) {
    engine::Object& parent = e.create("ring");
    auto& ring = parent.add<melorix::Main_Ring>();
    ring.curent_ring = segments;
    ring.radius = kRadius;
    const float share = 360.0f / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        engine::Object& s = e.create("segment" + std::to_string(i), &parent);
        const float degrees = share * static_cast<float>(i);
        const engine::Vec2 at{kRadius * std::cos(engine::toRadians(degrees)),
                              kRadius * std::sin(engine::toRadians(degrees))};
        s.localPosition(at);
        auto& sprite = s.add<engine::SpriteRenderer>();
        sprite.shape = engine::SpriteShape::RingSegment;
        s.add<engine::Rigidbody2D>().gravityScale(0.0f);
        auto& arc = s.add<engine::ArcCollider2D>(kRadius, 0.3f, degrees - share / 2, share);
        arc.isTrigger(true);
        arc.centre(at * -1.0f);
        if (withSegmentArc)
            s.add<melorix::SegmentArc>();
    }
    e.step();
    return {&parent, &ring};
}

void turningRing(benchmark::State& state, bool withSegmentArc) {
    engine::Engine e;
    const Ring ring = makeRing(e, static_cast<int>(state.range(0)), withSegmentArc);
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerSecond; ++i) {
            ring.parent->localRotation(ring.parent->localRotation() + 1.5f);
            e.step();
        }
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerSecond);
}

void BM_SegmentArcRingFrame(benchmark::State& state) {
    turningRing(state, true);
}

void BM_StillArcRingFrame(benchmark::State& state) {
    turningRing(state, false);
}

void BM_SegmentArcReshapedEveryFrame(benchmark::State& state) {
    engine::Engine e;
    const int segments = static_cast<int>(state.range(0));
    const Ring ring = makeRing(e, segments, true);
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerSecond; ++i) {
            ring.ring->curent_ring = segments + i % 2;
            e.step();
        }
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerSecond);
}

}  // namespace

BENCHMARK(BM_SegmentArcRingFrame)->Arg(6);
BENCHMARK(BM_StillArcRingFrame)->Arg(6);
BENCHMARK(BM_SegmentArcReshapedEveryFrame)->Arg(6);
