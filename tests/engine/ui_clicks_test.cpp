// Click routing: the top-most button, turned buttons, throwing listeners, canvas render modes
// and world-space canvases.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/ui.h"

#include "ui_test_kit.h"

namespace {

using namespace ui_test;
using engine::ui::Image;

// A 400 × 40 bar turned a quarter about its centre (540, 960) stands 40 wide and 400 tall.
TEST(RotatedButton, TakesClicksInsideItsTurnedShapeOnly) {
    struct Case {
        const char* name;
        Vec2 click;
        bool hit;
    };
    // Turned, the bar covers x 520 to 560 and y 760 to 1160; unturned it would cover x 340 to 740
    // and y 940 to 980. So (720, 960) hits only the unturned shape, and (565, 1100) misses the
    // standing one by 5 pixels.
    const Case cases[] = {
        {"centre", {540, 960}, true},
        {"near the top of the standing bar", {540, 1150}, true},
        {"near the bottom", {555, 775}, true},
        {"where the unturned bar's end was", {720, 960}, false},
        {"just beside the standing bar", {565, 1100}, false},
    };
    Engine e;
    Object& bar = e.create("bar", &makeCanvas(e, "Canvas", 0));
    bar.add<RectTransform>().sizeDelta = {400, 40};
    bar.localRotation(90.0f);
    bar.add<Button>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup is asked directly, so no click needs injecting and no step needs running.
        EXPECT_EQ(engine::ui::buttonAt(e, c.click) != nullptr, c.hit);
    }
}

// --- click routing -----------------------------------------------------------------------------

// Two canvases of buttons; every click appends the clicked button's name to `clicked`.
class ClickTest : public ::testing::Test {
  protected:
    ClickTest() {
        // Created first but sorted on top.
        Object& high = makeCanvas(e, "high", 5);
        Object& low = makeCanvas(e, "low", 0);
        button(low, "back", {0, 0, 1080, 1920});
        button(low, "under", {100, 100, 300, 300});
        button(low, "over", {300, 300, 300, 300});  // later sibling, overlaps "under"
        Button& outer = button(low, "outer", {100, 1000, 400, 400});
        // The rectangle is relative to the parent's lower left corner: with outer at (100, 1000),
        // inner covers (200, 1100) to (300, 1200) on the canvas.
        button(outer.object(), "inner", {100, 100, 100, 100});  // child drawn after its parent
        button(high, "top", {200, 200, 100, 100});              // above "under" of the low canvas
        // This button stays active and merely refuses clicks, so it still covers the backdrop. The
        // next one is inactive and covers nothing.
        button(high, "grey", {700, 700, 200, 200}).interactable = false;
        button(high, "hidden", {700, 1500, 200, 200}).object().setActive(false);
    }

    Button& button(Object& parent, const std::string& name, const Rect& r) {
        Object& o = e.create(name, &parent);
        placeAt(o, r);
        auto& b = o.add<Button>();
        // The name is copied into the listener, since the parameter refers to a string that may be
        // gone once the call returns, long before a click arrives.
        b.onClick.subscribe(this, [this, name] { clicked.push_back(name); });
        return b;
    }

    // Injected clicks are handled during the step. Clearing first makes the result hold the names
    // from this one click alone.
    std::vector<std::string> clickAt(Vec2 screen) {
        clicked.clear();
        injectClicks(e, {screen});
        e.step();
        return clicked;
    }

    Engine e;
    std::vector<std::string> clicked;
};

TEST_F(ClickTest, ReachesTheTopMostButton) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* name;
        Vec2 screenSize;
        Vec2 click;
        Names expected;
    };
    // The overlaps decide these cases: (350, 350) lies in both under and over, and (250, 250) in
    // both under and top. For the letterboxed rows, the canvas is 1080 × 0.5625 = 607.5 pixels
    // wide, leaving 472.5 / 2 = 236.25 on either side, so canvas x 350 lands at 236.25 + 196.875 =
    // 433.125.
    const Case cases[] = {
        {"only the backdrop", {1080, 1920}, {50, 50}, {"back"}},
        {"earlier sibling where not overlapped", {1080, 1920}, {150, 150}, {"under"}},
        {"later sibling on top", {1080, 1920}, {350, 350}, {"over"}},
        {"child above its parent", {1080, 1920}, {250, 1150}, {"inner"}},
        {"parent around its child", {1080, 1920}, {450, 1350}, {"outer"}},
        {"higher sorting order on top", {1080, 1920}, {250, 250}, {"top"}},
        {"non-interactable swallows the click", {1080, 1920}, {800, 800}, {}},
        {"inactive button lets it through", {1080, 1920}, {800, 1600}, {"back"}},
        // 1080 × 1080: canvas scaled by 0.5625, bars of 236.25 px left and right.
        {"letterboxed: canvas (350, 350)", {1080, 1080}, {433.125f, 196.875f}, {"over"}},
        {"letterboxed: canvas (250, 250)", {1080, 1080}, {376.875f, 140.625f}, {"top"}},
        {"letterboxed: on the bar, outside everything", {1080, 1080}, {100, 500}, {}},
        {"outside the canvas", {1080, 1920}, {-5, 2000}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One engine serves all the cases, so the screen size is set anew every time instead of
        // being inherited from the case before.
        e.screenSize(c.screenSize);
        EXPECT_EQ(clickAt(c.click), c.expected);
        // The lookup must agree with the routing. Over the grey button it gives null, not the
        // backdrop underneath.
        EXPECT_EQ(engine::ui::buttonAt(e, c.click) != nullptr, !c.expected.empty());
    }
}

// A drawn image covers what lies beneath it: a panel over another dialog's buttons keeps the
// click, an icon on a button passes it to its button, and an invisible image lets it through.
TEST_F(ClickTest, ADrawnImageCoversTheButtonsBeneathIt) {
    Object& low = *e.find("low");
    const auto imageAt = [&](Object& parent, const std::string& name, const Rect& r, float alpha) {
        Object& o = e.create(name, &parent);
        placeAt(o, r);
        o.add<Image>().color.a = alpha;
        return &o;
    };
    imageAt(low, "panel", {100, 100, 150, 150}, 0.9f);  // over part of "under"
    imageAt(low, "veil", {400, 400, 150, 150}, 0.0f);   // over part of "over", not drawn
    Object* icon = e.find("outer");
    imageAt(*icon, "icon", {0, 0, 80, 80}, 1.0f);  // on "outer", beside "inner"
    Object* disabled = imageAt(low, "off", {0, 1600, 100, 100}, 1.0f);  // over "back"
    disabled->get<Image>()->enabled(false);
    using Names = std::vector<std::string>;
    struct Case {
        const char* name;
        Vec2 click;
        Names expected;
    };
    const Case cases[] = {
        {"a panel keeps the click from the button under it", {150, 150}, {}},
        {"beside the panel the button still takes it", {350, 150}, {"under"}},
        {"an invisible image lets it through", {450, 450}, {"over"}},
        {"an icon passes it to its button", {140, 1040}, {"outer"}},
        {"a disabled image lets it through", {50, 1650}, {"back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clickAt(c.click), c.expected);
    }
}

TEST_F(ClickTest, PressedButtonRemembersTheFrameAndEveryClickCounts) {
    Button* over = engine::ui::buttonAt(e, {350, 350});
    Button* back = engine::ui::buttonAt(e, {50, 50});
    ASSERT_NE(over, nullptr);
    ASSERT_NE(back, nullptr);
    // An extra step first, so that the clicks fall into frame 2 and the remembered number cannot
    // be confused with a first frame.
    e.step();
    // Three clicks within one frame are handled in order, and the repeated one on over counts
    // twice.
    injectClicks(e, {{350, 350}, {50, 50}, {350, 350}});
    e.step();
    EXPECT_EQ(clicked, (std::vector<std::string>{"over", "back", "over"}));
    EXPECT_EQ(over->pressedFrame, 2);
    EXPECT_EQ(back->pressedFrame, 2);
    // A button that was never pressed reports -1.
    EXPECT_EQ(engine::ui::buttonAt(e, {150, 150})->pressedFrame, -1);
}

TEST_F(ClickTest, AThrowingListenerIsLoggedAndLaterClicksStillArrive) {
    engine::ConsoleCapture capture;
    Button* under = engine::ui::buttonAt(e, {150, 150});
    ASSERT_NE(under, nullptr);
    // This listener is added after the one from the fixture, which therefore records the name
    // before the exception is thrown. The exception must cost one error line and must not stop the
    // click on the backdrop.
    under->onClick.subscribe(&capture, [] { throw std::runtime_error("listener broke"); });
    injectClicks(e, {{150, 150}, {50, 50}});
    e.step();
    EXPECT_EQ(clicked, (std::vector<std::string>{"under", "back"}));
    EXPECT_EQ(capture.texts(engine::Channel::Error).size(), 1u);
    EXPECT_TRUE(capture.contains("listener broke"));
}

// --- render modes ------------------------------------------------------------------------------

// Clicks follow the drawing order: canvases behind the world, then world-space canvases, then
// screen overlays, whatever their sorting orders; sorting orders decide within one mode.
TEST(CanvasRenderModes, ClicksReachCanvasesInDrawOrder) {
    using engine::ui::RenderMode;
    Engine e;  // 1080 × 1920 screen, camera half height 5: 192 pixels per world unit
    std::vector<std::string> clicked;
    // Builds a canvas in the given mode. The world size is set on all of them but matters for the
    // world-space one: 2 units are 384 pixels, centred on (540, 960).
    const auto canvas = [&](const char* name, RenderMode mode, int order) -> Object& {
        Object& o = makeCanvas(e, name, order);
        o.get<Canvas>()->renderMode = mode;
        o.get<Canvas>()->worldSize = {2, 2};  // world space: (348, 768)–(732, 1152) on screen
        return o;
    };
    // Places a button that records its own name when clicked. The name is copied into the
    // listener, as the argument is a temporary string.
    const auto button = [&](Object& parent, const std::string& name, const Rect& r) {
        placeAt(e.create(name, &parent), r)
            .object()
            .add<Button>()
            .onClick.subscribe(&clicked, [&clicked, name] { clicked.push_back(name); });
    };
    // The lowest sorting order of all, yet drawn on top. It covers just the left half of the
    // screen, so clicks at x 600 and beyond reach the other canvases.
    button(canvas("overlay", RenderMode::ScreenOverlay, -5), "overlay", {0, 0, 540, 1920});
    Object& world = canvas("world", RenderMode::WorldSpace, 100);
    button(world, "world", {0, 0, 2, 2});
    button(canvas("behind", RenderMode::BehindWorld, 50), "behind", {0, 0, 1080, 1920});
    Object& lowBehind = canvas("behind low", RenderMode::BehindWorld, 10);
    button(lowBehind, "behind low", {0, 0, 1080, 1920});
    // A canvas nested in a world-space canvas is in world space too: (636, 1056)–(732, 1152).
    Object& nested = e.create("nested", &world);
    nested.add<Canvas>().sortingOrder = 200;
    // Offsets of 1.5 units are 288 pixels from the parent's lower left corner, (348, 768), which
    // gives (636, 1056). The nested canvas sets no render mode itself.
    button(nested, "nested", {1.5f, 1.5f, 0.5f, 0.5f});

    struct Case {
        const char* name;
        Vec2 click;
        const char* expected;
    };
    // At (400, 960) the overlay, the world canvas and both canvases behind overlap; at (600, 960)
    // the overlay is out of the way. At (800, 1500) only the two behind remain, and order 50 beats
    // 10.
    const Case cases[] = {
        {"overlay above the world canvas", {400, 960}, "overlay"},
        {"world canvas above the canvases behind", {600, 960}, "world"},
        {"nested canvas in the world canvas's space", {690, 1100}, "nested"},
        {"higher sorting order behind the world", {800, 1500}, "behind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicked.clear();
        injectClicks(e, {c.click});
        e.step();
        EXPECT_EQ(clicked, (std::vector<std::string>{c.expected}));
    }
}

// A 1 × 0.5 button on a world-space canvas placed at (4, -1), seen by a camera at (3, -2): the
// button's centre (4.5, -1) lands on screen pixel (828, 1152), 192 pixels per world unit.
TEST(WorldSpaceCanvas, ClicksMapFromTheScreenIntoTheWorld) {
    struct Case {
        const char* name;
        float canvasRotation;
        Vec2 click;
        bool hit;
    };
    // Unturned, the button covers x 732 to 924 and y 1104 to 1200 on screen. The canvas origin
    // lands on (732, 1152); a quarter turn swings the button centre from half a unit right of it
    // to half a unit above, (732, 1248), so the button then covers x 684 to 780 and y 1152 to
    // 1344.
    const Case cases[] = {
        {"centre", 0, {828, 1152}, true},
        {"inside the right end", 0, {918, 1192}, true},
        {"beyond the right end", 0, {943, 1152}, false},
        {"above the top edge", 0, {828, 1212}, false},
        {"canvas turned: the button stands above the canvas origin", 90, {732, 1300}, true},
        {"canvas turned: where it lay unturned", 90, {828, 1152}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        // The camera position lies at the middle of the screen, so the button centre, 1.5 units
        // right and 1 up from it, is at 540 + 288 and 960 + 192.
        e.camera().position = {3, -2};
        Object& canvas = makeCanvas(e, "world", 0);
        canvas.get<Canvas>()->renderMode = engine::ui::RenderMode::WorldSpace;
        canvas.get<Canvas>()->worldSize = {4, 4};
        canvas.localPosition({4, -1});
        canvas.localRotation(c.canvasRotation);
        Object& b = e.create("button", &canvas);
        auto& rt = b.add<RectTransform>();
        rt.sizeDelta = {1, 0.5f};
        rt.anchoredPosition({0.5f, 0});
        b.add<Button>();
        // Measured in the canvas's own units from its centre, so the rectangle is the same whether
        // or not the canvas is turned.
        expectRect(rt.canvasRect(), {0, -0.25f, 1, 0.5f});
        EXPECT_EQ(engine::ui::buttonAt(e, c.click) != nullptr, c.hit);
    }
}

TEST(Button, ClickRaisesOnlyWhenInteractable) {
    Engine e;
    auto& b = e.create("b").add<Button>();
    int raised = 0;
    b.onClick.subscribe(&raised, [&raised] { ++raised; });
    // The first call raises the event and the second, on a button that is no longer interactable,
    // must not. Neither needs a canvas or a step.
    b.click();
    b.interactable = false;
    b.click();
    EXPECT_EQ(raised, 1);
}

}  // namespace
