#pragma once
// Fluent builders that let clips and controllers read as data:
//
//   clip("view lose", 0.5f).fade("panel", 0, 1).move("panel", {0, -100}, {0, 0}, {0, 0.25f})
//       .event(0.5f, "resumeGame")
//   controller().state("idle").state("right", clip("turn", 0.12f).ease(Ease::Out)
//       .turnBy("", -90)).then("idle").onAny("R90", "right")
//
// A tween runs from `from` to `to` over a span of the clip (the whole clip unless given);
// before the span the start value holds, after it the end value. Tweens of one property on one
// path, and the active and text steps of one path, join into one track, so a fade in over the
// first fifth and a fade out over the last do not hide each other; spans of one track should
// not overlap. ease() shapes the tweens added after it. Builders convert to the shared
// pointers that animator states and animators take, and may be copied to make variants.

#include <memory>
#include <string>

#include "engine/animation_clip.h"
#include "engine/animator.h"

namespace engine {

// Where a tween lies in its clip, in seconds; an end below 0 means the clip's end.
struct Span {
    float start = 0.0f;
    float end = -1.0f;
};

class ClipBuilder {
  public:
    ClipBuilder(std::string name, float length);

    ClipBuilder& loop(bool on = true);
    ClipBuilder& ease(Ease curve);  // for the tweens added after it; Linear at first

    ClipBuilder& move(std::string path, Vec2 from, Vec2 to, Span span = {});
    ClipBuilder& moveBy(std::string path, Vec2 offset, Span span = {});  // relative
    ClipBuilder& rotate(std::string path, float from, float to, Span span = {});
    ClipBuilder& turnBy(std::string path, float degrees, Span span = {});  // relative
    ClipBuilder& scale(std::string path, Vec2 from, Vec2 to, Span span = {});
    ClipBuilder& scale(std::string path, float from, float to, Span span = {});  // uniform
    ClipBuilder& color(std::string path, Color from, Color to, Span span = {});
    ClipBuilder& fade(std::string path, float from, float to, Span span = {});  // alpha alone
    // A Setter track's float tween, or one stepped value (int, bool, text) at a time.
    ClipBuilder& tween(std::string path, const PropertyBinder& setter, float from, float to,
                       Span span = {});
    ClipBuilder& set(std::string path, const PropertyBinder& setter, float time, TrackValue value);

    // Sets the active flag from `time` on; the first step of a path after time 0 also holds
    // the other value before it, so active("title", 0.25f, true) shows the title at 0.25 s.
    ClipBuilder& active(std::string path, float time, bool on);
    ClipBuilder& text(std::string path, float time, std::string value);
    ClipBuilder& track(Track track);  // any hand-made track, added as it is
    ClipBuilder& event(float time, std::string operation, EventArg arg = {});

    std::shared_ptr<const AnimationClip> build() const;
    operator std::shared_ptr<const AnimationClip>() const { return build(); }  // NOLINT

  private:
    Track& trackFor(std::string path, TrackProperty property, bool relative);
    ClipBuilder& addTween(std::string path, TrackProperty property, bool relative, TrackValue from,
                          TrackValue to, Span span);

    AnimationClip clip_;
    Ease ease_ = Ease::Linear;
};

inline ClipBuilder clip(std::string name, float length) {
    return ClipBuilder(std::move(name), length);
}

// Layers, their states and transitions, in the order written. state() adds to the current
// layer (the first is "Base" unless layer() names it); then() applies to the last state added,
// startIn() and the transitions to the current layer, triggers() to the whole controller.
class ControllerBuilder {
  public:
    ControllerBuilder& layer(std::string name);
    ControllerBuilder& state(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr,
                             float speed = 1.0f);
    ControllerBuilder& then(std::string next);  // entered when the last state's clip ends
    ControllerBuilder& startIn(std::string state);
    ControllerBuilder& on(std::string trigger, std::string from, std::string to);
    ControllerBuilder& onAny(std::string trigger, std::string to);
    ControllerBuilder& triggers(TriggerPolicy policy);

    std::shared_ptr<const AnimatorController> build() const;
    operator std::shared_ptr<const AnimatorController>() const { return build(); }  // NOLINT

  private:
    AnimatorLayer& current();

    AnimatorController controller_;
};

inline ControllerBuilder controller() {
    return {};
}

}  // namespace engine
