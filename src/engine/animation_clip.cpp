/*
 * Samples keyframed tracks at a given time and writes the results to the objects they animate.
 * Building a ClipBinding gathers the tracks by path, so that tracks with the same path share one
 * Target and its cached component pointers. apply then goes through the tracks in clip order: it
 * resolves the target, binds the track if the object was newly found, and writes the sampled
 * value. The link between the two is a count: resolve raises Target::found with each look-up that
 * succeeds, and a track whose boundTo differs takes its base pose and setter again.
 */
#include "engine/animation_clip.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace engine {
namespace {

Vec2 mix(Vec2 a, Vec2 b, float t) {
    return lerp(a, b, t);
}
Color mix(const Color& a, const Color& b, float t) {
    return lerp(a, b, t);
}
float mix(float a, float b, float t) {
    return lerp(a, b, t);
}

// Types that sampleKeys holds rather than blends; the constant picks the branch at compile time,
// so mix needs no overload for them.
template <class T>
constexpr bool kSteps =
    std::is_same_v<T, bool> || std::is_same_v<T, std::string> || std::is_same_v<T, int>;

}  // namespace

// The two halves of InOut meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float ease(Ease curve, float t) {
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::In:
            return t * t;
        case Ease::Out:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOut:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
    }
    return t;
}

// Finds the neighbouring keys in one pass, so order in the list matters only between keys of equal
// time. With linear keys 10 at 1 s and 20 at 3 s, time 2 gives 15; with Ease::In on the second key
// it gives 12.5.
template <class T>
std::optional<T> sampleKeys(const std::vector<Keyframe>& keys, float time) {
    const Keyframe* before = nullptr;  // the latest key at or before `time`
    const Keyframe* after = nullptr;   // the earliest key after it
    for (const Keyframe& key : keys) {
        if (!std::holds_alternative<T>(key.value))
            continue;
        if (key.time <= time) {
            // Among keys of equal time the last listed wins here, while the search for `after`
            // keeps the first listed. Two keys at one time thus make a jump: the value runs
            // towards the first and continues from the last.
            if (before == nullptr || key.time >= before->time)
                before = &key;
        } else if (after == nullptr || key.time < after->time) {
            after = &key;
        }
    }
    if (before == nullptr && after == nullptr)
        return std::nullopt;
    if (before == nullptr)
        return std::get<T>(after->value);
    if constexpr (kSteps<T>) {
        return std::get<T>(before->value);
    } else {
        if (after == nullptr)
            return std::get<T>(before->value);
        // The divisor is positive, because before->time <= time < after->time.
        const float t = ease(after->ease, (time - before->time) / (after->time - before->time));
        return mix(std::get<T>(before->value), std::get<T>(after->value), t);
    }
}

// The template's body is visible only here, so each TrackValue type needs its instantiation for
// callers elsewhere, such as property() in the header, to link.
template std::optional<float> sampleKeys(const std::vector<Keyframe>&, float);
template std::optional<Vec2> sampleKeys(const std::vector<Keyframe>&, float);
template std::optional<Color> sampleKeys(const std::vector<Keyframe>&, float);
template std::optional<bool> sampleKeys(const std::vector<Keyframe>&, float);
template std::optional<std::string> sampleKeys(const std::vector<Keyframe>&, float);
template std::optional<int> sampleKeys(const std::vector<Keyframe>&, float);

// Paths "a", "b", "a" give two targets and the indexes 0, 1, 0; indexes stay valid while targets_
// grows. Base poses are not taken here but at the first apply, since boundTo starts at 0.
ClipBinding::ClipBinding(const AnimationClip& clip, Object& root) : clip_(&clip), root_(&root) {
    tracks_.reserve(clip.tracks.size());
    for (const Track& track : clip.tracks) {
        const auto same = [&](const Target& t) { return t.path == track.path; };
        auto it = std::find_if(targets_.begin(), targets_.end(), same);
        if (it == targets_.end()) {
            targets_.push_back({.path = track.path});
            it = std::prev(targets_.end());
            it->foundAtBind = resolve(*it) != nullptr;
        }
        tracks_.push_back(
            {.track = &track, .target = static_cast<std::size_t>(it - targets_.begin())});
    }
}

std::vector<std::string> ClipBinding::missingPaths() const {
    std::vector<std::string> missing;
    for (const Target& target : targets_) {
        if (!target.foundAtBind)
            missing.emplace_back(target.path);
    }
    return missing;
}

// The component pointers are refreshed together with the object, so they belong to the object last
// found.
Object* ClipBinding::resolve(Target& target) {
    if (Object* object = target.object.get())
        return object;
    Object* object = target.path.empty() ? root_ : root_->findChild(target.path);
    if (object == nullptr)
        return nullptr;
    target.object = object;
    target.sprite = object->get<SpriteRenderer>();
    target.graphic = object->get<ui::Graphic>();
    target.text = object->get<ui::Text>();
    ++target.found;
    return object;
}

void ClipBinding::apply(float time) {
    for (BoundTrack& bound : tracks_) {
        Target& target = targets_[bound.target];
        Object* object = resolve(target);
        if (object == nullptr)
            continue;
        // Each track keeps its own count because several may share the target: the first find
        // makes it 1 against 0, a find after destruction 2 against 1.
        if (bound.boundTo != target.found) {
            bound.boundTo = target.found;
            bindTrack(bound, *object);
        }
        applyTrack(bound, target, *object, time);
    }
}

void ClipBinding::bindTrack(BoundTrack& bound, Object& object) {
    bound.basePosition = object.localPosition();
    bound.baseRotation = object.localRotation();
    if (bound.track->property == TrackProperty::Setter && bound.track->setter)
        bound.setter = bound.track->setter(object);
}

// When no key has the property's type, sampling gives none and the property keeps its present
// value.
void ClipBinding::applyTrack(BoundTrack& bound, const Target& target, Object& object, float time) {
    const Track& track = *bound.track;
    const auto editColor = [&](auto&& edit) {
        if (target.sprite != nullptr)
            edit(target.sprite->color);
        if (target.graphic != nullptr)
            edit(target.graphic->color);
    };
    switch (track.property) {
        case TrackProperty::Position:
            if (const auto v = sampleKeys<Vec2>(track.keys, time))
                object.localPosition(track.relative ? bound.basePosition + *v : *v);
            break;
        case TrackProperty::Rotation:
            // With a base of 90 and linear keys from 0 to 90, the halfway rotation is 135.
            if (const auto v = sampleKeys<float>(track.keys, time))
                object.localRotation(track.relative ? bound.baseRotation + *v : *v);
            break;
        case TrackProperty::Scale:
            if (const auto v = sampleKeys<Vec2>(track.keys, time))
                object.localScale(*v);
            break;
        case TrackProperty::Color:
            if (const auto v = sampleKeys<Color>(track.keys, time))
                editColor([&](Color& c) { c = *v; });
            break;
        case TrackProperty::Alpha:
            if (const auto v = sampleKeys<float>(track.keys, time))
                editColor([&](Color& c) { c.a = *v; });
            break;
        case TrackProperty::Active:
            if (const auto v = sampleKeys<bool>(track.keys, time))
                object.setActive(*v);
            break;
        case TrackProperty::Text:
            if (const auto v = sampleKeys<std::string>(track.keys, time)) {
                if (target.text != nullptr)
                    target.text->text = *v;
            }
            break;
        case TrackProperty::Setter:
            if (bound.setter)
                bound.setter(track.keys, time);
            break;
    }
}

void applyClip(const AnimationClip& clip, Object& root, float time) {
    ClipBinding(clip, root).apply(time);
}

}  // namespace engine
