// Rect transforms, meshes and effects, layout groups, screen mapping and click routing.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/ui.h"

namespace {

using engine::Engine;
using engine::Object;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Canvas;
using engine::ui::Rect;
using engine::ui::RectTransform;

// The four numbers are compared one by one, so a failure names the side that is off.
// EXPECT_FLOAT_EQ allows a few units in the last place, which takes up the rounding of the scale
// and pivot sums. It reports and carries on, so callers that loop over cases set SCOPED_TRACE
// first to say which case failed.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

Object& makeCanvas(Engine& e, const std::string& name, int sortingOrder) {
    Object& o = e.create(name);
    o.add<Canvas>().sortingOrder = sortingOrder;
    return o;
}

// Clicks are in screen pixels and keep the order given. Nothing reaches a button here: the clicks
// are handled by the next e.step(), so a test has to inject first and step afterwards.
void injectClicks(Engine& e, std::vector<Vec2> clicks) {
    engine::FrameInput input;
    input.clicks = std::move(clicks);
    e.input().inject(input);
}

// An element placed by its lower-left corner in its parent's rect.
RectTransform& placeAt(Object& o, const Rect& r) {
    auto& rt = o.add<RectTransform>();
    // With both anchors on one point the parent's size adds nothing, so sizeDelta is the full
    // size. With the pivot at zero too, anchoredPosition is the distance from the parent's
    // lower-left corner to this element's.
    rt.anchorMin = rt.anchorMax = rt.pivot = Vec2{0.0f, 0.0f};
    rt.anchoredPosition({r.x, r.y});
    rt.sizeDelta = {r.width, r.height};
    return rt;
}

// --- rect transforms ---------------------------------------------------------------------------

struct RectCase {
    const char* name;
    bool underPanel;  // under a 400 × 200 centred panel, else directly under the canvas
    // Read when underPanel is set; the cases placed directly under the canvas leave it at 1.
    Vec2 panelScale;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 scale;
    // Expected canvasRect(): lower-left corner and size on the canvas, with the scales of the
    // element and its parents applied.
    Rect canvas;
    // Expected localRect(): measured from the element's own pivot and before any scale. With own
    // scale 2 it stays 100 × 50 while the canvas rectangle grows to 200 × 100.
    Rect local;
};

TEST(RectTransform, PlacesByAnchorsPivotAndScale) {
    // The panel covers (340, 860)–(740, 1060). Stretched with sizeDelta -20 the element is 400 -
    // 20 by 200 - 20, so 380 × 180 from (350, 870). At panel scale 0.5 the panel shrinks to (440,
    // 910)–(640, 1010), and an element hung from its top-right corner is 50 × 25 from (590, 985).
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
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        Object& canvas = makeCanvas(e, "Canvas", 0);
        Object* parent = &canvas;
        if (c.underPanel) {
            parent = &e.create("panel", &canvas);
            // Anchors and pivot stay at their defaults, which centre the panel on the canvas at
            // (540, 960); the expected numbers of every panel case build on that.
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
        o.localScale(c.scale);
        // No frame has been stepped, so both rectangles have to follow from the values just set,
        // including a scale given after the anchors and size.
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
    // Unscaled, the innermost centre (560, 1000) less half of 680 × 1120 gives (220, 440). Halved,
    // the centre is (541 + 19 × 0.5, 962 + 19 × 1) = (550.5, 981) and the size 340 × 560, which
    // gives (380.5, 701).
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
            // A single scaled level at the top shows that a scale reaches through every level
            // below it, to their offsets as well as their sizes.
            if (level == 0)
                o.localScale(c.outerScale);
            parent = &o;
            innermost = &rt;
        }
        // The same in both cases, because the local rectangle leaves out the scale of the
        // ancestors.
        expectRect(innermost->localRect(), {-340, -560, 680, 1120});
        expectRect(innermost->canvasRect(), c.canvas);
    }
}

// --- one transform ------------------------------------------------------------------------------

// A 200 × 100 element with centred anchors and pivot under a 600 × 400 panel centred on the canvas:
// at local position 0 its rectangle is (440, 910)–(640, 1010).
class ElementTransformTest : public ::testing::Test {
  protected:
    // The body runs after the member initialisers below, so the objects already exist and just
    // need their rectangles.
    ElementTransformTest() {
        panel.add<RectTransform>().sizeDelta = {600, 400};
        element.add<RectTransform>().sizeDelta = {200, 100};
    }
    Engine e;
    // Members are initialised in the order they are declared: the engine must come first, then
    // each parent before its child. Reordering these lines would use an object before it exists.
    Object& canvas = makeCanvas(e, "Canvas", 0);
    Object& panel = e.create("panel", &canvas);
    Object& element = e.create("element", &panel);
};

TEST_F(ElementTransformTest, LocalPositionIsTheAnchoredPosition) {
    auto& rt = *element.get<RectTransform>();
    element.localPosition({30, -40});
    expectRect(rt.canvasRect(), {470, 870, 200, 100});
    // The world position of an element is its pivot on the canvas.
    EXPECT_EQ(element.worldPosition(), (Vec2{570, 920}));
    // Setting the world position goes back through the panel, whose centre is (540, 960): (100 -
    // 540, 200 - 960) = (-440, -760). The rectangle then starts half a size to the lower left, at
    // (0, 150).
    element.worldPosition({100, 200});
    expectRect(rt.canvasRect(), {0, 150, 200, 100});
    EXPECT_EQ(element.localPosition(), (Vec2{-440, -760}));
}

TEST_F(ElementTransformTest, AnimatorTracksMoveAndTurnTheElement) {
    using engine::Keyframe;
    using engine::TrackProperty;
    // Both keys of each track hold the same value, so the pose is the same at whatever time the
    // step samples the clip, and the expected rectangle doesn't depend on the frame length.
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
    // The tracks name their target by the path "element", which is looked up from the animator's
    // object, so the animator belongs on the panel and not on the element.
    panel.add<engine::Animator>(controller);
    // The step applies the tracks. The centre moves to (540 - 600, 960) = (-60, 960), and
    // canvasRect() gives the upright box around the turned element, 100 × 200 from (-110, 860).
    e.step();
    // Slid 600 to the left and turned a quarter: now 100 wide and 200 tall.
    expectRect(element.get<RectTransform>()->canvasRect(), {-110, 860, 100, 200});
}

TEST_F(ElementTransformTest, ABodyCarriesTheElement) {
    auto& body = element.add<engine::Rigidbody2D>(engine::BodyType::Dynamic);
    // Without gravity the movement is purely sideways, which is why y can be compared closely
    // below.
    body.gravityScale(0.0f);
    body.velocity({30, 0});
    for (int frame = 0; frame < 30; ++frame)  // half a second
        e.step();
    const Rect r = element.get<RectTransform>()->canvasRect();
    // 30 canvas units per second for half a second moves the left edge from 440 to 455. The
    // tolerance of 1 is two frames of movement at 0.5 per frame, so the test doesn't hang on the
    // exact number of physics steps.
    EXPECT_NEAR(r.x, 455, 1.0f);
    EXPECT_FLOAT_EQ(r.y, 910);
}

TEST_F(ElementTransformTest, ATemplateIsPlacedAtTheGivenPosition) {
    // The template adds the RectTransform and sets its anchors itself, so the requested position
    // has to hold with the anchors it chose. Under the panel the anchor point is (840, 1160), and
    // reaching (300, 400) takes an anchored position of (-540, -760).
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
    const Case cases[] = {
        {"under the canvas", &canvas, 0.0f, {275, 375, 50, 50}},
        {"under a panel", &panel, 0.0f, {275, 375, 50, 50}},
        {"turned", &panel, 45.0f, {264.64466f, 364.64466f, 70.710678f, 70.710678f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The position is a world position whatever the parent is, so the first two cases expect
        // the same rectangle. Turned by 45 degrees, the box around a 50 × 50 square is 50 × √2 ≈
        // 70.71 wide and starts 35.36 to the left of 300.
        Object& o = e.instantiate(note, {300, 400}, c.parent, c.rotation);
        EXPECT_EQ(o.worldPosition(), (Vec2{300, 400}));
        const Rect r = o.get<RectTransform>()->canvasRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
    }
}

// A 400 × 40 bar turned a quarter about its centre (540, 960) stands 40 wide and 400 tall.
TEST(RotatedButton, TakesClicksInsideItsTurnedShapeOnly) {
    struct Case {
        const char* name;
        Vec2 click;
        bool hit;
    };
    // Standing, the bar covers (520, 760)–(560, 1160). The click at (720, 960) lies inside the
    // unturned bar, (340, 940)–(740, 980), so it would hit if the rotation were ignored; (565,
    // 1100) misses the right edge by 5.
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
        // buttonAt answers from the current transforms, so no frame needs to be stepped before
        // asking.
        EXPECT_EQ(engine::ui::buttonAt(e, c.click) != nullptr, c.hit);
    }
}

// --- colours and meshes ------------------------------------------------------------------------

TEST(Color32, RoundsToNearestAndClamps) {
    using engine::ui::toColor32;
    // 0.5 × 255 = 127.5 rounds up to 128 and 0.2 × 255 = 51 is exact; 1.5 and -0.1 are clamped to
    // 255 and 0.
    EXPECT_EQ(toColor32({0.5f, 0.2f, 1.5f, -0.1f}), (engine::ui::Color32{128, 51, 255, 0}));
    // These values tell rounding from truncation: 254.49 gives 254, 0.51 gives 1 and 127.245 gives
    // 127.
    EXPECT_EQ(toColor32({0.998f, 0.002f, 0.499f, 1.0f}), (engine::ui::Color32{254, 1, 127, 255}));
    // Every byte value has to survive the trip to a float colour and back. The counter is an int
    // because a std::uint8_t would wrap to 0 before reaching 256 and the loop would not end.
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
    // Scales about the local origin, so it doesn't commute with Shift: the order in which the two
    // run shows in the result.
    void modifyMesh(std::vector<engine::ui::UIVertex>& vertices) override {
        for (auto& v : vertices) {
            v.position = v.position * 2.0f;
            v.color.a = 0;
        }
    }
};

// Empties the mesh before it throws. A builder that kept the half-done work would return no
// vertices, which is how the test tells a dropped change from a kept one.
struct Throws : engine::ui::MeshEffect {
    void modifyMesh(std::vector<engine::ui::UIVertex>& vertices) override {
        vertices.clear();
        throw std::runtime_error("bad mesh");
    }
};

// Keeps the vertex order, so comparing the result also checks the order of the corners.
std::vector<Vec2> positions(const std::vector<engine::ui::UIVertex>& vertices) {
    std::vector<Vec2> out;
    for (const auto& v : vertices)
        out.push_back(v.position);
    return out;
}

class MeshTest : public ::testing::Test {
  protected:
    MeshTest() {
        auto& rt = element.add<RectTransform>();
        rt.sizeDelta = {100, 50};
        // A pivot at the lower-left corner makes the local rectangle (0, 0)–(100, 50), so the
        // expected vertices are plain corner values.
        rt.pivot = {0, 0};
    }
    Engine e;
    Object& element = e.create("image", &e.create("Canvas"));
};

TEST_F(MeshTest, QuadIsTheLocalRectInTheGraphicsColour) {
    auto& image = element.add<engine::ui::Image>();
    image.color = {1.0f, 0.0f, 0.5f, 1.0f};
    const auto mesh = image.buildMesh();
    // The corners run from lower left to upper left, upper right and lower right. Effects and
    // expected lists in the other mesh tests depend on this order.
    EXPECT_EQ(positions(mesh), (std::vector<Vec2>{{0, 0}, {0, 50}, {100, 50}, {100, 0}}));
    for (const auto& v : mesh)
        EXPECT_EQ(v.color, (engine::ui::Color32{255, 0, 128, 255}));
}

TEST_F(MeshTest, EnabledEffectsRunInComponentOrderAndDisabledOnesAreSkipped) {
    auto& image = element.add<engine::ui::Image>();
    element.add<Shift>(Vec2{10, 0});
    element.add<DoubleAndFade>();
    // Still attached but switched off. Had it run, each corner would have moved by 1000 in both
    // directions.
    element.add<Shift>(Vec2{1000, 1000}).enabled(false);
    const auto mesh = image.buildMesh();
    // Shifted first, then doubled: (x + 10) * 2.
    EXPECT_EQ(positions(mesh), (std::vector<Vec2>{{20, 0}, {20, 100}, {220, 100}, {220, 0}}));
    EXPECT_EQ(mesh.front().color.a, 0);
}

TEST_F(MeshTest, AThrowingEffectIsLoggedAndItsChangesDropped) {
    engine::ConsoleCapture capture;
    auto& text = element.add<engine::ui::Text>();
    element.add<Throws>();
    // Sits behind the failing effect. It has to receive the mesh as it was before the failure, so
    // (0, 0) becomes (1, 1): one bad effect neither stops the later ones nor spoils their input.
    element.add<Shift>(Vec2{1, 1});
    const auto mesh = text.buildMesh();
    EXPECT_EQ(positions(mesh), (std::vector<Vec2>{{1, 1}, {1, 51}, {101, 51}, {101, 1}}));
    EXPECT_EQ(capture.texts(engine::Channel::Error).size(), 1u);
    EXPECT_TRUE(capture.contains("bad mesh"));
}

// --- layout ------------------------------------------------------------------------------------

struct LayoutCase {
    engine::ui::LayoutDirection direction;
    // Expected rectangles on the canvas. Vertical: the first top edge is 1260 - 10 = 1250, so a
    // starts at 1250 - 40 = 1210 and b at 1210 - 5 - 60 = 1145. Horizontal: b starts at 350 + 100
    // + 5 = 455, with top edges level. In the grid each child takes the 50 × 50 cell in place of
    // its own size, and c, the third, opens the second row.
    Rect a, b, c;
};

TEST(LayoutGroup, PlacesActiveChildrenFromTheTopLeft) {
    using engine::ui::LayoutDirection;
    // The group spans (340, 660)–(740, 1260); padding 10, spacing 5.
    const LayoutCase cases[] = {
        {LayoutDirection::Vertical,
         {350, 1210, 100, 40},
         {350, 1145, 100, 60},
         {350, 1110, 80, 30}},
        {LayoutDirection::Horizontal,
         {350, 1210, 100, 40},
         {455, 1190, 100, 60},
         {560, 1220, 80, 30}},
        {LayoutDirection::Grid, {350, 1200, 50, 50}, {405, 1200, 50, 50}, {350, 1145, 50, 50}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        Engine e;
        Object& group = e.create("group", &makeCanvas(e, "Canvas", 0));
        group.add<RectTransform>().sizeDelta = {400, 600};
        auto& layout = group.add<engine::ui::LayoutGroup>();
        layout.direction = c.direction;
        layout.padding = 10;
        layout.spacing = 5;
        layout.columns = 2;
        layout.cellSize = {50, 50};
        // The return type is spelled out because a lambda would otherwise deduce a plain value and
        // copy the component, and the layout would then move the original and not the copy.
        const auto child = [&](const char* name, Vec2 size) -> RectTransform& {
            auto& rt = e.create(name, &group).add<RectTransform>();
            rt.sizeDelta = size;
            return rt;
        };
        auto& a = child("a", {100, 40});
        // Placed between a and b on purpose for the check: if the inactive child were counted, b
        // would be pushed 505 further down or along.
        auto& hidden = child("hidden", {500, 500});
        hidden.object().setActive(false);
        // A child without a RectTransform takes no place and adds no spacing either, since b is
        // expected right after a.
        e.create("no rect", &group);
        auto& b = child("b", {100, 60});
        auto& cc = child("c", {80, 30});
        e.step();  // the group lays out every frame
        expectRect(a.canvasRect(), c.a);
        expectRect(b.canvasRect(), c.b);
        expectRect(cc.canvasRect(), c.c);
        // The layout leaves a child it skips untouched, so the hidden one keeps its starting
        // position.
        EXPECT_EQ(hidden.anchoredPosition(), (Vec2{0, 0}));
    }
}

// A 400 × 600 group centred on the canvas, (340, 660)–(740, 1260), padding 10, spacing 5, with
// children a (100 × 40) and b (80 × 30).
class LayoutTest : public ::testing::Test {
  protected:
    LayoutTest() {
        // The LayoutGroup is already attached by the member initialiser when the rectangle is
        // added here; both are in place before a test calls layout().
        group.add<RectTransform>().sizeDelta = {400, 600};
        layout.padding = 10;
        layout.spacing = 5;
        layout.columns = 2;
        layout.cellSize = {50, 50};
    }
    RectTransform& child(const std::string& name, Vec2 size, Object* parent = nullptr) {
        auto& rt = e.create(name, parent != nullptr ? parent : &group).add<RectTransform>();
        rt.sizeDelta = size;
        return rt;
    }
    Engine e;
    Object& group = e.create("group", &makeCanvas(e, "Canvas", 0));
    engine::ui::LayoutGroup& layout = group.add<engine::ui::LayoutGroup>();
};

// "Destroy every child, then build the new ones" in one frame: the doomed children still count
// as children until the frame ends, but the layout already leaves them out.
TEST_F(LayoutTest, ChildrenBeingDestroyedTakeNoPlace) {
    for (int i = 0; i < 3; ++i)
        child("old" + std::to_string(i), {100, 100});
    layout.layout();
    // The index loop depends on childCount() staying the same while children are destroyed. If
    // destroy() removed them at once, the indices would shift and every second child would be
    // missed.
    for (std::size_t i = 0; i < group.childCount(); ++i)
        group.child(i).destroy();
    auto& fresh = child("fresh", {100, 40});
    layout.layout();
    // Directly below the top padding: 1250 - 40 = 1210. Counting the three old children would put
    // it 3 × 105 = 315 lower.
    expectRect(fresh.canvasRect(), {350, 1210, 100, 40});
    // Ends the frame, which really removes the old children, and lays out again; the new child
    // must not jump.
    e.step();
    ASSERT_EQ(group.childCount(), 1u);
    expectRect(fresh.canvasRect(), {350, 1210, 100, 40});
}

TEST_F(LayoutTest, ChildAlignmentPlacesTheContentInTheGroup) {
    using engine::ui::ChildAlignment;
    using engine::ui::LayoutDirection;
    struct Case {
        const char* name;
        LayoutDirection direction;
        ChildAlignment alignment;
        // Each child is also aligned across the direction of the layout. For the middle centre the
        // content covers y 922.5–997.5 about (540, 960), so a starts at 957.5 and b, 80 wide, at x
        // = 500 rather than at a's 490.
        Rect a, b;
    };
    // Vertical content is 100 × 75, horizontal 185 × 40, grid 105 × 50; the inner area is
    // (350, 670)–(730, 1250).
    const Case cases[] = {
        {"vertical, upper left",
         LayoutDirection::Vertical,
         ChildAlignment::UpperLeft,
         {350, 1210, 100, 40},
         {350, 1175, 80, 30}},
        {"vertical, middle centre",
         LayoutDirection::Vertical,
         ChildAlignment::MiddleCenter,
         {490, 957.5f, 100, 40},
         {500, 922.5f, 80, 30}},
        {"vertical, lower right",
         LayoutDirection::Vertical,
         ChildAlignment::LowerRight,
         {630, 705, 100, 40},
         {650, 670, 80, 30}},
        {"horizontal, upper centre",
         LayoutDirection::Horizontal,
         ChildAlignment::UpperCenter,
         {447.5f, 1210, 100, 40},
         {552.5f, 1220, 80, 30}},
        {"horizontal, middle right",
         LayoutDirection::Horizontal,
         ChildAlignment::MiddleRight,
         {545, 940, 100, 40},
         {650, 945, 80, 30}},
        {"horizontal, lower left",
         LayoutDirection::Horizontal,
         ChildAlignment::LowerLeft,
         {350, 670, 100, 40},
         {455, 670, 80, 30}},
        {"grid, middle centre",
         LayoutDirection::Grid,
         ChildAlignment::MiddleCenter,
         {487.5f, 935, 50, 50},
         {542.5f, 935, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layout.direction = c.direction;
        layout.childAlignment = c.alignment;
        auto& a = child("a", {100, 40});
        auto& b = child("b", {80, 30});
        layout.layout();
        expectRect(a.canvasRect(), c.a);
        expectRect(b.canvasRect(), c.b);
        a.object().destroy();
        b.object().destroy();
        // The cases share one group, so the step removes this case's children before the next case
        // adds its own. The references a and b must not be used after it.
        e.step();
    }
}

// A group that fits its content keeps its pivot where it is and takes its preferred size: the
// content and the padding around it.
TEST_F(LayoutTest, AFittingGroupSizesItselfToItsChildren) {
    using engine::ui::LayoutDirection;
    struct Case {
        const char* name;
        LayoutDirection direction;
        bool fitWidth, fitHeight;
        int children;
        // size is what the group ends up with, preferred what preferredSize() reports. They differ
        // where one direction isn't fitted: the height-only group stays 400 wide but still prefers
        // 120.
        Vec2 size, preferred;
    };
    // Three 100 × 40 children in a column need 3 × 40 + 2 × 5 + 2 × 10 = 150 in height. Three 50 ×
    // 50 cells in two columns make two rows, 50 + 5 + 50 + 20 = 125 each way, while a single child
    // takes one column and not two, so 70.
    const Case cases[] = {
        {"vertical, both ways", LayoutDirection::Vertical, true, true, 3, {120, 150}, {120, 150}},
        {"vertical, height only",
         LayoutDirection::Vertical,
         false,
         true,
         3,
         {400, 150},
         {120, 150}},
        {"horizontal, width only",
         LayoutDirection::Horizontal,
         true,
         false,
         2,
         {225, 600},
         {225, 60}},
        {"grid, a short last row", LayoutDirection::Grid, true, true, 3, {125, 125}, {125, 125}},
        {"grid, one row", LayoutDirection::Grid, true, true, 1, {70, 70}, {70, 70}},
        {"no children: the padding", LayoutDirection::Vertical, true, true, 0, {20, 20}, {20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine fresh;
        Object& g = fresh.create("group", &makeCanvas(fresh, "Canvas", 0));
        auto& rt = g.add<RectTransform>();
        rt.anchorMin = {0, 0};
        // Across stretched anchors the width is 1080 + sizeDelta.x. Fitting to 120 therefore means
        // a sizeDelta.x of -960; writing 120 there would make the group 1200 wide.
        rt.anchorMax = {1, 0};  // the width follows the canvas, less 680
        rt.pivot = {0, 1};
        rt.sizeDelta = {-680, 600};
        rt.anchoredPosition({100, 1800});
        auto& l = g.add<engine::ui::LayoutGroup>();
        l.direction = c.direction;
        l.padding = 10;
        l.spacing = 5;
        l.columns = 2;
        l.cellSize = {50, 50};
        l.fitWidth = c.fitWidth;
        l.fitHeight = c.fitHeight;
        for (int i = 0; i < c.children; ++i)
            fresh.create("child", &g).add<RectTransform>().sizeDelta = {100, 40};
        l.layout();
        // The pivot is the top-left corner, so the left edge stays at 100 and the top at 1800, and
        // a change of height moves the lower edge.
        expectRect(rt.canvasRect(), {100, 1800 - c.size.y, c.size.x, c.size.y});
        EXPECT_EQ(l.preferredSize(), c.preferred);
    }
}

// Rows that fit their buttons inside a column that fits its rows settle in one layout pass.
TEST_F(LayoutTest, NestedFittingGroupsSettleInOnePass) {
    layout.fitWidth = layout.fitHeight = true;
    // The rows start with no size. A column that measured them before they had fitted their
    // buttons would come out 20 × 25, so the inner groups have to be sized first.
    auto& top = child("row0", {0, 0});
    auto& bottom = child("row1", {0, 0});
    for (RectTransform* row : {&top, &bottom}) {
        auto& rowLayout = row->object().add<engine::ui::LayoutGroup>();
        rowLayout.direction = engine::ui::LayoutDirection::Horizontal;
        rowLayout.spacing = 5;
        rowLayout.fitWidth = rowLayout.fitHeight = true;
    }
    for (int i = 0; i < 3; ++i)
        child("button", {100, 40}, &top.object());
    child("button", {60, 70}, &bottom.object());
    layout.layout();
    // Rows of 310 × 40 and 60 × 70; the column is 330 × 135 around its centre (540, 960).
    expectRect(group.get<RectTransform>()->canvasRect(), {375, 892.5f, 330, 135});
    // The column's top edge is 892.5 + 135 = 1027.5; less the padding of 10 and the height of 40
    // that is 977.5. The second row follows at 977.5 - 5 - 70 = 902.5.
    expectRect(top.canvasRect(), {385, 977.5f, 310, 40});
    expectRect(bottom.canvasRect(), {385, 902.5f, 60, 70});
}

// --- screen mapping ----------------------------------------------------------------------------

TEST(ScreenMapping, FitsTheCanvasCentredWithBars) {
    struct Case {
        Vec2 screen, canvas, onScreen;
    };
    // The scale is the smaller of the two ratios. On 1920 × 1080 it is 1080 / 1920 = 0.5625, so
    // the canvas is 607.5 wide and each bar is (1920 - 607.5) / 2 = 656.25. On 1080 × 2400 the
    // scale is 1 and each bar is 240 high.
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
        // The way back starts from the expected screen point, not from s, so an error in one
        // direction can't cancel out an error in the other.
        const Vec2 back = engine::ui::screenToCanvas(e, c.onScreen);
        EXPECT_NEAR(back.x, c.canvas.x, 1e-3f);
        EXPECT_NEAR(back.y, c.canvas.y, 1e-3f);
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
        // Covers the whole canvas and comes first, so it lies beneath its siblings and catches the
        // clicks they let through.
        button(low, "back", {0, 0, 1080, 1920});
        button(low, "under", {100, 100, 300, 300});
        button(low, "over", {300, 300, 300, 300});  // later sibling, overlaps "under"
        Button& outer = button(low, "outer", {100, 1000, 400, 400});
        // Its position counts from the corner of "outer", so on the canvas it covers (200,
        // 1100)–(300, 1200).
        button(outer.object(), "inner", {100, 100, 100, 100});  // child drawn after its parent
        button(high, "top", {200, 200, 100, 100});              // above "under" of the low canvas
        button(high, "grey", {700, 700, 200, 200}).interactable = false;
        button(high, "hidden", {700, 1500, 200, 200}).object().setActive(false);
    }

    Button& button(Object& parent, const std::string& name, const Rect& r) {
        Object& o = e.create(name, &parent);
        placeAt(o, r);
        auto& b = o.add<Button>();
        // The name is captured by value because the listener outlives this call, while the
        // parameter is just a reference to the caller's string.
        b.onClick.subscribe(this, [this, name] { clicked.push_back(name); });
        return b;
    }

    std::vector<std::string> clickAt(Vec2 screen) {
        // Clears the names of earlier clicks, so the result holds what this one click reached.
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
        // The engine is shared by all the cases and keeps its last screen size, so each case sets
        // its own before clicking.
        e.screenSize(c.screenSize);
        EXPECT_EQ(clickAt(c.click), c.expected);
        // buttonAt must agree with the routing. Over the grey button it returns null although
        // "back" lies beneath, so null also stands for a click that was swallowed.
        EXPECT_EQ(engine::ui::buttonAt(e, c.click) != nullptr, !c.expected.empty());
    }
}

TEST_F(ClickTest, PressedButtonRemembersTheFrameAndEveryClickCounts) {
    Button* over = engine::ui::buttonAt(e, {350, 350});
    Button* back = engine::ui::buttonAt(e, {50, 50});
    ASSERT_NE(over, nullptr);
    ASSERT_NE(back, nullptr);
    // Lets one frame pass, so the clicks fall in frame 2 and the expected number can't be mistaken
    // for a starting value.
    e.step();
    injectClicks(e, {{350, 350}, {50, 50}, {350, 350}});
    e.step();
    EXPECT_EQ(clicked, (std::vector<std::string>{"over", "back", "over"}));
    // The frame number is the same however often the button was clicked in that frame; the
    // repeated click shows in the list of names. A button that was never pressed holds -1.
    EXPECT_EQ(over->pressedFrame, 2);
    EXPECT_EQ(back->pressedFrame, 2);
    EXPECT_EQ(engine::ui::buttonAt(e, {150, 150})->pressedFrame, -1);
}

TEST_F(ClickTest, AThrowingListenerIsLoggedAndLaterClicksStillArrive) {
    engine::ConsoleCapture capture;
    Button* under = engine::ui::buttonAt(e, {150, 150});
    ASSERT_NE(under, nullptr);
    // Joins the fixture's own listener on the same button. That one still records "under", and the
    // exception must stop neither it nor the click on "back" that follows in the same frame.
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
    const auto canvas = [&](const char* name, RenderMode mode, int order) -> Object& {
        Object& o = makeCanvas(e, name, order);
        o.get<Canvas>()->renderMode = mode;
        // Set on every canvas, but it matters for the world-space one, where coordinates and sizes
        // are in world units.
        o.get<Canvas>()->worldSize = {2, 2};  // world space: (348, 768)–(732, 1152) on screen
        return o;
    };
    const auto button = [&](Object& parent, const std::string& name, const Rect& r) {
        placeAt(e.create(name, &parent), r)
            .object()
            .add<Button>()
            .onClick.subscribe(&clicked, [&clicked, name] { clicked.push_back(name); });
    };
    // Has the lowest sorting order of all and still has to win at (400, 960), where the world
    // canvas and both canvases behind also lie under the click. It covers the left half, which
    // leaves x above 540 for the other cases.
    button(canvas("overlay", RenderMode::ScreenOverlay, -5), "overlay", {0, 0, 540, 1920});
    Object& world = canvas("world", RenderMode::WorldSpace, 100);
    button(world, "world", {0, 0, 2, 2});
    button(canvas("behind", RenderMode::BehindWorld, 50), "behind", {0, 0, 1080, 1920});
    // Created after "behind" but with a lower order, so the last case shows that the sorting order
    // decides and not the order of creation.
    Object& lowBehind = canvas("behind low", RenderMode::BehindWorld, 10);
    button(lowBehind, "behind low", {0, 0, 1080, 1920});
    // A canvas nested in a world-space canvas is in world space too: (636, 1056)–(732, 1152).
    Object& nested = e.create("nested", &world);
    // Its render mode isn't set; it takes the space of the canvas it sits in, and its higher order
    // puts it above the "world" button.
    nested.add<Canvas>().sortingOrder = 200;
    button(nested, "nested", {1.5f, 1.5f, 0.5f, 0.5f});

    struct Case {
        const char* name;
        Vec2 click;
        const char* expected;
    };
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
    // Unturned, the button covers (732, 1104)–(924, 1200) on screen, so 918 hits and 943 misses.
    // Turned a quarter about the canvas origin at pixel (732, 1152), its centre moves to (732,
    // 1248) and it covers (684, 1152)–(780, 1344).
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
        // On a world-space canvas the rectangle counts from the canvas centre in world units and
        // leaves out where the canvas stands or how it is turned, so all cases expect the same
        // one.
        expectRect(rt.canvasRect(), {0, -0.25f, 1, 0.5f});
        EXPECT_EQ(engine::ui::buttonAt(e, c.click) != nullptr, c.hit);
    }
}

TEST(Button, ClickRaisesOnlyWhenInteractable) {
    Engine e;
    // The button has no canvas and no rectangle: click() raises the event directly, without any
    // screen position or routing.
    auto& b = e.create("b").add<Button>();
    int raised = 0;
    b.onClick.subscribe(&raised, [&raised] { ++raised; });
    b.click();
    // The second click() must be ignored by the button itself, so code that calls it directly is
    // held to the same rule as a routed click.
    b.interactable = false;
    b.click();
    EXPECT_EQ(raised, 1);
}

}  // namespace
