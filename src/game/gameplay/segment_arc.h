#pragma once
// Points a ring segment's arc at the ring's centre. Create_Ring moves each segment (never turns
// it) to its point on the circle, and the ring's parent turns the whole ring; this component
// shapes the segment's sprite (SpriteShape::RingSegment) and its ArcCollider2D from where the
// segment sits about the ring's centre (its parent's origin) and from the parent's
// Main_Ring::curent_ring:
//   - centre: the ring's centre in the segment's local coordinates;
//   - start: the segment's angle about the centre minus half the sweep;
//   - sprite sweep: 360 / curent_ring in whole degrees, minus gapDegrees, so neighbours show a
//     thin gap; collider sweep: the whole share, 360 / curent_ring, so that no ball slips
//     between two segments through the drawn gap;
//   - radius: the segment's distance from the centre (the band's middle), width `width`.
// While the segment is not laid out on the circle (its distance from the centre is not within
// kLaidOutTolerance of Main_Ring::radius, as for the segment waiting at the centre, or while the
// ring has no segment count yet) its sprite and collider are off; they come back once it is.
//
// Lengths are in the segment's unscaled local units: the segment's own scale (a clip popping it
// in) scales the arc about the segment's position. The shapes are recomputed only when the
// segment's local position or rotation, the ring's curent_ring or radius, or this component's
// settings change; an unchanged frame costs a few comparisons.

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "game/gameplay/main_ring.h"

namespace melorix {

class SegmentArc : public engine::Component {
  public:
    // Fraction of Main_Ring::radius a segment may lie off the circle and still count as on it.
    static constexpr float kLaidOutTolerance = 0.02f;

    // Degrees of the sprite's share left empty, half at each end.
    float gapDegrees = 4.0f;
    // Width of the band (sprite and collider), in the segment's local units.
    float width = 0.3f;

    // Whether the segment was laid out on the circle at the last look.
    bool laidOut() const { return laidOut_; }
    // Looks now rather than at the end of the frame (after moving segments, say).
    void refresh();

    // After the animators, so a step clip that moved the segment is followed in its frame.
    void onLateFrame() override;

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    // What the shapes were last made from.
    struct Inputs {
        engine::Vec2 position{};
        float rotation = 0.0f;
        int segments = 0;
        float radius = 0.0f;
        float gapDegrees = 0.0f;
        float width = 0.0f;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };

    Inputs current() const;
    void apply(const Inputs& in);
    void show(bool on);

    engine::Ref<Main_Ring> ring_;
    engine::Ref<engine::SpriteRenderer> sprite_;
    engine::Ref<engine::ArcCollider2D> collider_;
    Inputs built_{};
    bool everBuilt_ = false;
    bool laidOut_ = false;
};

}  // namespace melorix
