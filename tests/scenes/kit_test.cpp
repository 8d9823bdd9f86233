// The scene kit, headless: where its elements land, that its buttons reach their bindings, that
// turns add up and dialogs slide in and out on unscaled time, and a small level-like scene
// built from a settings row with nothing but the kit.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "scenes/kit/clips.h"
#include "scenes/kit/dialog.h"
#include "scenes/kit/elements.h"
#include "scenes/kit/gradient.h"
#include "scenes/kit/world.h"

namespace {

namespace kit = melorix::scenes::kit;
namespace ui = engine::ui;
using engine::Color;
using engine::Engine;
using engine::Object;
using engine::Vec2;

void steps(Engine& e, int frames) {
    for (int i = 0; i < frames; ++i)
        e.step();
}

// Clicks a point of the reference canvas (the headless screen is the reference canvas).
void clickAt(Engine& e, Vec2 point) {
    engine::FrameInput input;
    input.clicks = {point};
    e.input().inject(input);
    e.step();
}

// Clicks the middle of the element as it lies at this moment, so an element that is still sliding
// has to settle first. The canvas point can serve as a screen point only because the two have the
// same size here.
void clickOn(Engine& e, const Object& element) {
    clickAt(e, element.get<ui::RectTransform>()->canvasRect().center());
}

// Compares within a thousandth of a unit, since the rectangles come out of float arithmetic. The
// name tells which case or element failed.
void expectRect(const ui::Rect& got, const ui::Rect& want, const char* name) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << name;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << name;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << name;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << name;
}

TEST(KitElements, BoxesPlaceElementsInTheirParent) {
    struct Case {
        const char* name;
        kit::Box box;
        ui::Rect expected;  // under a 400 × 200 panel whose lower left is at (100, 300)
    };
    // Positions name the centre of the element, not its lower-left corner. The panel's centre is
    // (300, 400), so an offset of (50, -40) puts the child's centre at (350, 360), and taking off
    // half of 100 by 50 gives (300, 335). From the corner, (100, 300) plus (60, 30) is (160, 330),
    // less half of 100 by 40 gives (110, 310). An inset of 20 comes off each side, so 400 by 200
    // shrinks to 360 by 160.
    const Case cases[] = {
        {"centred on the parent's centre", kit::centred({0, 0}, {100, 50}), {250, 375, 100, 50}},
        {"centred off the centre", kit::centred({50, -40}, {100, 50}), {300, 335, 100, 50}},
        {"from the lower-left corner", kit::fromCorner({60, 30}, {100, 40}), {110, 310, 100, 40}},
        {"filling", kit::fill(), {100, 300, 400, 200}},
        {"filling with an inset", kit::fill(20), {120, 320, 360, 160}},
    };
    for (const Case& c : cases) {
        Engine e;
        Object& canvas = kit::canvas(e, "Canvas", 0);
        Object& panel = kit::element(canvas, "Panel", kit::fromCorner({300, 400}, {400, 200}));
        Object& child = kit::element(panel, "Child", c.box);
        expectRect(child.get<ui::RectTransform>()->canvasRect(), c.expected, c.name);
    }
}

TEST(KitElements, CanvasesTakeTheirModeAndOrder) {
    Engine e;
    Object& behind = kit::canvas(e, "Behind", 3, ui::RenderMode::BehindWorld);
    Object& world = kit::worldCanvas(e, "World", 2, {1.5f, -2.0f}, {1.0f, 0.5f});
    EXPECT_EQ(behind.get<ui::Canvas>()->sortingOrder, 3);
    EXPECT_EQ(ui::renderModeOf(behind), ui::RenderMode::BehindWorld);
    EXPECT_EQ(ui::renderModeOf(world), ui::RenderMode::WorldSpace);
    EXPECT_EQ(world.worldPosition(), (Vec2{1.5f, -2.0f}));
    // The rectangle of a world canvas is in its own space, centred on zero: a size of 1 by 0.5
    // starts at (-0.5, -0.25). The canvas position does not enter into it.
    expectRect(world.get<ui::Canvas>()->rect(), {-0.5f, -0.25f, 1.0f, 0.5f}, "world rect");
}

// A controller component of the kind scenes bind their buttons to.
struct Flow : engine::Component {
    // Holds the calls in the order they arrive, so one comparison checks which buttons answered,
    // how often and in what order.
    std::vector<std::string> calls;
    void retry() { calls.emplace_back("retry"); }
    void open(std::string what) { calls.push_back("open " + what); }
};

TEST(KitElements, ButtonsCarryTheirLabelAndReachTheirBinding) {
    Engine e;
    Object& canvas = kit::canvas(e, "Canvas", 0);
    auto& flow = e.create("Flow").add<Flow>();
    ui::Button& retry =
        kit::button(canvas, "Retry", "Again", kit::fromCorner({300, 300}, {300, 120}));
    ui::Button& shop = kit::button(canvas, "Shop", "Shop", kit::fromCorner({700, 300}, {300, 120}),
                                   {.color = {0.9f, 0.5f, 0.2f, 1.0f}});
    ui::Button& bare = kit::button(canvas, "Bare", "", kit::fromCorner({500, 800}, {100, 100}));
    ASSERT_NE(kit::labelOf(retry), nullptr);
    EXPECT_EQ(kit::labelOf(retry)->text, "Again");
    // A button made with an empty text has no label object, so callers of labelOf must be ready
    // for null.
    EXPECT_EQ(kit::labelOf(bare), nullptr) << "no label text, no label";
    EXPECT_EQ(shop.object().get<ui::Image>()->color, (Color{0.9f, 0.5f, 0.2f, 1.0f}));
    expectRect(kit::labelOf(shop)->object().get<ui::RectTransform>()->canvasRect(),
               shop.object().get<ui::RectTransform>()->canvasRect(), "the label fills its button");

    ui::bindClick(retry, engine::Ref<Flow>(flow), &Flow::retry);
    // The argument is fixed when the button is bound, and the click passes it on to open.
    ui::bindClick(shop, engine::Ref<Flow>(flow), &Flow::open, std::string("shop"));
    clickOn(e, retry.object());
    clickOn(e, shop.object());
    // The label fills its button, so this lands on the same point as the first click. The second
    // "retry" in the list below shows that a label drawn over the button does not swallow the
    // click.
    clickOn(e, kit::labelOf(retry)->object());  // the label takes no click of its own
    EXPECT_EQ(flow.calls, (std::vector<std::string>{"retry", "open shop", "retry"}));
}

TEST(KitElements, RowsAndColumnsLineUpTheirChildren) {
    struct Case {
        const char* name;
        bool vertical;
    };
    for (const Case c : {Case{"row", false}, Case{"column", true}}) {
        Engine e;
        Object& canvas = kit::canvas(e, "Canvas", 0);
        // The 10 by 10 given here is far too small on purpose. Three children of 200 by 100 with
        // gaps of 20 need 640 by 100 as a row and 200 by 340 as a column, so the group has to
        // grow, and it must do so around its centre.
        const kit::Box place = kit::fromCorner({540, 960}, {10, 10});
        ui::LayoutGroup& group = c.vertical ? kit::column(canvas, "Group", place, {.spacing = 20})
                                            : kit::row(canvas, "Group", place, {.spacing = 20});
        // Keeps the transforms rather than their rectangles, because the rectangles are read only
        // after the step that follows has laid the group out.
        std::vector<const ui::RectTransform*> children;
        for (int i = 0; i < 3; ++i) {
            children.push_back(
                kit::button(group.object(), "B" + std::to_string(i), "x", kit::sized({200, 100}))
                    .object()
                    .get<ui::RectTransform>());
        }
        e.step();
        const ui::Rect block = group.object().get<ui::RectTransform>()->canvasRect();
        EXPECT_NEAR(block.center().x, 540.0f, 1e-3f) << c.name << ": fitted, still centred";
        EXPECT_NEAR(block.center().y, 960.0f, 1e-3f) << c.name;
        for (int i = 1; i < 3; ++i) {
            const ui::Rect a = children[i - 1]->canvasRect();
            const ui::Rect b = children[i]->canvasRect();
            if (c.vertical) {
                // The y axis points up and a column runs downwards, so the gap lies between the
                // bottom of the earlier child and the top of the next one.
                EXPECT_NEAR(a.y - (b.y + b.height), 20.0f, 1e-3f) << c.name << " " << i;
                EXPECT_NEAR(a.x, b.x, 1e-3f) << c.name << " " << i;
            } else {
                EXPECT_NEAR(b.x - (a.x + a.width), 20.0f, 1e-3f) << c.name << " " << i;
                EXPECT_NEAR(a.y, b.y, 1e-3f) << c.name << " " << i;
            }
        }
    }
}

TEST(KitElements, AGridSetsItsCells) {
    Engine e;
    Object& canvas = kit::canvas(e, "Canvas", 0);
    // A centre of (540, 960) and a size of 640 by 400 put the left edge at 220 and the top at
    // 1160. Three cells of 200 with two gaps of 20 fill the 640 exactly.
    ui::LayoutGroup& g =
        kit::grid(canvas, "Grid", kit::fromCorner({540, 960}, {640, 400}), {200, 150}, 3,
                  {.spacing = 20, .align = ui::ChildAlignment::UpperLeft});
    // The cells ask for 10 by 10, so a result of 200 by 150 can only come from the grid.
    for (int i = 0; i < 4; ++i)
        kit::image(g.object(), "Cell" + std::to_string(i), "", kit::sized({10, 10}));
    e.step();
    // Counting from zero, Cell3 is the first of the second row. Going down from the top at 1160
    // past one cell of 150, a gap of 20 and its own height of 150 gives a lower edge of 840.
    expectRect(g.object().findChild("Cell3")->get<ui::RectTransform>()->canvasRect(),
               {220, 1160 - 150 - 20 - 150, 200, 150}, "the fourth cell starts the second row");
}

TEST(KitElements, APanelHasItsTitleAlongItsTop) {
    Engine e;
    Object& canvas = kit::canvas(e, "Canvas", 0);
    const kit::Panel titled = kit::panel(canvas, "Lose", kit::fromCorner({540, 960}, {800, 600}),
                                         {.title = "You missed", .titleHeight = 100});
    const kit::Panel plain = kit::panel(canvas, "Plain", kit::fill());
    ASSERT_NE(titled.title, nullptr);
    EXPECT_EQ(titled.title->text, "You missed");
    EXPECT_EQ(plain.title, nullptr);
    // The panel spans y from 660 to 1260, so a title 100 high along its top starts at 1160 and
    // takes the full width of 800.
    expectRect(titled.title->object().get<ui::RectTransform>()->canvasRect(), {140, 1160, 800, 100},
               "title band");
    // The panel hands out the image component that sits on its own object, not a copy, so a change
    // made through it shows on screen.
    EXPECT_EQ(&titled.image, titled.object.get<ui::Image>());
}

// The colours named bottom and top land there (the left and right ones when turned a quarter).
TEST(KitElements, AGradientPutsItsEndsWhereTheyAreNamed) {
    const Color dark{0.2f, 0.2f, 0.2f, 1.0f};
    const Color light = Color::white();
    struct Case {
        float angle;
        Color lowerLeft, upperLeft, upperRight, lowerRight;
    };
    // Each row lists the corners in the order the mesh gives its vertices: lower left, upper left,
    // upper right, lower right. At 0 the dark end is the bottom pair, at 90 the left pair.
    const Case cases[] = {{0.0f, dark, light, light, dark}, {90.0f, dark, dark, light, light}};
    for (const Case& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle));
        Engine e;
        Object& canvas = kit::canvas(e, "Canvas", 0);
        const kit::Panel panel = kit::panel(canvas, "Shop", kit::centred({0, 0}, {600, 400}));
        kit::gradient(panel.object, dark, light, c.angle);
        const auto mesh = panel.image.buildMesh();
        // Stops here on any other count, as the loop below indexes four vertices.
        ASSERT_EQ(mesh.size(), 4u);
        const Color expected[] = {c.lowerLeft, c.upperLeft, c.upperRight, c.lowerRight};
        for (std::size_t i = 0; i < 4; ++i) {
            // The gradient tints the image rather than replacing its colour: each channel is the
            // product of the two. The check allows a difference of 1 for rounding to whole bytes.
            const ui::Color32 want = ui::toColor32(
                {panel.image.color.r * expected[i].r, panel.image.color.g * expected[i].g,
                 panel.image.color.b * expected[i].b, panel.image.color.a * expected[i].a});
            // Red is enough to tell the ends apart, because both are greys with equal channels.
            EXPECT_NEAR(mesh[i].color.r, want.r, 1) << "corner " << i;
        }
    }
}

TEST(KitWorld, ARingHasOneSegmentPerColourSharingTheCircle) {
    struct Case {
        int segments;
        float gap;
    };
    const Color palette[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
    // With three segments and a gap of 4 the share is 120, each arc sweeps 116 and they start at
    // 2, 122 and 242. A gap of 0 makes four arcs of 90 that touch.
    for (const Case c : {Case{3, 4.0f}, Case{4, 0.0f}, Case{5, 6.0f}}) {
        Engine e;
        // Takes the first colours of the palette, which holds five, so a case may not ask for more
        // segments than that.
        Object& ring = kit::ring(e, "Ring", {0, 1}, std::span(palette, c.segments),
                                 {.diameter = 3.0f, .gapDegrees = c.gap, .order = 2});
        ASSERT_EQ(ring.childCount(), static_cast<std::size_t>(c.segments));
        const float share = 360.0f / static_cast<float>(c.segments);
        for (int i = 0; i < c.segments; ++i) {
            const Object* segment = ring.findChild("Segment" + std::to_string(i));
            ASSERT_NE(segment, nullptr) << c.segments << " " << i;
            const auto* s = segment->get<engine::SpriteRenderer>();
            EXPECT_EQ(s->shape, engine::SpriteShape::RingSegment);
            EXPECT_EQ(s->color, palette[i]);
            EXPECT_EQ(s->sortingOrder, 2);
            EXPECT_FLOAT_EQ(s->size.x, 3.0f);
            EXPECT_NEAR(s->sweepDegrees, share - c.gap, 1e-4f) << c.segments;
            // Half of the gap goes before each segment and half after it, which leaves the gaps
            // centred on the multiples of the share.
            EXPECT_NEAR(segment->localRotation(), share * static_cast<float>(i) + c.gap * 0.5f,
                        1e-4f)
                << c.segments << " " << i;
        }
    }
}

// Presses in the frames given turn a turner of 90° from rest; the rotation it ends at.
TEST(KitClips, TurnsByPressesAddUp) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, kit::Turn>> presses;  // frame, direction
        float expected;
    };
    using enum kit::Turn;
    // Presses 20 frames apart find the turner at rest. One that comes during a turn waits for it
    // to end, so two rights close together reach -180. A third in the same turn finds the trigger
    // already waiting and adds nothing.
    const Case cases[] = {
        {"one left", {{1, Left}}, 90.0f},
        {"three rights, one after the other", {{1, Right}, {20, Right}, {40, Right}}, -270.0f},
        {"four lefts make a whole turn, not wrapped",
         {{1, Left}, {20, Left}, {40, Left}, {60, Left}},
         360.0f},
        {"left then right", {{1, Left}, {20, Right}}, 0.0f},
        {"a press during a turn is kept", {{1, Right}, {3, Right}}, -180.0f},
        {"a second extra press in that turn is dropped",
         {{1, Right}, {3, Right}, {4, Right}},
         -180.0f},
    };
    for (const Case& c : cases) {
        Engine e;
        Object& pivot = e.create("Pivot");
        pivot.localRotation(0.0f);
        auto& turns = kit::animator(pivot, kit::turner(90.0f, 0.12f));
        // Frames count from 1 and the trigger is set before the step, so a press listed at frame 1
        // is seen by the very first step. The 120 frames leave time for the last turn to finish.
        for (int frame = 1; frame <= 120; ++frame) {
            for (const auto& [at, way] : c.presses) {
                if (at == frame)
                    turns.setTrigger(kit::turnTrigger(way, 90.0f));
            }
            e.step();
        }
        // The angle is the plain sum of the turns: four lefts must read 360, not 0.
        EXPECT_NEAR(pivot.localRotation(), c.expected, 1e-3f) << c.name;
        // Being back at rest shows that no kept press is still waiting to play.
        EXPECT_EQ(turns.currentState(), "Idle") << c.name;
    }
}

TEST(KitClips, TurnTriggersNameTheWayAndTheStep) {
    EXPECT_EQ(kit::turnTrigger(kit::Turn::Left, 90.0f), "L90");
    EXPECT_EQ(kit::turnTrigger(kit::Turn::Right, 72.0f), "R72");
    // The step is rounded to whole degrees, so 119.9 gives the same name as 120 and a step with a
    // small float error still finds its trigger.
    EXPECT_EQ(kit::turnTrigger(kit::Turn::Right, 119.9f), "R120");
}

// --- a level-like scene from a settings row, with the kit alone ------------------------------

struct LevelRow {
    std::string name;
    std::string background;
    std::vector<Color> colours;
    // Goes to the turner when the scene is built and to turnTrigger when the ring is turned. Both
    // must get the same value, or the trigger names a turn the animator does not have. The rows
    // below use 360 divided by their number of colours: 90 for four, 60 for six.
    float turnDegrees;
};

// The scene's controller: the dialog's buttons and the pause button call it.
struct LevelFlow : engine::Component {
    // Filled in by buildLevel once the dialog exists. Both lose and retry use it without a check,
    // so it must be set before a button can be clicked.
    engine::Ref<engine::Animator> loseDialog;
    int retries = 0;
    std::string opened;

    // Stops game time and then asks for the dialog. This works only because the dialog's animator
    // runs on unscaled time; on game time it would never slide in.
    void lose() {
        engine().timeScale(0.0f);
        loseDialog->setTrigger(kit::kShow);
    }
    // Sets game time running again as well as hiding the dialog, as the dialog leaves the time
    // scale alone and the game would otherwise stay frozen.
    void retry() {
        ++retries;
        engine().timeScale(1.0f);
        loseDialog->setTrigger(kit::kHide);
    }
    // Only notes the scene asked for. The dialog stays up and time stays stopped, so another of
    // its buttons can still be clicked afterwards.
    void open(std::string scene) { opened = std::move(scene); }
};

// Builds the whole scene from one row. The order matters in two places: the controller has to
// exist before the buttons are bound to it, and it gets the dialog's animator only after the
// dialog is made.
void buildLevel(Engine& e, const LevelRow& row) {
    Object& behind = kit::canvas(e, "Backdrop", 0, ui::RenderMode::BehindWorld);
    kit::image(behind, "Background", row.background, kit::fill(), {0.5f, 0.5f, 0.6f, 1.0f});

    // The animator sits on this parent and turns it, and the ring follows as its child. The ring's
    // own position is left at zero so that it spins about its centre.
    Object& pivot = e.create("RingPivot");
    pivot.localPosition({0.0f, -0.5f});
    kit::ring(e, "Ring", {}, row.colours, {}, &pivot);
    kit::animator(pivot, kit::turner(row.turnDegrees));

    auto& flow = e.create("Level").add<LevelFlow>();
    Object& hud = kit::canvas(e, "Canvas", 10);
    kit::text(hud, "Score", "0", kit::fromCorner({540, 1800}, {600, 100}), {.size = 72});
    kit::text(hud, "Title", row.name, kit::fromCorner({540, 1700}, {600, 60}), {.size = 36});
    ui::bindClick(kit::button(hud, "Pause", "II", kit::fromCorner({980, 1820}, {120, 120})),
                  engine::Ref<LevelFlow>(flow), &LevelFlow::lose);

    const kit::Dialog lose = kit::dialog(hud, "LoseDialog", {.title = "Missed!"});
    ui::bindClick(kit::button(lose.buttons.object(), "retry", "Retry", kit::sized({300, 120})),
                  engine::Ref<LevelFlow>(flow), &LevelFlow::retry);
    ui::bindClick(kit::button(lose.buttons.object(), "menu", "Menu", kit::sized({300, 120})),
                  engine::Ref<LevelFlow>(flow), &LevelFlow::open, std::string("menu"));
    flow.loseDialog = lose.animator;
}

TEST(KitExampleLevel, OneBuilderMakesEachLevelFromItsRow) {
    const LevelRow rows[] = {
        {"Rock",
         "backgrounds/rock_sfondo",
         {{0.90f, 0.62f, 0.0f, 1},
          {0.34f, 0.71f, 0.91f, 1},
          {0.0f, 0.62f, 0.45f, 1},
          {0.94f, 0.89f, 0.26f, 1}},
         90.0f},
        {"Metal",
         "backgrounds/metal_sfondo",
         {{0.90f, 0.62f, 0.0f, 1},
          {0.34f, 0.71f, 0.91f, 1},
          {0.0f, 0.62f, 0.45f, 1},
          {0.94f, 0.89f, 0.26f, 1},
          {0.0f, 0.45f, 0.70f, 1},
          {0.84f, 0.37f, 0.0f, 1}},
         60.0f},
    };
    for (const LevelRow& row : rows) {
        Engine e;
        // The row is captured by reference, which holds because the array outlives the engine made
        // inside the loop.
        e.registerScene(2, row.name, [&row](Engine& engine) { buildLevel(engine, row); });
        e.start(2);
        e.step();
        const char* name = row.name.c_str();

        EXPECT_EQ(e.findPath("/Backdrop/Background")->get<ui::Image>()->sprite, row.background);
        EXPECT_EQ(e.findPath("/RingPivot/Ring")->childCount(), row.colours.size()) << name;
        EXPECT_EQ(e.findPath("/Canvas/Title")->get<ui::Text>()->text, row.name);

        // A right press turns the ring's pivot by the level's step.
        Object& pivot = *e.find("RingPivot");
        pivot.get<engine::Animator>()->setTrigger(
            kit::turnTrigger(kit::Turn::Right, row.turnDegrees));
        steps(e, 30);
        // A right turn lowers the angle, so one press ends at minus the step: -90 for the first
        // row, -60 for the second.
        EXPECT_NEAR(pivot.localRotation(), -row.turnDegrees, 1e-3f) << name;

        // Pause: the dialog slides in though the game stands still, and its buttons answer.
        Object* panel = e.findPath("/Canvas/LoseDialog")->findChild("Panel");  // inactive
        ASSERT_NE(panel, nullptr) << name;
        // The panel is switched off until the dialog is shown, while the dialog object around it
        // stays active and keeps its animator running.
        EXPECT_FALSE(panel->activeSelf()) << name << ": hidden at first";
        clickOn(e, *e.find("Pause"));
        steps(e, 30);
        // Game time is still at zero after these 30 frames, so the slide checked below cannot have
        // used it.
        EXPECT_EQ(e.timeScale(), 0.0f);
        EXPECT_TRUE(panel->activeSelf()) << name;
        EXPECT_NEAR(panel->localPosition().x, 0.0f, 1e-3f) << name;
        EXPECT_NEAR(panel->localPosition().y, 0.0f, 1e-3f) << name << ": slid to its place";
        // The image on the dialog object is the shade behind the panel. It fades in with the slide
        // and is back to clear once the dialog has gone.
        EXPECT_GT(e.findPath("/Canvas/LoseDialog")->get<ui::Image>()->color.a, 0.5f) << name;

        // Menu has to be clicked first: retry starts hiding the dialog, and its buttons leave with
        // it.
        clickOn(e, *e.findPath("/Canvas/LoseDialog/Panel/Buttons/menu"));
        clickOn(e, *e.findPath("/Canvas/LoseDialog/Panel/Buttons/retry"));
        steps(e, 30);
        const auto* flow = e.findObjectOfType<LevelFlow>();
        EXPECT_EQ(flow->opened, "menu") << name;
        EXPECT_EQ(flow->retries, 1) << name;
        // The panel is switched off once it has slid out, which needs the frames stepped above.
        EXPECT_FALSE(panel->activeSelf()) << name << ": hidden again";
        EXPECT_NEAR(e.findPath("/Canvas/LoseDialog")->get<ui::Image>()->color.a, 0.0f, 1e-4f);
    }
}

TEST(KitDialog, ADialogWaitsForItsSlideBeforeHiding) {
    Engine e;
    Object& canvas = kit::canvas(e, "Canvas", 0);
    const kit::Dialog d = kit::dialog(canvas, "Dialog", {.title = "Paused", .vertical = true});
    EXPECT_EQ(d.buttons.direction, ui::LayoutDirection::Vertical);
    // A dialog has to move while the game is paused with a time scale of zero, so its animator
    // must not follow game time.
    EXPECT_EQ(d.animator.updateMode, engine::Animator::UpdateMode::Unscaled);
    e.step();
    d.animator.setTrigger(kit::kShow);
    e.step();
    // Set one frame after the show request, with the slide hardly begun. The trigger has to stay
    // pending until the dialog is fully in, so the next step still reports the showing state.
    d.animator.setTrigger(kit::kHide);  // while it slides in
    e.step();
    EXPECT_EQ(d.animator.currentState(), "Showing");
    // Leaves enough frames for the rest of the slide in and the whole slide out that follows it.
    steps(e, 60);
    EXPECT_EQ(d.animator.currentState(), "Hidden") << "shown, then hidden as asked";
    EXPECT_FALSE(d.panel.object.activeSelf());
}

}  // namespace
