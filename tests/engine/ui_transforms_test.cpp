// Rect transforms, element positions and turns, screen mapping, colours and meshes with their
// effects.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/ui.h"

#include "ui_test_kit.h"

namespace {

using namespace ui_test;

// --- rect transforms ---------------------------------------------------------------------------

struct RectCase {
    // Shown through SCOPED_TRACE, so a failed comparison names its row.
    const char* name;
    bool underPanel;  // under a 400 × 200 centred panel, else directly under the canvas
    // Applied only when underPanel is true; rows directly under the canvas leave it at {1, 1}.
    Vec2 panelScale;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 scale;
    // Expected canvasRect(): measured from the canvas's lower-left corner, with the scales of the
    // element and its parent applied.
    Rect canvas;
    // Expected localRect(): measured from the element's own pivot and left unscaled. A centred
    // pivot on 100 × 50 gives (-50, -25).
    Rect local;
};

// The panel covers (340, 860)–(740, 1060) at scale 1. With full-stretch anchors, sizeDelta is
// added to the parent's size: 400 - 20 by 200 - 20 is 380 × 180, and the centred pivot leaves 10
// on each side, so x is 350 and y is 870. With both anchors at one point, sizeDelta is the size
// itself. The top-left row starts at (340, 1060), moves by (10, -10), and its rectangle hangs 50
// below that pivot, giving y = 1000.
TEST(RectTransform, PlacesByAnchorsPivotAndScale) {
    const RectCase cases[] = {
        {"centred",
         true,
         {1, 1},
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {1, 1},
         {490, 935, 100, 50},
         {-50, -25, 100, 50}},
        {"stretched with margins",
         true,
         {1, 1},
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -20},
         {1, 1},
         {350, 870, 380, 180},
         {-190, -90, 380, 180}},
        {"top-left corner",
         true,
         {1, 1},
         {0, 1},
         {0, 1},
         {0, 1},
         {10, -10},
         {100, 50},
         {1, 1},
         {350, 1000, 100, 50},
         {0, -50, 100, 50}},
        {"horizontal stretch, bottom pivot",
         true,
         {1, 1},
         {0, .5f},
         {1, .5f},
         {.5f, 0},
         {0, 5},
         {0, 40},
         {1, 1},
         {340, 965, 400, 40},
         {-200, 0, 400, 40}},
        {"own scale around the pivot",
         true,
         {1, 1},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {0, 0},
         {100, 50},
         {2, 2},
         {540, 960, 200, 100},
         {0, 0, 100, 50}},
        {"parent scale moves and shrinks",
         true,
         {.5f, .5f},
         {1, 1},
         {1, 1},
         {1, 1},
         {0, 0},
         {100, 50},
         {1, 1},
         {590, 985, 50, 25},
         {-100, -50, 100, 50}},
        {"under a canvas: the whole reference canvas",
         false,
         {1, 1},
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {0, 0},
         {1, 1},
         {0, 0, 1080, 1920},
         {-540, -960, 1080, 1920}},
        {"under a canvas, top-right corner",
         false,
         {1, 1},
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -20},
         {100, 100},
         {1, 1},
         {960, 1800, 100, 100},
         {-100, -100, 100, 100}},
    };
    // At panel scale 0.5 the panel covers (440, 910)–(640, 1010). An element pinned by its
    // top-right corner therefore ends at (640, 1010) and measures 50 × 25, which puts its
    // lower-left corner at (590, 985).
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each row keeps panels and elements of earlier rows out of the
        // hierarchy.
        Engine e;
        Object& canvas = makeCanvas(e, "Canvas", 0);
        Object* parent = &canvas;
        if (c.underPanel) {
            parent = &e.create("panel", &canvas);
            // Anchors, pivot and position keep their defaults; the expected rectangles rely on
            // those defaults centring the panel on the canvas.
            parent->add<RectTransform>().sizeDelta = {400, 200};
            parent->localScale(c.panelScale);
        }
        Object& o = e.create("element", parent);
        auto& rt = o.add<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition(c.anchoredPosition);
        rt.sizeDelta = c.sizeDelta;
        // Scale belongs to the object and not to the RectTransform. Doubling 100 × 50 around a (0,
        // 0) pivot gives 200 × 100 on the canvas from the same corner, (540, 960), while the local
        // rectangle stays 100 × 50.
        o.localScale(c.scale);
        expectRect(rt.canvasRect(), c.canvas);
        expectRect(rt.localRect(), c.local);
    }
}

// Each of 20 nested elements stretches over its parent less 20 × 40, centred, its centre moved
// by (1, 2): the innermost is 1080 - 400 by 1920 - 800, centred at (540 + 20, 960 + 40). A
// scale on the outermost element halves the chain around its pivot (541, 962): each of the 19
// inner offsets then moves the centre by (0.5, 1) on the canvas.
TEST(RectTransform, DeepChainComposesEveryLevel) {
    constexpr int kDepth = 20;
    struct Case {
        const char* name;
        Vec2 outerScale;
        Rect canvas;
    };
    // Unscaled, the centre is (560, 1000), so the corner is (560 - 340, 1000 - 560) = (220, 440).
    // Halved, the centre is (541 + 19 × 0.5, 962 + 19 × 1) = (550.5, 981) and the size 340 × 560,
    // so the corner is (380.5, 701).
    const Case cases[] = {
        {"unscaled", {1, 1}, {220, 440, 680, 1120}},
        {"outermost halved", {.5f, .5f}, {380.5f, 701, 340, 560}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        Object* parent = &makeCanvas(e, "Canvas", 0);
        RectTransform* innermost = nullptr;
        for (int level = 0; level < kDepth; ++level) {
            Object& o = e.create("level" + std::to_string(level), parent);
            auto& rt = o.add<RectTransform>();
            rt.anchorMin = {0, 0};
            rt.anchorMax = {1, 1};
            rt.anchoredPosition({1, 2});
            rt.sizeDelta = {-20, -40};
            // The outermost element's own offset lies in canvas units and is not halved by its
            // scale, which is why 19 offsets shrink and not 20.
            if (level == 0)
                o.localScale(c.outerScale);
            // The next element hangs under this one, so the levels form a chain and not a row of
            // siblings.
            parent = &o;
            innermost = &rt;
        }
        // The same local rectangle is expected in both cases: the scale of an ancestor shows only
        // in canvasRect().
        expectRect(innermost->localRect(), {-340, -560, 680, 1120});
        expectRect(innermost->canvasRect(), c.canvas);
    }
}

// --- one transform ------------------------------------------------------------------------------

// A 200 × 100 element with centred anchors and pivot under a 600 × 400 panel centred on the canvas:
// at local position 0 its rectangle is (440, 910)–(640, 1010).
class ElementTransformTest : public ::testing::Test {
  protected:
    // The body runs after the members below are initialised, so both objects already exist and
    // only need their transforms.
    ElementTransformTest() {
        panel.add<RectTransform>().sizeDelta = {600, 400};
        element.add<RectTransform>().sizeDelta = {200, 100};
    }
    // Declaration order matters: canvas is made from e, panel from canvas and element from panel,
    // and members are initialised in the order they are declared.
    Engine e;
    Object& canvas = makeCanvas(e, "Canvas", 0);
    Object& panel = e.create("panel", &canvas);
    Object& element = e.create("element", &panel);
};

// Checks both directions: writing the local position moves the rectangle, and writing the world
// position is converted back into a local one.
TEST_F(ElementTransformTest, LocalPositionIsTheAnchoredPosition) {
    auto& rt = *element.get<RectTransform>();
    // The rectangle moves from (440, 910) by (30, -40) to (470, 870).
    element.localPosition({30, -40});
    expectRect(rt.canvasRect(), {470, 870, 200, 100});
    // The world position of an element is its pivot on the canvas.
    EXPECT_EQ(element.worldPosition(), (Vec2{570, 920}));
    // The pivot is the centre, so the corner lies at (100 - 100, 200 - 50) = (0, 150). The panel's
    // pivot is at (540, 960), which makes the local position (100 - 540, 200 - 960) = (-440,
    // -760).
    element.worldPosition({100, 200});
    expectRect(rt.canvasRect(), {0, 150, 200, 100});
    EXPECT_EQ(element.localPosition(), (Vec2{-440, -760}));
}

TEST_F(ElementTransformTest, AnimatorTracksMoveAndTurnTheElement) {
    using engine::Keyframe;
    using engine::TrackProperty;
    // Both keys of each track hold the same value, so the expected pose does not depend on the
    // time at which the step samples the clip.
    auto clip = std::make_shared<engine::AnimationClip>(engine::AnimationClip{
        .name = "slide",
        .length = 1.0f,
        .loop = false,
        .tracks = {{.path = "element",
                    .property = TrackProperty::Position,
                    .keys = {Keyframe{0.0f, Vec2{-600, 0}}, Keyframe{1.0f, Vec2{-600, 0}}}},
                   {.path = "element",
                    .property = TrackProperty::Rotation,
                    .keys = {Keyframe{0.0f, 90.0f}, Keyframe{1.0f, 90.0f}}}}});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->layers.push_back({.name = "Base", .states = {{.name = "Slide", .clip = clip}}});
    // The animator sits on the panel, and the track path "element" names the panel's child.
    panel.add<engine::Animator>(controller);
    // One step is enough to apply the pose. The centre goes to 540 - 600 = -60; a 100 × 200 box
    // around (-60, 960) starts at (-110, 860).
    e.step();
    // Slid 600 to the left and turned a quarter: now 100 wide and 200 tall.
    expectRect(element.get<RectTransform>()->canvasRect(), {-110, 860, 100, 200});
}

TEST_F(ElementTransformTest, ABodyCarriesTheElement) {
    auto& body = element.add<engine::Rigidbody2D>(engine::BodyType::Dynamic);
    // Without gravity the height must stay exactly at 910, which lets the y check be strict.
    body.gravityScale(0.0f);
    body.velocity({30, 0});
    for (int frame = 0; frame < 30; ++frame)  // half a second
        e.step();
    const Rect r = element.get<RectTransform>()->canvasRect();
    // 30 units per second for half a second is 15, so x goes from 440 to 455. The tolerance of 1
    // equals two frames of travel at 0.5 each.
    EXPECT_NEAR(r.x, 455, 1.0f);
    EXPECT_FLOAT_EQ(r.y, 910);
}

// The requested position is in canvas space and wins over whatever anchors the template sets,
// under either parent and with a turn.
TEST_F(ElementTransformTest, ATemplateIsPlacedAtTheGivenPosition) {
    const engine::Template note = [](Object& root) {
        auto& rt = root.add<RectTransform>();
        rt.anchorMin = rt.anchorMax = {1, 1};  // far from the point asked for
        rt.sizeDelta = {50, 50};
        root.add<engine::ui::Image>();
    };
    struct Case {
        const char* name;
        Object* parent;
        float rotation;
        Rect expected;
    };
    // The canvas and panel rows expect the same rectangle because the position is not relative to
    // the parent: (300 - 25, 400 - 25). A 50 × 50 square turned by 45 degrees has a bounding box
    // of 50 × √2 = 70.71 a side, so its corner is 300 - 35.36 = 264.64.
    const Case cases[] = {
        {"under the canvas", &canvas, 0.0f, {275, 375, 50, 50}},
        {"under a panel", &panel, 0.0f, {275, 375, 50, 50}},
        {"turned", &panel, 45.0f, {264.64466f, 364.64466f, 70.710678f, 70.710678f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object& o = e.instantiate(note, {300, 400}, c.parent, c.rotation);
        EXPECT_EQ(o.worldPosition(), (Vec2{300, 400}));
        // For a turned element canvasRect() is the axis-aligned box around it, hence the larger
        // size in the last row.
        const Rect r = o.get<RectTransform>()->canvasRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
    }
}

// --- colours and meshes ------------------------------------------------------------------------

TEST(Color32, RoundsToNearestAndClamps) {
    using engine::ui::toColor32;
    // 0.5 × 255 = 127.5 rounds up to 128 and 0.2 × 255 is 51; 1.5 and -0.1 are clamped to 255 and
    // 0.
    EXPECT_EQ(toColor32({0.5f, 0.2f, 1.5f, -0.1f}), (engine::ui::Color32{128, 51, 255, 0}));
    // Truncation would fail here: 0.002 × 255 = 0.51 must become 1, while 254.49 and 127.245 round
    // down.
    EXPECT_EQ(toColor32({0.998f, 0.002f, 0.499f, 1.0f}), (engine::ui::Color32{254, 1, 127, 255}));
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
    // The round trip through floats must return each of the 256 values unchanged.
    for (int v = 0; v < 256; ++v) {
        const auto b = static_cast<std::uint8_t>(v);
        const engine::ui::Color32 c{b, b, b, b};
        EXPECT_EQ(toColor32(engine::ui::fromColor32(c)), c) << v;
    }
}

// Moves every vertex.
struct Shift : engine::ui::MeshEffect {
    Vec2 by;
    explicit Shift(Vec2 offset) : by(offset) {}
    void modifyMesh(std::vector<engine::ui::UIVertex>& vertices) override {
        for (auto& v : vertices)
            v.position += by;
    }
};

// Doubles every position and makes the colour transparent.
struct DoubleAndFade : engine::ui::MeshEffect {
    void modifyMesh(std::vector<engine::ui::UIVertex>& vertices) override {
        for (auto& v : vertices) {
            v.position = v.position * 2.0f;
            // Gives the test a trace in the colour as well as in the positions.
            v.color.a = 0;
        }
    }
};

// Empties the mesh before throwing, so catching the exception alone is not enough: the vertices
// from before the effect have to be restored.
struct Throws : engine::ui::MeshEffect {
    void modifyMesh(std::vector<engine::ui::UIVertex>& vertices) override {
        vertices.clear();
        throw std::runtime_error("bad mesh");
    }
};

// Keeps the vertex order, so comparing the result checks the winding as well as the corners.
std::vector<Vec2> positions(const std::vector<engine::ui::UIVertex>& vertices) {
    std::vector<Vec2> out;
    for (const auto& v : vertices)
        out.push_back(v.position);
    return out;
}

class MeshTest : public ::testing::Test {
  protected:
    // With the pivot at the lower-left corner the local rectangle runs from (0, 0) to (100, 50),
    // which keeps the expected vertices easy to read.
    MeshTest() {
        auto& rt = element.add<RectTransform>();
        rt.sizeDelta = {100, 50};
        rt.pivot = {0, 0};
    }
    Engine e;
    // The parent is a plain object that has no Canvas component; these tests read only the mesh in
    // local space.
    Object& element = e.create("image", &e.create("Canvas"));
};

TEST_F(MeshTest, QuadIsTheLocalRectInTheGraphicsColour) {
    auto& image = element.add<engine::ui::Image>();
    image.color = {1.0f, 0.0f, 0.5f, 1.0f};
    const auto mesh = image.buildMesh();
    // Vertices go lower left, upper left, upper right, lower right. The 0.5 green-to-blue channel
    // value checked below rounds to 128.
    EXPECT_EQ(positions(mesh), (std::vector<Vec2>{{0, 0}, {0, 50}, {100, 50}, {100, 0}}));
    for (const auto& v : mesh)
        EXPECT_EQ(v.color, (engine::ui::Color32{255, 0, 128, 255}));
}

TEST_F(MeshTest, EnabledEffectsRunInComponentOrderAndDisabledOnesAreSkipped) {
    auto& image = element.add<engine::ui::Image>();
    // Shift and doubling do not commute, so the order shows in the result: doubling first would
    // give x = 10 and 210 instead of 20 and 220.
    element.add<Shift>(Vec2{10, 0});
    element.add<DoubleAndFade>();
    // The offset is far outside the quad, so a disabled effect that ran anyway would be
    // unmistakable.
    element.add<Shift>(Vec2{1000, 1000}).enabled(false);
    const auto mesh = image.buildMesh();
    // Shifted first, then doubled: (x + 10) * 2.
    EXPECT_EQ(positions(mesh), (std::vector<Vec2>{{20, 0}, {20, 100}, {220, 100}, {220, 0}}));
    EXPECT_EQ(mesh.front().color.a, 0);
}

TEST_F(MeshTest, AThrowingEffectIsLoggedAndItsChangesDropped) {
    // Must exist before buildMesh(), which is when the effect throws and the error is logged.
    engine::ConsoleCapture capture;
    auto& text = element.add<engine::ui::Text>();
    element.add<Throws>();
    element.add<Shift>(Vec2{1, 1});
    const auto mesh = text.buildMesh();
    // The quad is shifted by (1, 1) from its full four corners: the cleared list was dropped, and
    // the effect after the failing one still ran.
    EXPECT_EQ(positions(mesh), (std::vector<Vec2>{{1, 1}, {1, 51}, {101, 51}, {101, 1}}));
    EXPECT_EQ(capture.texts(engine::Channel::Error).size(), 1u);
    EXPECT_TRUE(capture.contains("bad mesh"));
}

// --- screen mapping ----------------------------------------------------------------------------

TEST(ScreenMapping, FitsTheCanvasCentredWithBars) {
    struct Case {
        Vec2 screen, canvas, onScreen;
    };
    // The scale is the smaller of the two screen-to-canvas ratios. For 1920 × 1080 it is 1080 /
    // 1920 = 0.5625, so the canvas is 607.5 wide, the bars are (1920 - 607.5) / 2 = 656.25 each,
    // and the right edge is at 1263.75. For 1080 × 2400 the scale is 1 and the bars are (2400 -
    // 1920) / 2 = 240.
    const Case cases[] = {
        {{1080, 1920}, {300, 400}, {300, 400}},
        {{540, 960}, {1080, 1920}, {540, 960}},
        {{1920, 1080}, {0, 0}, {656.25f, 0}},  // wide: bars left and right
        {{1920, 1080}, {1080, 1920}, {1263.75f, 1080}},
        {{1080, 2400}, {0, 0}, {0, 240}},  // tall: bars above and below
        {{1080, 2400}, {540, 1920}, {540, 2160}},
    };
    for (const Case& c : cases) {
        Engine e;
        e.screenSize(c.screen);
        const Vec2 s = engine::ui::canvasToScreen(e, c.canvas);
        EXPECT_FLOAT_EQ(s.x, c.onScreen.x);
        EXPECT_FLOAT_EQ(s.y, c.onScreen.y);
        // Starts from the expected screen point and not from s, so the inverse is checked
        // independently of the forward mapping.
        const Vec2 back = engine::ui::screenToCanvas(e, c.onScreen);
        EXPECT_NEAR(back.x, c.canvas.x, 1e-3f);
        EXPECT_NEAR(back.y, c.canvas.y, 1e-3f);
    }
}

}  // namespace
