#pragma once
// World pieces for scenes written as code: sprites, a ring of coloured segments, and an
// animator with its controller. Makers return the component or object a builder wires next.

#include <memory>
#include <span>
#include <string>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/render.h"

namespace melorix::scenes::kit {

using engine::Color;
using engine::Object;
using engine::Vec2;

struct SpriteLook {
    engine::SpriteShape shape = engine::SpriteShape::Circle;
    Vec2 size{1.0f, 1.0f};  // world units
    Color color = Color::white();
    int order = 0;
    std::string image{};  // SpriteShape::Image only
};
// Adds a sprite to an object.
engine::SpriteRenderer& sprite(Object& object, const SpriteLook& look);
// A new object at a local position (under parent, else a root) carrying a sprite.
engine::SpriteRenderer& sprite(engine::Engine& engine, std::string name, Vec2 position,
                               const SpriteLook& look, Object* parent = nullptr);

struct RingLook {
    float diameter = 2.3f;    // world units, outer edge
    float thickness = 0.32f;  // fraction of the radius
    float gapDegrees = 4.0f;  // between neighbouring segments
    int order = 0;
};
// A ring of one segment per colour, "Segment0", "Segment1", … counter-clockwise from the +x
// axis, each centred in its equal share of the circle with half the gap on either side.
Object& ring(engine::Engine& engine, std::string name, Vec2 position,
             std::span<const Color> colours, const RingLook& look = {}, Object* parent = nullptr);

// Adds an animator playing the controller, on scaled or unscaled time.
engine::Animator& animator(
    Object& object, std::shared_ptr<const engine::AnimatorController> controller,
    engine::Animator::UpdateMode mode = engine::Animator::UpdateMode::Scaled);

}  // namespace melorix::scenes::kit
