// The top overlay canvas: above every game canvas, kept across scene loads, and modal panels
// that take the whole input while open.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "platform/local/overlay.h"

namespace {

// One frame of pressed keys and clicks.
engine::FrameInput pressing(std::vector<engine::Key> keys, std::vector<engine::Vec2> clicks = {}) {
    engine::FrameInput input;
    input.keysDown = std::move(keys);
    input.clicks = std::move(clicks);
    return input;
}

using engine::Engine;
using engine::FrameInput;
using engine::Key;
using engine::Object;
using engine::Vec2;
using platform::local::kFullCanvas;
using platform::local::OverlayPanel;
namespace ui = engine::ui;

// A scene with one full-canvas game button at a high sorting order, as a menu would have.
void gameScene(Engine& e, std::vector<std::string>& clicked) {
    Object& canvas = e.create("Canvas");
    // High enough to show that the overlay sorts above large game values; the first test compares
    // against this number.
    canvas.add<ui::Canvas>().sortingOrder = 5000;
    Object& b = e.create("play", &canvas);
    auto& rt = b.add<ui::RectTransform>();
    // Anchors on the parent's corners with no size added make the button cover the canvas, so a
    // click anywhere on it counts unless something above takes it.
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    b.add<ui::Image>();
    // The list is captured by reference and belongs to the fixture, so clicks are gathered in one
    // place whichever scene is loaded.
    b.add<ui::Button>().onClick.subscribe(&b, [&clicked] { clicked.push_back("play"); });
}

struct OverlayTest : ::testing::Test {
    OverlayTest() {
        // Both indices build the same content, so a change of scene replaces the game's objects
        // while the overlay should stay. Registration has to come before start, which loads index
        // 0.
        e.registerScene(0, "first", [this](Engine& en) { gameScene(en, clicked); });
        e.registerScene(1, "second", [this](Engine& en) { gameScene(en, clicked); });
        e.start(0);
    }
    void frame(FrameInput input = {}) {
        // Injected before the step, so that this very frame sees the input. The default argument
        // makes a frame without any.
        e.input().inject(input);
        e.step();
    }
    Engine e;
    std::vector<std::string> clicked;
};

TEST_F(OverlayTest, TheCanvasIsOneAboveEveryGameCanvasAndOutlivesSceneLoads) {
    Object& canvas = platform::local::overlayCanvas(e);
    EXPECT_EQ(&platform::local::overlayCanvas(e), &canvas) << "found again, not made twice";
    EXPECT_GT(canvas.get<ui::Canvas>()->sortingOrder, 5000);

    // Opened before the load, so the checks below tell whether it survived the change of scene.
    OverlayPanel banner(e, "banner", {0, 0, 1080, 150}, OverlayPanel::Input::PassThrough);
    e.loadScene(1);
    frame();
    EXPECT_EQ(e.activeSceneIndex(), 1);
    EXPECT_EQ(&platform::local::overlayCanvas(e), &canvas);
    EXPECT_TRUE(banner.isOpen()) << "a panel stays up across a scene load";
}

TEST_F(OverlayTest, APassThroughPanelLetsTheGameHearTheInput) {
    OverlayPanel strip(e, "strip", {0, 0, 1080, 150}, OverlayPanel::Input::PassThrough);
    // The strip covers y from 0 to 150 and the click is at 960, so this shows that an open
    // pass-through panel does not hold back input elsewhere.
    frame(pressing({Key::Left}, {Vec2{540, 960}}));
    EXPECT_TRUE(e.input().keyDown(Key::Left));
    EXPECT_EQ(clicked, std::vector<std::string>{"play"});
}

TEST_F(OverlayTest, AModalPanelTakesAllInputUntilItCloses) {
    // On the heap so that the handle can be ended in mid-test.
    auto panel = std::make_unique<OverlayPanel>(e, "ad", kFullCanvas, OverlayPanel::Input::Modal);
    int closes = 0;
    ui::Button& close = OverlayPanel::button(*panel->root(), "close", "X", {900, 1740, 150, 150},
                                             engine::Color::white());
    close.onClick.subscribe(&closes, [&closes] { ++closes; });

    // Two clicks in one frame: the first hits nothing but the panel, the second the centre of the
    // close button (900 + 75, 1740 + 75). The game's button lies under both.
    frame(pressing({Key::Escape}, {Vec2{540, 960}, Vec2{975, 1815}}));
    EXPECT_FALSE(e.input().keyDown(Key::Escape)) << "the game hears no key";
    EXPECT_TRUE(panel->keyDown(Key::Escape)) << "the panel does";
    EXPECT_TRUE(clicked.empty()) << "the game's button under the panel took a click";
    EXPECT_EQ(closes, 1) << "the panel's own button works";

    panel.reset();  // the handle going closes the panel
    // The same key and first click as before, so the closed panel is the one difference.
    frame(pressing({Key::Escape}, {Vec2{540, 960}}));
    EXPECT_TRUE(e.input().keyDown(Key::Escape));
    EXPECT_EQ(clicked, std::vector<std::string>{"play"});
}

TEST_F(OverlayTest, ASceneDestroyingThePanelLeavesAClosedHandleAndFreeInput) {
    OverlayPanel panel(e, "ad", kFullCanvas, OverlayPanel::Input::Modal);
    // Takes the panel away from under its handle, as engine code may do without calling close.
    platform::local::overlayCanvas(e).destroy();
    frame();
    EXPECT_FALSE(panel.isOpen());
    // The handle notices that its object is gone and answers null instead of a dangling pointer.
    EXPECT_EQ(panel.root(), nullptr);
    EXPECT_FALSE(panel.keyDown(Key::Escape));
    // The modal hold must end with the panel; otherwise the game would stay deaf to input with
    // nothing on screen to close.
    frame(pressing({Key::B}));
    EXPECT_TRUE(e.input().keyDown(Key::B));
    panel.close();  // closing a handle whose panel is gone is harmless
}

}  // namespace
