// The drag testbed built headless: its parts, and a finger dragging the bar to the right and
// letting go.

#include "scenes/drag_testbed.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/config/savings_fixture.h"
#include "game/minigames/drag_element.h"

namespace {

using engine::Engine;
using engine::Object;
using engine::TouchPhase;
using engine::Vec2;
using melorix::scenes::kDragBar;
using melorix::scenes::kDragTestbedScene;

// Starts the testbed scene for each test and keeps a pointer to its bar. The console capture is
// declared before the engine, so it is built first and destroyed last and also catches what the
// engine prints while it starts and shuts down.
class DragTestbedTest : public configtest::SavingsTest {
  protected:
    void SetUp() override {
        configtest::SavingsTest::SetUp();
        melorix::scenes::registerDragTestbed(engine_);
        engine_.start(kDragTestbedScene);
        // The scene gets one frame before the bar is looked up and the test body begins.
        engine_.step();
        bar_ = engine_.find(kDragBar);
        // A fatal failure in SetUp keeps gtest from running the test body, which is why the tests
        // can use bar_ without a check.
        ASSERT_NE(bar_, nullptr);
    }
    // Feeds one finger, given in world units, and runs the one frame that reads it. A finger that
    // stays down has to be sent again for each frame.
    void touch(Vec2 world, TouchPhase phase) {
        engine_.input().inject({{}, {}, {{0, engine_.worldToScreen(world), {}, phase}}, {}});
        engine_.step();
    }

    engine::ConsoleCapture console_;
    Engine engine_{5};
    Object* bar_ = nullptr;
};

TEST_F(DragTestbedTest, HoldsATitleAGroundAndADraggableBar) {
    EXPECT_EQ(engine_.sceneName(kDragTestbedScene), "drag testbed");
    const auto* title = engine_.findPath("/Canvas/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get<engine::ui::Text>()->text, "Drag the bar");
    const Object* ground = engine_.find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_NE(ground->get<engine::BoxCollider2D>(), nullptr);
    EXPECT_NE(bar_->get<engine::SpriteRenderer>(), nullptr);
    EXPECT_NE(bar_->get<engine::BoxCollider2D>(), nullptr);
    const auto* drag = bar_->get<melorix::DragElement>();
    ASSERT_NE(drag, nullptr);
    // The drag has to move the bar's own body, not that of another object.
    EXPECT_EQ(drag->body.get(), bar_->get<engine::Rigidbody2D>());
    // The bar lies on the ground and is in view.
    const float barBottom =
        bar_->worldPosition().y - bar_->get<engine::SpriteRenderer>()->size.y / 2;
    // Half a height is added or taken because both positions are centres: the bar's lower edge has
    // to meet the ground's upper edge.
    const float groundTop =
        ground->worldPosition().y + ground->get<engine::BoxCollider2D>()->size().y / 2;
    EXPECT_NEAR(barBottom, groundTop, 1e-4f);
    const Vec2 screen = engine_.worldToScreen(bar_->worldPosition());
    EXPECT_GT(screen.y, 0.0f);
    EXPECT_LT(screen.x, engine_.screenSize().x);
}

TEST_F(DragTestbedTest, AFingerDragsTheBarRightAndLettingGoStopsIt) {
    const Vec2 start = bar_->worldPosition();
    // The finger is 1.5 to the right of the bar's centre and 0.8 above it. The bar should take up
    // the first offset and ignore the second.
    const Vec2 finger = start + Vec2{1.5f, 0.8f};
    touch(finger, TouchPhase::Began);
    for (int i = 0; i < 60; ++i)
        touch(finger, TouchPhase::Stationary);
    // It closes in on the finger's x and stays on its line.
    EXPECT_NEAR(bar_->worldPosition().x, finger.x, 0.05f);
    EXPECT_NEAR(bar_->worldPosition().y, start.y, 1e-4f);
    touch(finger, TouchPhase::Ended);
    // Read after the frame that ends the touch, so only movement after the release counts against
    // the bar.
    const float letGo = bar_->worldPosition().x;
    for (int i = 0; i < 30; ++i)
        engine_.step();
    EXPECT_NEAR(bar_->worldPosition().x, letGo, 1e-4f);
    EXPECT_TRUE(console_.contains("TOUCH BEGAN"));
    EXPECT_TRUE(console_.contains("TOUCH END"));
}

}  // namespace
