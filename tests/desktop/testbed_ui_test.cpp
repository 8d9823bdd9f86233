// The testbed's interface corner, headless: the panel slides and turns, the backdrop sits behind
// the world and the world-space canvas stands among the bodies.

#include "scenes/testbed_ui.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui.h"
#include "scenes/testbed.h"

namespace {

namespace ui = engine::ui;

TEST(TestbedUi, ThePanelSlidesAndTurnsOverABackdropBehindTheWorld) {
    engine::Engine e;
    melorix::scenes::registerTestbed(e);
    e.start(melorix::scenes::kTestbedScene);
    const engine::Object* backdrop = e.find(melorix::scenes::kBackdropCanvas);
    const engine::Object* world = e.find(melorix::scenes::kWorldCanvas);
    const engine::Object* panel = e.find(melorix::scenes::kSlidingPanel);
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(world, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ui::renderModeOf(*backdrop), ui::RenderMode::BehindWorld);
    EXPECT_EQ(ui::renderModeOf(*world), ui::RenderMode::WorldSpace);
    const auto* note = world->findChild("Area/Note");
    ASSERT_NE(note, nullptr);
    const engine::Vec2 notePosition = note->worldPosition();
    EXPECT_NEAR(notePosition.x, -1.95f, 1e-4f);
    EXPECT_NEAR(notePosition.y, -2.25f, 1e-4f);

    const auto* rt = panel->get<ui::RectTransform>();
    e.step();
    const float startX = rt->canvasRect().center().x;
    for (int frame = 0; frame < 30; ++frame)  // half a second into the slide
        e.step();
    const auto corners = rt->canvasCorners();
    EXPECT_GT(rt->canvasRect().center().x, startX + 20.0f) << "slides to the right";
    EXPECT_GT(std::abs(corners[0].y - corners[3].y), 1.0f) << "its lower edge is tilted";
}

}  // namespace
