#include "engine/animation_clip.h"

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

template <class T>
constexpr bool kSteps = std::is_same_v<T, bool> || std::is_same_v<T, std::string>;

// The track's value of type T at `time`, or none when it has no key of that type.
template <class T>
std::optional<T> sample(const std::vector<Keyframe>& keys, float time) {
    const Keyframe* before = nullptr;  // the latest key at or before `time`
    const Keyframe* after = nullptr;   // the earliest key after it
    for (const Keyframe& key : keys) {
        if (!std::holds_alternative<T>(key.value))
            continue;
        if (key.time <= time) {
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
        const float t = (time - before->time) / (after->time - before->time);
        return mix(std::get<T>(before->value), std::get<T>(after->value), t);
    }
}

template <class Fn>
void editColor(Object& target, Fn&& edit) {
    if (auto* sprite = target.get<SpriteRenderer>())
        edit(sprite->color);
    if (auto* graphic = target.get<ui::Graphic>())
        edit(graphic->color);
}

void applyTrack(const Track& track, Object& target, float time) {
    switch (track.property) {
        case TrackProperty::Position:
            if (const auto v = sample<Vec2>(track.keys, time))
                target.localPosition(*v);
            break;
        case TrackProperty::Rotation:
            if (const auto v = sample<float>(track.keys, time))
                target.localRotation(*v);
            break;
        case TrackProperty::Scale:
            if (const auto v = sample<Vec2>(track.keys, time))
                target.localScale(*v);
            break;
        case TrackProperty::Color:
            if (const auto v = sample<Color>(track.keys, time))
                editColor(target, [&](Color& c) { c = *v; });
            break;
        case TrackProperty::Alpha:
            if (const auto v = sample<float>(track.keys, time))
                editColor(target, [&](Color& c) { c.a = *v; });
            break;
        case TrackProperty::Active:
            if (const auto v = sample<bool>(track.keys, time))
                target.setActive(*v);
            break;
        case TrackProperty::Text:
            if (const auto v = sample<std::string>(track.keys, time)) {
                if (auto* text = target.get<ui::Text>())
                    text->text = *v;
            }
            break;
    }
}

}  // namespace

void applyClip(const AnimationClip& clip, Object& root, float time) {
    for (const Track& track : clip.tracks) {
        Object* target = track.path.empty() ? &root : root.findChild(track.path);
        if (target != nullptr)
            applyTrack(track, *target, time);
    }
}

}  // namespace engine
