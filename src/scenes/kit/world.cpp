/*
 * Adds sprites and animators to world objects, and builds a segmented ring by placing one sprite
 * child per colour under a common parent.
 */
#include "scenes/kit/world.h"

#include <utility>

namespace melorix::scenes::kit {

engine::SpriteRenderer& sprite(Object& object, const SpriteLook& look) {
    auto& s = object.add<engine::SpriteRenderer>();
    s.shape = look.shape;
    s.size = look.size;
    s.color = look.color;
    s.sortingOrder = look.order;
    s.image = look.image;
    return s;
}

engine::SpriteRenderer& sprite(engine::Engine& engine, std::string name, Vec2 position,
                               const SpriteLook& look, Object* parent) {
    Object& o = engine.create(std::move(name), parent);
    o.localPosition(position);
    return sprite(o, look);
}

// The segments are children of the returned object, so moving or turning it carries the whole
// ring.
Object& ring(engine::Engine& engine, std::string name, Vec2 position,
             std::span<const Color> colours, const RingLook& look, Object* parent) {
    Object& r = engine.create(std::move(name), parent);
    r.localPosition(position);
    // Four colours give a share of 90 degrees. With a gap of 4, each segment sweeps 86 and they
    // start at 2, 92, 182 and 272. An empty list avoids a division by zero here and yields a bare
    // parent, since the loop does not run.
    const float share = colours.empty() ? 360.0f : 360.0f / static_cast<float>(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        auto& s = sprite(engine, "Segment" + std::to_string(i), {},
                         {.shape = engine::SpriteShape::RingSegment,
                          .size = {look.diameter, look.diameter},
                          .color = colours[i],
                          .order = look.order},
                         &r);
        s.thickness = look.thickness;
        s.sweepDegrees = share - look.gapDegrees;
        s.object().localRotation(share * static_cast<float>(i) + look.gapDegrees * 0.5f);
    }
    return r;
}

engine::Animator& animator(Object& object,
                           std::shared_ptr<const engine::AnimatorController> controller,
                           engine::Animator::UpdateMode mode) {
    auto& a = object.add<engine::Animator>(std::move(controller));
    a.updateMode = mode;
    return a;
}

}  // namespace melorix::scenes::kit
