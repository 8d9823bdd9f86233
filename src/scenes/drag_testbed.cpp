/*
 * Puts DragElement on a bar so that dragging can be tried by hand. registerDragTestbed only hands
 * the builder to the engine under the scene's number. buildDragTestbed then sets the camera,
 * writes two texts and places ground and bar from shared constants, so each collider matches its
 * sprite.
 */
#include "scenes/drag_testbed.h"

#include <string>

#include "engine/physics.h"
#include "engine/render.h"
#include "game/minigames/drag_element.h"
#include "scenes/kit/elements.h"
#include "scenes/kit/world.h"

namespace melorix::scenes {
namespace {

using engine::Color;
using engine::Object;
using engine::SpriteShape;
using engine::Vec2;
namespace kit = melorix::scenes::kit;

// World layout (camera half height 5 units, about 5.6 units across on the 9:16 screen): the
// ground across the lower part of the screen, the bar lying on it.
constexpr Vec2 kGroundCentre{0.0f, -3.2f};
constexpr Vec2 kGroundSize{5.4f, 0.4f};
constexpr Vec2 kBarSize{1.6f, 0.35f};
// Half of both heights stacks the bar on the ground: -3.2 + (0.4 + 0.35) * 0.5 = -2.825, so the
// bar's lower edge and the ground's top meet at -3.0.
constexpr Vec2 kBarCentre{0.0f, kGroundCentre.y + (kGroundSize.y + kBarSize.y) * 0.5f};

}  // namespace

void registerDragTestbed(engine::Engine& engine) {
    engine.registerScene(kDragTestbedScene, "drag testbed", buildDragTestbed);
}

void buildDragTestbed(engine::Engine& engine) {
    engine.camera().orthographicSize = 5.0f;
    engine.camera().position = {0.0f, 0.0f};
    engine.camera().background = {0.07f, 0.08f, 0.14f, 1.0f};

    Object& canvas = kit::canvas(engine, "Canvas", 0);
    // Positions are canvas pixels from the lower left, so the hint at y 1670 sits below the title
    // at 1780.
    kit::text(canvas, "Title", "Drag the bar",
              kit::fromCorner({540.0f, 1780.0f}, {1000.0f, 110.0f}), {.size = 80.0f});
    kit::text(canvas, "Hint", "Hold the mouse button and move it sideways",
              kit::fromCorner({540.0f, 1670.0f}, {1000.0f, 60.0f}),
              {.size = 36.0f, .color = {0.75f, 0.8f, 0.9f, 1.0f}});

    Object& ground = kit::sprite(engine, "Ground", kGroundCentre,
                                 {.shape = SpriteShape::RoundedRect,
                                  .size = kGroundSize,
                                  .color = {0.30f, 0.34f, 0.45f, 1.0f}})
                         .object();
    // A collider without a Rigidbody2D: the ground is given nothing to move it.
    ground.add<engine::BoxCollider2D>(kGroundSize);

    auto& barSprite = kit::sprite(engine, std::string(kDragBar), kBarCentre,
                                  {.shape = SpriteShape::RoundedRect,
                                   .size = kBarSize,
                                   .color = {0.95f, 0.62f, 0.20f, 1.0f},
                                   .order = 2});
    // SpriteLook has no corner radius, so it is set on the returned renderer.
    barSprite.cornerRadius = 0.12f;
    Object& bar = barSprite.object();
    // Kinematic: moved by the velocity the drag gives it alone, never pushed off the ground.
    bar.add<engine::Rigidbody2D>(engine::BodyType::Kinematic);
    bar.add<engine::BoxCollider2D>(kBarSize);
    bar.add<DragElement>();
}

}  // namespace melorix::scenes
