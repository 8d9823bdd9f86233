#pragma once
// Animation clips: keyframed tracks on an object or its descendants, and events at times.
//
// A track names its target by a path relative to the animated object ("" is the object
// itself, "panel/title" a descendant, found with Object::findChild, inactive ones included)
// and the property it drives. Numbers (position, rotation, scale, colour, alpha) are
// interpolated linearly between keys; the active flag and text step, holding each key's value
// until the next. Before the first key the first value holds, after the last the last.
// A key whose value has another type than its property takes (a float on a position track,
// say) is ignored. Keys need not be sorted.
//
// Every field of these scene structs has an initializer, so builders may leave any out.

#include <string>
#include <variant>
#include <vector>

#include "engine/math.h"
#include "engine/operation.h"

namespace engine {

class Object;

// What a track drives on its target, and the value type its keys hold.
enum class TrackProperty {
    Position,  // Vec2, local position
    Rotation,  // float, local rotation in degrees
    Scale,     // Vec2, local scale
    Color,     // Color, of the target's SpriteRenderer and/or ui::Graphic (Image, Text)
    Alpha,     // float, the alpha of that colour alone
    Active,    // bool, the target's own active flag
    Text,      // std::string, the target's ui::Text
};

using TrackValue = std::variant<float, Vec2, Color, bool, std::string>;

// A track's value at a time.
struct Keyframe {
    float time = 0.0f;  // seconds from the clip's start
    TrackValue value{};
};

// One property of one target over time.
struct Track {
    std::string path{};  // relative to the animated object; empty: the object itself
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keys{};
};

// Calls `operation` with `arg` on every component of the animated object that offers it.
struct AnimationEvent {
    float time = 0.0f;
    std::string operation{};
    EventArg arg{};
};

// A named stretch of animation: tracks and events over `length` seconds, maybe looping.
struct AnimationClip {
    std::string name{};
    float length = 1.0f;  // seconds
    bool loop = false;
    std::vector<Track> tracks{};
    std::vector<AnimationEvent> events{};
};

// Sets every track's property on its target to its value at `time` seconds into the clip.
// Missing targets, and targets lacking the component a property needs, are skipped.
void applyClip(const AnimationClip& clip, Object& root, float time);

}  // namespace engine
