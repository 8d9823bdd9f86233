#pragma once
// What the animator tests share: small clip and controller makers and components that record
// the operations animation events call.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"

namespace animator_test {

using engine::AnimationClip;
using engine::AnimationEvent;
using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorState;
using engine::AnimatorTransition;
using engine::Color;
using engine::Engine;
using engine::EventArg;
using engine::Object;
using engine::Track;
using engine::TrackProperty;
using engine::Vec2;

using Clip = std::shared_ptr<const AnimationClip>;
using Controller = std::shared_ptr<const AnimatorController>;
using Log = std::vector<std::string>;

// Seconds per frame at speed 1; an animator at speed 15 plays a quarter second per frame.
constexpr double kFrame = engine::Time::kFrameSeconds;
constexpr float kQuarterSecondPerFrame = 15.0f;

inline void steps(Engine& e, int frames) {
    for (int i = 0; i < frames; ++i)
        e.step();
}

inline Clip clip(float length, bool loop, std::vector<Track> tracks,
                 std::vector<AnimationEvent> events = {}) {
    return std::make_shared<const AnimationClip>(AnimationClip{
        .name = "clip", .length = length, .loop = loop, .tracks = tracks, .events = events});
}

inline Controller controller(
    std::vector<AnimatorState> states, std::vector<AnimatorTransition> transitions = {},
    engine::TriggerPolicy triggers = engine::AnimatorController{}.triggers) {
    return std::make_shared<const AnimatorController>(AnimatorController{
        .layers = {{.name = "base", .states = states, .transitions = transitions}},
        .triggers = triggers});
}

// Moves the animated object from x = from to x = to over a second.
inline Track slideX(float from, float to) {
    return {.path = "",
            .property = TrackProperty::Position,
            .keys = {{0, Vec2{from, 0}}, {1, Vec2{to, 0}}}};
}

// Writes the name of every operation it offers into a shared log when called.
struct Recorder : engine::Component {
    Recorder(Log& log, const std::vector<std::string>& operations) {
        for (const std::string& op : operations)
            offer(op, [&log, op] { log.push_back(op); });
    }
};

// Runs an action when its operation is called.
struct Reaction : engine::Component {
    Reaction(const std::string& operation, std::function<void(Object&)> action) {
        offer(operation, [this, action = std::move(action)] { action(object()); });
    }
};

}  // namespace animator_test
