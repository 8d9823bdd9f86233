/*
 * Shapes a segment's sprite and collider into an arc around the ring's centre, from where the
 * segment sits. Each late frame compares the current inputs with those last built and rebuilds
 * only on a difference. Turning the ring itself changes no local position, so it causes no
 * rebuild.
 */
#include "game/gameplay/segment_arc.h"

#include <algorithm>
#include <cmath>

namespace melorix {

void SegmentArc::onCreate() {
    sprite_ = object().get<engine::SpriteRenderer>();
    collider_ = object().get<engine::ArcCollider2D>();
    refresh();
}

void SegmentArc::onStart() {
    refresh();
}

void SegmentArc::onLateFrame() {
    if (!everBuilt_ || current() != built_)
        refresh();
}

void SegmentArc::refresh() {
    const Inputs in = current();
    apply(in);
    built_ = in;
    everBuilt_ = true;
}

SegmentArc::Inputs SegmentArc::current() const {
    Inputs in{.position = object().localPosition(),
              .rotation = object().localRotation(),
              .gapDegrees = gapDegrees,
              .width = width};
    // Falls back to the parent because this const method cannot store the reference; apply does
    // that.
    const Main_Ring* ring = ring_.get();
    if (ring == nullptr && object().parent() != nullptr)
        ring = object().parent()->get<Main_Ring>();
    if (ring != nullptr) {
        in.segments = ring->curent_ring;
        in.radius = ring->radius;
    }
    return in;
}

void SegmentArc::apply(const Inputs& in) {
    if (ring_.get() == nullptr && object().parent() != nullptr)
        ring_ = object().parent()->get<Main_Ring>();
    // Retried on each rebuild, so a component missing at creation can still be picked up.
    if (sprite_.get() == nullptr)
        sprite_ = object().get<engine::SpriteRenderer>();
    if (collider_.get() == nullptr)
        collider_ = object().get<engine::ArcCollider2D>();

    const float distance = in.position.length();
    // A segment still at the centre has distance 0 and is off by the whole radius, so it stays
    // hidden while the tolerance is below 1.
    laidOut_ = in.segments > 0 && in.radius > 0.0f &&
               std::abs(distance - in.radius) <= kLaidOutTolerance * in.radius;
    show(laidOut_);
    if (!laidOut_)
        return;

    // The centre seen from the segment: back along its position, undoing its own turn.
    const float turn = engine::toRadians(-in.rotation);
    const engine::Vec2 back = in.position * -1.0f;
    const engine::Vec2 centre{back.x * std::cos(turn) - back.y * std::sin(turn),
                              back.x * std::sin(turn) + back.y * std::cos(turn)};
    // Angle in the segment's own frame: at (0, 1) with a rotation of 30 it is 90 - 30 = 60
    // degrees.
    const float angle = engine::toDegrees(std::atan2(in.position.y, in.position.x)) - in.rotation;
    const float band = std::max(0.0f, in.width);

    if (engine::SpriteRenderer* sprite = sprite_.get()) {
        // With 3 segments and a gap of 6 the sweep is 114 degrees, starting 57 before the angle.
        const float sweep = std::max(0.0f, static_cast<float>(360 / in.segments) - in.gapDegrees);
        const float outer = distance + 0.5f * band;
        sprite->shape = engine::SpriteShape::RingSegment;
        sprite->size = {2.0f * outer, 2.0f * outer};
        // A fraction of the outer radius: distance 1 and width 0.2 give 0.2 / 1.1, about 0.18. The
        // collider below takes the width itself.
        sprite->thickness = outer > 0.0f ? band / outer : 0.0f;
        sprite->arcCentre = centre;
        sprite->sweepDegrees = sweep;
        sprite->startDegrees = angle - 0.5f * sweep;
    }
    if (engine::ArcCollider2D* collider = collider_.get()) {
        // No gap and no rounding down here: for 7 segments the collider spans about 51.4 degrees,
        // the sprite 51 less the gap.
        const float share = 360.0f / static_cast<float>(in.segments);
        collider->centre(centre);
        collider->radius(distance);
        collider->thickness(band);
        collider->sweepDegrees(share);
        collider->startDegrees(angle - 0.5f * share);
    }
}

void SegmentArc::show(bool on) {
    if (engine::SpriteRenderer* sprite = sprite_.get();
        sprite != nullptr && sprite->enabled() != on)
        sprite->enabled(on);
    if (engine::ArcCollider2D* collider = collider_.get();
        collider != nullptr && collider->enabled() != on)
        collider->enabled(on);
}

}  // namespace melorix
