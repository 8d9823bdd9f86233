#include "scenes/testbed_ui.h"

#include <string>

#include "engine/clip_builder.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "scenes/kit/elements.h"
#include "scenes/kit/world.h"
#include "scenes/testbed_behaviours.h"

namespace melorix::scenes {
namespace {

using engine::Object;
using engine::Vec2;
namespace ui = engine::ui;
namespace kit = melorix::scenes::kit;

// The level backgrounds' place: a dimmed picture over the whole screen, under the ring.
void buildBackdrop(engine::Engine& engine) {
    Object& canvas = kit::canvas(engine, kBackdropCanvas, 0, ui::RenderMode::BehindWorld);
    kit::image(canvas, "Backdrop", "backgrounds/sfondo", kit::fill(), {0.45f, 0.45f, 0.6f, 1.0f});
}

// A dialog-like panel sliding to and fro above the ring, tilting as it goes.
void buildSlidingPanel(engine::Engine& engine) {
    Object& canvas = kit::canvas(engine, "PanelCanvas", 10);
    const Vec2 left{-220.0f, 500.0f};
    const Vec2 right{220.0f, 500.0f};
    ui::Image& panel = kit::image(canvas, kSlidingPanel, "", kit::centred(left, {360.0f, 90.0f}),
                                  {0.95f, 0.45f, 0.55f, 0.9f});
    kit::text(panel.object(), "Label", "Sliding panel", kit::fill(), {.size = 40.0f});
    kit::animator(panel.object(),
                  engine::controller().state("Slide", engine::clip("Slide", 4.0f)
                                                          .loop()
                                                          .move("", left, right, {0.0f, 2.0f})
                                                          .move("", right, left, {2.0f, 4.0f})
                                                          .rotate("", 12.0f, 0.0f, {0.0f, 1.0f})
                                                          .rotate("", 0.0f, -12.0f, {1.0f, 2.0f})
                                                          .rotate("", -12.0f, 0.0f, {2.0f, 3.0f})
                                                          .rotate("", 0.0f, 12.0f, {3.0f, 4.0f})));
}

// A small play area in world units beside the falling bodies, turning slowly.
void buildWorldCanvas(engine::Engine& engine) {
    Object& canvas = kit::worldCanvas(engine, kWorldCanvas, 1, {-1.95f, -2.25f}, {1.1f, 0.55f});
    Object& area = kit::image(canvas, "Area", "", kit::fill(), {0.98f, 0.8f, 0.3f, 0.95f}).object();
    ui::Image& note = kit::image(area, "Note", "", kit::centred({0.0f, 0.0f}, {0.9f, 0.35f}),
                                 {0.15f, 0.18f, 0.3f, 1.0f});
    kit::text(note.object(), "Label", "World UI", kit::fill(), {.size = 0.2f});
    kit::animator(canvas,
                  engine::controller().state("Turn", engine::clip("Turn", 6.0f)
                                                         .loop()
                                                         .rotate("", -15.0f, 15.0f, {0.0f, 3.0f})
                                                         .rotate("", 15.0f, -15.0f, {3.0f, 6.0f})));
}

// A note bouncing on a world-space canvas of its own: an image element carrying a body and a
// circle collider, falling under gravity onto a trigger floor that sends it up again. Note and
// floor sit on their own physics layer, so the falling bodies and their sensor never see them.
void buildBouncingNote(engine::Engine& engine) {
    const Vec2 size{0.9f, 1.3f};
    Object& canvas = kit::worldCanvas(engine, kNoteCanvas, 1, {2.1f, -2.35f}, size);
    kit::image(canvas, "Area", "", kit::fill(), {0.2f, 0.25f, 0.45f, 0.6f});

    engine::PhysicsWorld& physics = engine.physics();
    const int notes = physics.layer("Notes");
    physics.layersTouch(notes, engine::PhysicsWorld::kDefaultLayer, false);

    const Vec2 floorSize{size.x, 0.1f};
    Object& floor =
        kit::image(canvas, "Floor", "", kit::fromCorner({size.x * 0.5f, 0.05f}, floorSize),
                   {0.4f, 1.0f, 0.5f, 0.8f})
            .object();
    auto& floorCollider = floor.add<engine::BoxCollider2D>(floorSize);
    floorCollider.isTrigger(true);
    floorCollider.layer(notes);

    const float diameter = 0.3f;
    ui::Image& note =
        kit::image(canvas, kBouncingNote, "", kit::centred({0.0f, 0.3f}, {diameter, diameter}),
                   {1.0f, 0.45f, 0.6f, 1.0f});
    kit::text(note.object(), "Label", "\u266A", kit::fill(), {.size = 0.26f});
    note.object().add<engine::Rigidbody2D>(engine::BodyType::Dynamic);
    note.object().add<engine::CircleCollider2D>(diameter * 0.5f).layer(notes);
    // Falling from 0.3 onto the floor's top at -0.55 takes it to about 3.7 units a second; sent
    // up at that speed it climbs back to where it started.
    note.object().add<Bouncer>().speed = 3.7f;
}

}  // namespace

void buildTestbedUi(engine::Engine& engine) {
    buildBackdrop(engine);
    buildSlidingPanel(engine);
    buildWorldCanvas(engine);
    buildBouncingNote(engine);
}

}  // namespace melorix::scenes
