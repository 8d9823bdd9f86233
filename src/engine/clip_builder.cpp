/*
 * Builds animation clips and animator controllers through chained calls that append to one value
 * held by the builder, which build() copies into a shared immutable object. Tweens of built-in
 * properties collect their keys in one track per path, property and relative flag, while setter
 * tweens get a track each. Controller calls act on the last layer, so the order of calls decides
 * which layer or state a later call changes.
 */
#include "engine/clip_builder.h"

#include <algorithm>
#include <utility>

namespace engine {

ClipBuilder::ClipBuilder(std::string name, float length) {
    clip_.name = std::move(name);
    clip_.length = length;
}

ClipBuilder& ClipBuilder::loop(bool on) {
    clip_.loop = on;
    return *this;
}

// Applies to tweens added from here on; keys already added keep the curve they were given.
ClipBuilder& ClipBuilder::ease(Ease curve) {
    ease_ = curve;
    return *this;
}

// Setter tracks never match, since path and property alone can't tell two setters apart. The
// returned reference points into the clip's track list, so use it before another track is added.
Track& ClipBuilder::trackFor(std::string path, TrackProperty property, bool relative) {
    const auto it = std::find_if(clip_.tracks.begin(), clip_.tracks.end(), [&](const Track& t) {
        return t.path == path && t.property == property && t.relative == relative &&
               property != TrackProperty::Setter;
    });
    if (it != clip_.tracks.end())
        return *it;
    return clip_.tracks.emplace_back(
        Track{.path = std::move(path), .property = property, .relative = relative});
}

ClipBuilder& ClipBuilder::addTween(std::string path, TrackProperty property, bool relative,
                                   TrackValue from, TrackValue to, Span span) {
    Track& track = trackFor(std::move(path), property, relative);
    // A negative end means the end of the clip: with length 2, a span from 0.5 to -1 puts keys at
    // 0.5 and 2. Keys are appended in call order and not sorted here.
    const float end = span.end < 0.0f ? clip_.length : span.end;
    track.keys.push_back({.time = span.start, .value = std::move(from)});
    track.keys.push_back({.time = end, .value = std::move(to), .ease = ease_});
    return *this;
}

ClipBuilder& ClipBuilder::move(std::string path, Vec2 from, Vec2 to, Span span) {
    return addTween(std::move(path), TrackProperty::Position, false, from, to, span);
}

// The track is relative and starts from a zero offset, so it is kept apart from the absolute track
// move() fills for the same path.
ClipBuilder& ClipBuilder::moveBy(std::string path, Vec2 offset, Span span) {
    return addTween(std::move(path), TrackProperty::Position, true, Vec2{}, offset, span);
}

ClipBuilder& ClipBuilder::rotate(std::string path, float from, float to, Span span) {
    return addTween(std::move(path), TrackProperty::Rotation, false, from, to, span);
}

ClipBuilder& ClipBuilder::turnBy(std::string path, float degrees, Span span) {
    return addTween(std::move(path), TrackProperty::Rotation, true, 0.0f, degrees, span);
}

ClipBuilder& ClipBuilder::scale(std::string path, Vec2 from, Vec2 to, Span span) {
    return addTween(std::move(path), TrackProperty::Scale, false, from, to, span);
}

ClipBuilder& ClipBuilder::scale(std::string path, float from, float to, Span span) {
    return scale(std::move(path), Vec2{from, from}, Vec2{to, to}, span);
}

ClipBuilder& ClipBuilder::color(std::string path, Color from, Color to, Span span) {
    return addTween(std::move(path), TrackProperty::Color, false, from, to, span);
}

ClipBuilder& ClipBuilder::fade(std::string path, float from, float to, Span span) {
    return addTween(std::move(path), TrackProperty::Alpha, false, from, to, span);
}

// Bypasses trackFor(), so two tweens on one path stay separate tracks, each with its own setter.
ClipBuilder& ClipBuilder::tween(std::string path, const PropertyBinder& setter, float from,
                                float to, Span span) {
    const float end = span.end < 0.0f ? clip_.length : span.end;
    clip_.tracks.push_back(
        {.path = std::move(path),
         .property = TrackProperty::Setter,
         .keys = {{.time = span.start, .value = from}, {.time = end, .value = to, .ease = ease_}},
         .setter = setter});
    return *this;
}

ClipBuilder& ClipBuilder::set(std::string path, const PropertyBinder& setter, float time,
                              TrackValue value) {
    clip_.tracks.push_back({.path = std::move(path),
                            .property = TrackProperty::Setter,
                            .keys = {{.time = time, .value = std::move(value)}},
                            .setter = setter});
    return *this;
}

ClipBuilder& ClipBuilder::active(std::string path, float time, bool on) {
    Track& track = trackFor(std::move(path), TrackProperty::Active, false);
    // A first key later than 0 gets an opposite key at 0, so the state before the switch is
    // defined: switching on at 0.5 gives off at 0, then on at 0.5. Later calls for the same path
    // add just their own key.
    if (track.keys.empty() && time > 0.0f)
        track.keys.push_back({0.0f, !on});
    track.keys.push_back({time, on});
    return *this;
}

ClipBuilder& ClipBuilder::text(std::string path, float time, std::string value) {
    trackFor(std::move(path), TrackProperty::Text, false).keys.push_back({time, std::move(value)});
    return *this;
}

// Adds the track as given, without merging it into an existing one. Unless it is a setter track,
// later calls with the same path, property and relative flag may append their keys to it.
ClipBuilder& ClipBuilder::track(Track track) {
    clip_.tracks.push_back(std::move(track));
    return *this;
}

ClipBuilder& ClipBuilder::event(float time, std::string operation, EventArg arg) {
    clip_.events.push_back(
        {.time = time, .operation = std::move(operation), .arg = std::move(arg)});
    return *this;
}

// The clip is copied, so the builder can go on being changed or build again without touching clips
// already handed out.
std::shared_ptr<const AnimationClip> ClipBuilder::build() const {
    return std::make_shared<const AnimationClip>(clip_);
}

// Creates a "Base" layer on first need, so a controller with one layer can be built without
// calling layer(). The reference holds until another layer is added.
AnimatorLayer& ControllerBuilder::current() {
    if (controller_.layers.empty())
        controller_.layers.push_back({.name = "Base"});
    return controller_.layers.back();
}

ControllerBuilder& ControllerBuilder::layer(std::string name) {
    // A sole layer with no states or transitions is renamed rather than followed by a second. If
    // startIn() came first, its default state therefore carries over to the newly named layer.
    if (controller_.layers.size() == 1 && controller_.layers.front().states.empty() &&
        controller_.layers.front().transitions.empty()) {
        controller_.layers.front().name = std::move(name);  // names the first layer
    } else {
        controller_.layers.push_back({.name = std::move(name)});
    }
    return *this;
}

ControllerBuilder& ControllerBuilder::state(std::string name,
                                            std::shared_ptr<const AnimationClip> clip,
                                            float speed) {
    current().states.push_back({.name = std::move(name), .clip = std::move(clip), .speed = speed});
    return *this;
}

// Sets the follow-up of the state added last to the current layer, so call it right after state();
// with no state yet, the name is dropped.
ControllerBuilder& ControllerBuilder::then(std::string next) {
    if (!current().states.empty())
        current().states.back().onClipEnd = std::move(next);
    return *this;
}

ControllerBuilder& ControllerBuilder::startIn(std::string state) {
    current().defaultState = std::move(state);
    return *this;
}

// Transitions keep their call order, which is their priority: the first match in a layer takes the
// trigger. State names are stored unchecked, so they may name states added later.
ControllerBuilder& ControllerBuilder::on(std::string trigger, std::string from, std::string to) {
    current().transitions.push_back(
        {.from = std::move(from), .trigger = std::move(trigger), .to = std::move(to)});
    return *this;
}

// An empty source state stands for any state, including the target itself.
ControllerBuilder& ControllerBuilder::onAny(std::string trigger, std::string to) {
    return on(std::move(trigger), {}, std::move(to));
}

ControllerBuilder& ControllerBuilder::triggers(TriggerPolicy policy) {
    controller_.triggers = policy;
    return *this;
}

// Copies the layers, but the clips inside them are shared pointers and stay shared between the
// controllers built.
std::shared_ptr<const AnimatorController> ControllerBuilder::build() const {
    return std::make_shared<const AnimatorController>(controller_);
}

}  // namespace engine
