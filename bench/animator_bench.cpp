// The cost of animators playing clips: many animators, each driving four tracks on children
// of its object, beside the same animators playing a clip with no tracks (the state machine
// and event bookkeeping alone).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/render.h"

namespace {

using engine::AnimationClip;
using engine::AnimatorController;
using engine::Color;
using engine::Keyframe;
using engine::TrackProperty;
using engine::Vec2;

// Wraps the clip in a controller whose single entry "base" holds the single state "play". Clip and
// controller are const and held by shared pointers, so run() can hand one controller to every
// animator it creates.
std::shared_ptr<const AnimatorController> controllerFor(AnimationClip clip) {
    auto shared = std::make_shared<const AnimationClip>(std::move(clip));
    return std::make_shared<const AnimatorController>(
        AnimatorController{{{.name = "base", .states = {{.name = "play", .clip = shared}}}}});
}

// A looping second: the ring's frame pulses, its segment turns and fades, its label slides.
AnimationClip fourTracks() {
    // The paths must match the names of the children that run() creates. Key times span the clip's
    // length, 0 to 1. Scale ends on its first value and rotation ends a full turn on, so both loop
    // without a visible jump, while colour and position snap back.
    return {.name = "pulse",
            .length = 1.0f,
            .loop = true,
            .tracks = {{.path = "frame",
                        .property = TrackProperty::Scale,
                        .keys = {Keyframe{0, Vec2{1, 1}}, Keyframe{0.5f, Vec2{1.1f, 1.1f}},
                                 Keyframe{1, Vec2{1, 1}}}},
                       {.path = "frame/segment",
                        .property = TrackProperty::Rotation,
                        .keys = {Keyframe{0, 0.0f}, Keyframe{1, 360.0f}}},
                       {.path = "frame/segment",
                        .property = TrackProperty::Color,
                        .keys = {Keyframe{0, Color::white()}, Keyframe{1, Color::black()}}},
                       {.path = "label",
                        .property = TrackProperty::Position,
                        .keys = {Keyframe{0, Vec2{0, 0}}, Keyframe{1, Vec2{10, 0}}}}}};
}

void run(benchmark::State& state, AnimationClip clip) {
    engine::Engine e;
    const auto controller = controllerFor(std::move(clip));
    for (int i = 0; i < state.range(0); ++i) {
        engine::Object& o = e.create("animated " + std::to_string(i));
        // No track names "before" or "after"; they are siblings around the animated "frame".
        for (const char* name : {"before", "frame", "after", "label"})
            e.create(name, &o).add<engine::SpriteRenderer>();
        // Needs "frame" from the loop above as its parent, which gives the path "frame/segment".
        e.create("segment", o.findChild("frame")).add<engine::SpriteRenderer>();
        o.add<engine::Animator>(controller);
    }
    // One untimed frame keeps first-frame work out of the measurement.
    e.step();
    for (auto _ : state)
        e.step();
    // Counts one item per animator per frame: 100 animators over 1000 iterations make 100000
    // items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AnimatorsFourTracks(benchmark::State& state) {
    run(state, fourTracks());
}

void BM_AnimatorsNoTracks(benchmark::State& state) {
    // Length and looping match fourTracks(), so only the tracks differ.
    run(state, AnimationClip{.name = "empty", .length = 1.0f, .loop = true});
}

}  // namespace

BENCHMARK(BM_AnimatorsFourTracks)->Arg(100);
BENCHMARK(BM_AnimatorsNoTracks)->Arg(100);
