#pragma once
// Animation clips: keyframed tracks on an object or its descendants, and events at times.
//
// A track names its target by a path relative to the animated object ("" is the object
// itself, "panel/title" a descendant, found with Object::findChild, inactive ones included)
// and the property it drives. Numbers (position, rotation, scale, colour, alpha) are
// interpolated linearly between keys; the active flag and text step, holding each key's value
// until the next. A Setter track sets any value on a component of its target through a
// function or member pointer (sorting order, interactable, enabled): ints and bools step,
// floats are interpolated. Before the first key the first value holds, after the last the last.
// A key whose value has another type than its property takes (a float on a position track,
// say) is ignored. Keys need not be sorted.
//
// Every field of these scene structs has an initializer, so builders may leave any out.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/operation.h"

namespace engine {

class Object;
struct SpriteRenderer;
namespace ui {
struct Graphic;
struct Text;
}  // namespace ui

// What a track drives on its target, and the value type its keys hold.
enum class TrackProperty {
    Position,  // Vec2, local position
    Rotation,  // float, local rotation in degrees
    Scale,     // Vec2, local scale
    Color,     // Color, of the target's SpriteRenderer and/or ui::Graphic (Image, Text)
    Alpha,     // float, the alpha of that colour alone
    Active,    // bool, the target's own active flag
    Text,      // std::string, the target's ui::Text
    Setter,    // any value a component of the target takes, through the track's setter
};

using TrackValue = std::variant<float, Vec2, Color, bool, std::string, int>;

// How an interpolated value moves from one key to the next: Linear keeps a steady pace; In
// starts slow, Out arrives slow (quadratic), InOut does both; OutCubic arrives slower still,
// for turns that land fast and settle.
enum class Ease { Linear, In, Out, InOut, OutCubic };

// The eased fraction for a fraction t of a stretch between two keys, both in [0, 1].
float ease(Ease curve, float t);

// A track's value at a time.
struct Keyframe {
    float time = 0.0f;  // seconds from the clip's start
    TrackValue value{};
    Ease ease = Ease::Linear;  // the stretch from the previous key to this one
};

// Sets a Setter track's value at a time on the one component it was bound to.
using TrackApplier = std::function<void(const std::vector<Keyframe>& keys, float time)>;
// Finds on a target what a Setter track sets: an empty applier when the target lacks it.
// Made with property<Component>(...) below.
using PropertyBinder = std::function<TrackApplier(Object& target)>;

// One property of one target over time.
struct Track {
    std::string path{};  // relative to the animated object; empty: the object itself
    TrackProperty property = TrackProperty::Position;
    std::vector<Keyframe> keys{};
    // Position and rotation only: the keys are offsets added to the pose the target had when
    // the track was bound (when its state began playing, see ClipBinding), so that turns by a
    // step add up. Rotations are not wrapped: four turns by 90 leave the target at base + 360.
    bool relative = false;
    PropertyBinder setter{};  // Setter tracks only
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

// The value of type T that keys of that type give at `time` (keys of other types are
// ignored), or none when there is no such key: ints, bools and texts step, the rest are
// interpolated. Defined for every TrackValue type.
template <class T>
std::optional<T> sampleKeys(const std::vector<Keyframe>& keys, float time);

// A Setter track's binder for a component of type C on the target (the first one, as
// Object::get finds it) and a function taking the value: property<Volume, float>(fn).
template <class C, class V>
PropertyBinder property(std::function<void(C&, V)> set) {
    using Value = std::remove_cvref_t<V>;
    return [set = std::move(set)](Object& target) -> TrackApplier {
        C* component = target.get<C>();
        if (component == nullptr)
            return {};
        return [set, component](const std::vector<Keyframe>& keys, float time) {
            if (const auto value = sampleKeys<Value>(keys, time))
                set(*component, *value);
        };
    };
}

// ... through a setter member function of C or a base: property<ui::Button>(&Component::enabled).
template <class C, class Owner, class V>
requires std::is_base_of_v<Owner, C> PropertyBinder property(void (Owner::*setter)(V)) {
    return property<C, V>(std::function<void(C&, V)>([setter](C& c, V v) { (c.*setter)(v); }));
}

// ... through a field of C or a base: property<ui::Canvas>(&ui::Canvas::sortingOrder).
template <class C, class Owner, class M>
requires(std::is_base_of_v<Owner, C> && !std::is_function_v<M>) PropertyBinder
    property(M Owner::*field) {
    return property<C, const M&>(
        std::function<void(C&, const M&)>([field](C& c, const M& v) { c.*field = v; }));
}

// A clip's tracks bound to their targets under one animated object, so that playing it does
// no look-ups: each track's object (and the component its property needs) is found once, when
// the binding is made. A target destroyed later, or not found at first, is looked up again by
// its path when the binding is applied; a component added to a target after binding is not
// seen until the next binding. The clip must outlive the binding.
class ClipBinding {
  public:
    ClipBinding() = default;
    ClipBinding(const AnimationClip& clip, Object& root);

    // Sets every track's property on its target to its value at `time` seconds into the clip.
    // Missing targets, and targets lacking the component a property needs, are skipped.
    void apply(float time);

    const AnimationClip* clip() const { return clip_; }
    // The paths of the tracks that found no object when the binding was made, each once.
    std::vector<std::string> missingPaths() const;

  private:
    // One object the clip drives, shared by the tracks with the same path.
    struct Target {
        std::string_view path{};
        ObjectRef object{};
        SpriteRenderer* sprite = nullptr;
        ui::Graphic* graphic = nullptr;
        ui::Text* text = nullptr;
        std::uint32_t found = 0;  // how many times an object was found at the path
        bool foundAtBind = false;
    };
    struct BoundTrack {
        const Track* track = nullptr;
        std::size_t target = 0;
        std::uint32_t boundTo = 0;  // the target's `found` count this track last bound to
        Vec2 basePosition{};        // the target's pose when bound, for relative tracks
        float baseRotation = 0.0f;
        TrackApplier setter{};  // Setter tracks: bound to the target's component
    };

    Object* resolve(Target& target);
    void bindTrack(BoundTrack& bound, Object& object);
    void applyTrack(BoundTrack& bound, const Target& target, Object& object, float time);

    const AnimationClip* clip_ = nullptr;
    Object* root_ = nullptr;
    std::vector<Target> targets_;
    std::vector<BoundTrack> tracks_;
};

// Binds the clip afresh and applies it once at `time` (see ClipBinding); relative tracks add
// to the pose the targets have at this call.
void applyClip(const AnimationClip& clip, Object& root, float time);

}  // namespace engine
