// Layout groups: placing children, alignment, groups that fit their content, nested groups, and
// passes skipped while nothing changed.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"

#include "ui_test_kit.h"

namespace {

using namespace ui_test;

// --- layout ------------------------------------------------------------------------------------

struct LayoutCase {
    engine::ui::LayoutDirection direction;
    // Expected rectangles on the canvas, as left, bottom, width and height, with y growing
    // upwards.
    Rect a, b, c;
};

// Placement starts at the inner top left corner, (350, 1250). Vertically, a has its bottom at 1250
// - 40 = 1210, b at 1210 - 5 - 60 = 1145 and c at 1145 - 5 - 30 = 1110. Horizontally the tops line
// up and x advances by width plus 5: 350, 455, 560. The grid gives every child the 50 × 50 cell in
// place of its own size, and the third starts a second row at 1200 - 5 - 50 = 1145.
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
        // The column count and cell size are set for all three directions but shape the grid
        // alone; the other two keep the children's own sizes.
        layout.columns = 2;
        layout.cellSize = {50, 50};
        const auto child = [&](const char* name, Vec2 size) -> RectTransform& {
            auto& rt = e.create(name, &group).add<RectTransform>();
            rt.sizeDelta = size;
            return rt;
        };
        auto& a = child("a", {100, 40});
        // Created between a and b and far larger than either, so counting it by mistake would push
        // b and c well out of place.
        auto& hidden = child("hidden", {500, 500});
        hidden.object().setActive(false);
        // A child without a rect transform must be passed over, taking neither room nor spacing.
        e.create("no rect", &group);
        auto& b = child("b", {100, 60});
        auto& cc = child("c", {80, 30});
        e.step();  // the group lays out every frame
        expectRect(a.canvasRect(), c.a);
        expectRect(b.canvasRect(), c.b);
        expectRect(cc.canvasRect(), c.c);
        // A skipped child is not moved either: its position stays at the default.
        EXPECT_EQ(hidden.anchoredPosition(), (Vec2{0, 0}));
    }
}

// A 400 × 600 group centred on the canvas, (340, 660)–(740, 1260), padding 10, spacing 5, with
// children a (100 × 40) and b (80 × 30).
class LayoutTest : public ::testing::Test {
  protected:
    LayoutTest() {
        group.add<RectTransform>().sizeDelta = {400, 600};
        layout.padding = 10;
        layout.spacing = 5;
        layout.columns = 2;
        layout.cellSize = {50, 50};
    }
    // Without a parent argument the new child goes into the fixture's group; the nested test
    // passes a row instead.
    RectTransform& child(const std::string& name, Vec2 size, Object* parent = nullptr) {
        auto& rt = e.create(name, parent != nullptr ? parent : &group).add<RectTransform>();
        rt.sizeDelta = size;
        return rt;
    }
    // The order of these three members matters: the group is created in the engine and the layout
    // is added to the group, so each initialiser uses the member before it. The constructor body
    // runs after all of them.
    Engine e;
    Object& group = e.create("group", &makeCanvas(e, "Canvas", 0));
    engine::ui::LayoutGroup& layout = group.add<engine::ui::LayoutGroup>();
};

// "Destroy every child, then build the new ones" in one frame: the doomed children still count
// as children until the frame ends, but the layout already leaves them out.
TEST_F(LayoutTest, ChildrenBeingDestroyedTakeNoPlace) {
    for (int i = 0; i < 3; ++i)
        child("old" + std::to_string(i), {100, 100});
    // Lays out the old children first, so the later pass starts from a group that was already
    // arranged around them.
    layout.layout();
    // Counting upwards reaches all of the children because destroying one does not remove it from
    // the list yet. If the list shrank at once, this loop would skip some.
    for (std::size_t i = 0; i < group.childCount(); ++i)
        group.child(i).destroy();
    auto& fresh = child("fresh", {100, 40});
    // Were the three old children still counted, each would take 100 + 5, and the new one would
    // start at 1250 - 315 = 935 instead of 1250.
    layout.layout();
    expectRect(fresh.canvasRect(), {350, 1210, 100, 40});
    e.step();
    // After the step the old children are really gone, and their removal must not move the new
    // one.
    ASSERT_EQ(group.childCount(), 1u);
    expectRect(fresh.canvasRect(), {350, 1210, 100, 40});
}

// Middle centre, vertical: the content is 75 high around y 960, so it starts at 997.5 and a has
// its bottom at 957.5. Across the column each child is aligned by its own width, a at 540 - 50 and
// b at 540 - 40. Middle right, horizontal: the row starts at 730 - 185 = 545, and each child is
// centred on y 960 by its own height, hence 940 and 945.
TEST_F(LayoutTest, ChildAlignmentPlacesTheContentInTheGroup) {
    using engine::ui::ChildAlignment;
    using engine::ui::LayoutDirection;
    struct Case {
        const char* name;
        LayoutDirection direction;
        ChildAlignment alignment;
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
        // Called directly, so the result can be checked without running a frame.
        layout.layout();
        expectRect(a.canvasRect(), c.a);
        expectRect(b.canvasRect(), c.b);
        a.object().destroy();
        b.object().destroy();
        // The step removes the two destroyed children, so the next case starts with an empty group
        // in the same fixture.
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
        // The first is the size the group ends up with, the second what its content asks for. They
        // differ in a direction that is not fitted.
        Vec2 size, preferred;
    };
    // Three children of 100 × 40 stacked need 3 × 40 + 2 × 5 + 20 = 150 in height and 100 + 20 =
    // 120 in width. An unfitted width stays at 1080 - 680 = 400. Three grid cells in two columns
    // make two rows, 2 × 50 + 5 + 20 = 125 each way, while a single cell is 50 + 20 = 70 wide: an
    // unused column takes no room.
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
        // A separate engine for each case, because this group needs stretching anchors and a
        // corner pivot, unlike the one in the fixture.
        Engine fresh;
        Object& g = fresh.create("group", &makeCanvas(fresh, "Canvas", 0));
        auto& rt = g.add<RectTransform>();
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 0};  // the width follows the canvas, less 680
        // The pivot is the top left corner, which the position below puts at (100, 1800). Fitting
        // must therefore move the right and bottom edges and leave that corner alone.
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
        // The top edge stays at 1800, so a height of 150 puts the bottom at 1650.
        expectRect(rt.canvasRect(), {100, 1800 - c.size.y, c.size.x, c.size.y});
        EXPECT_EQ(l.preferredSize(), c.preferred);
    }
}

// Rows that fit their buttons inside a column that fits its rows settle in one layout pass.
TEST_F(LayoutTest, NestedFittingGroupsSettleInOnePass) {
    layout.fitWidth = layout.fitHeight = true;
    // Both rows start with no size at all, so a column that measured them before they had fitted
    // their buttons would come out far too small.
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
    // The top row is 3 × 100 + 2 × 5 = 310 wide. The column adds 20 of padding to reach 330, and
    // is 40 + 5 + 70 + 20 = 135 high. Its top is at 960 + 67.5 = 1027.5, so the first row has its
    // bottom at 1027.5 - 10 - 40 = 977.5 and the second at 977.5 - 5 - 70 = 902.5.
    layout.layout();
    // Rows of 310 × 40 and 60 × 70; the column is 330 × 135 around its centre (540, 960).
    expectRect(group.get<RectTransform>()->canvasRect(), {375, 892.5f, 330, 135});
    expectRect(top.canvasRect(), {385, 977.5f, 310, 40});
    expectRect(bottom.canvasRect(), {385, 902.5f, 60, 70});
}

// --- passes that could change nothing ------------------------------------------------------

// A fitting, centring group that stretches across a holder, with two children and a nested
// group; every kind of change a pass reads is applied to it in the table below.
struct LayoutScene {
    // The members below are initialised in the order they are written, and later ones use earlier
    // ones, so reordering them would read references that are not yet bound. The engine comes
    // first and is destroyed last, after everything that refers into it.
    Engine e;
    Object& canvas = makeCanvas(e, "Canvas", 0);
    Object& holder = e.create("holder", &canvas);
    Object& groupObject = e.create("group", &holder);
    RectTransform& holderRect = holder.add<RectTransform>();
    RectTransform& groupRect = groupObject.add<RectTransform>();
    engine::ui::LayoutGroup& group = groupObject.add<engine::ui::LayoutGroup>();
    RectTransform& a = element("a", groupObject, {100, 40});
    RectTransform& b = element("b", groupObject, {80, 30});
    RectTransform& nested = element("nested", groupObject, {10, 10});
    engine::ui::LayoutGroup& inner = nested.object().add<engine::ui::LayoutGroup>();
    RectTransform& innerChild = element("inner child", nested.object(), {60, 20});
    // The layout passes over this child until one of the changes gives it a rect transform, which
    // makes it a fourth element in the column.
    Object& bare = e.create("bare", &groupObject);  // no rect transform yet

    LayoutScene() {
        holderRect.sizeDelta = {500, 800};
        // Anchors at both ends make the group follow the holder less 20, 480 wide here. Its height
        // comes from the fit instead: 40 + 30 + 24 for the children, two gaps of 5 and 20 of
        // padding make 124. The 24 is the inner child's 20 plus the nested padding.
        groupRect.anchorMin = {0, 0};
        groupRect.anchorMax = {1, 1};
        groupRect.sizeDelta = {-20, -20};
        group.padding = 10;
        group.spacing = 5;
        group.columns = 2;
        group.cellSize = {50, 50};
        group.fitHeight = true;
        group.childAlignment = engine::ui::ChildAlignment::MiddleCenter;
        inner.fitWidth = inner.fitHeight = true;
        inner.padding = 2;
    }
    // Also called by the member initialisers above, before the constructor body runs. That works
    // because it uses nothing but the engine, which is built first.
    RectTransform& element(const char* name, Object& parent, Vec2 size) {
        auto& rt = e.create(name, &parent).add<RectTransform>();
        rt.sizeDelta = size;
        return rt;
    }
    // Collects the group first, then its visible children that have a rect transform, then the
    // inner child. An unchanged scene gives five entries; changes that add, hide or remove a child
    // alter the number.
    std::vector<Rect> rects() const {
        std::vector<Rect> out{groupRect.canvasRect()};
        for (const auto& child : groupObject.children()) {
            const RectTransform* rt = child->rectTransform();
            if (rt != nullptr && child->activeSelf())  // a hidden child keeps where it was
                out.push_back(rt->canvasRect());
        }
        out.push_back(innerChild.canvasRect());
        return out;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            e.step();
    }
};

TEST(LayoutGroupPasses, AnUntouchedGroupDoesNothing) {
    LayoutScene s;
    // A few frames let both groups settle before the pass counters are read.
    s.frames(3);
    const std::vector<Rect> settled = s.rects();
    const std::uint64_t outer = s.group.layoutPasses();
    const std::uint64_t inner = s.inner.layoutPasses();
    // Guards the comparison below, which a counter that never moved would also satisfy.
    EXPECT_GE(outer, 1u);
    // Ten more frames with nothing changed must leave both counters exactly where they were, and
    // no rectangle may drift.
    s.frames(10);
    EXPECT_EQ(s.group.layoutPasses(), outer);
    EXPECT_EQ(s.inner.layoutPasses(), inner);
    const std::vector<Rect> after = s.rects();
    ASSERT_EQ(after.size(), settled.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        expectRect(after[i], settled[i]);
}

// Each change, made to a settled group, lays it out again, to the same result as a group that
// had the change from the start.
TEST(LayoutGroupPasses, EveryKindOfChangeLaysOutAgain) {
    using engine::ui::ChildAlignment;
    using engine::ui::LayoutDirection;
    // A change is run on two separate scenes, so it must act only through the scene it is given.
    struct Case {
        const char* name;
        std::function<void(LayoutScene&)> change;
    };
    const Case cases[] = {
        {"child added",
         [](LayoutScene& s) {
             s.element("c", s.groupObject, {30, 30});
         }},
        {"child destroyed", [](LayoutScene& s) { s.a.object().destroy(); }},
        {"child deactivated", [](LayoutScene& s) { s.a.object().setActive(false); }},
        {"child resized",
         [](LayoutScene& s) {
             s.b.sizeDelta = {90, 70};
         }},
        {"child scaled",
         [](LayoutScene& s) {
             s.a.object().localScale({2, 1});
         }},
        {"child moved away",
         [](LayoutScene& s) {
             // The layout puts the child back where it belongs, so the final rectangles match an
             // untouched scene and the pass counter is what shows that the move was noticed.
             s.b.anchoredPosition({7, 7});
         }},
        {"child re-anchored",
         [](LayoutScene& s) {
             s.a.anchorMin = s.a.anchorMax = {1, 0};
         }},
        {"child re-pivoted",
         [](LayoutScene& s) {
             s.a.pivot = {0.5f, 0.5f};
         }},
        {"child moved out", [](LayoutScene& s) { s.a.object().setParent(&s.holder, false); }},
        {"child gets a rect transform",
         [](LayoutScene& s) {
             // Two things happen at once here: the child begins to count, and it gets a size of
             // its own, so the list of rectangles grows by one.
             s.bare.add<RectTransform>().sizeDelta = {20, 20};
         }},
        {"spacing", [](LayoutScene& s) { s.group.spacing = 12; }},
        {"padding", [](LayoutScene& s) { s.group.padding = 0; }},
        {"alignment", [](LayoutScene& s) { s.group.childAlignment = ChildAlignment::LowerRight; }},
        {"direction", [](LayoutScene& s) { s.group.direction = LayoutDirection::Horizontal; }},
        {"grid cells",
         [](LayoutScene& s) {
             // The cell size has no effect in a column, so the direction is switched along with
             // it.
             s.group.direction = LayoutDirection::Grid;
             s.group.cellSize = {40, 60};
         }},
        {"fit width", [](LayoutScene& s) { s.group.fitWidth = true; }},
        {"group resized",
         [](LayoutScene& s) {
             s.groupRect.sizeDelta = {-100, -20};
         }},
        {"holder resized",
         [](LayoutScene& s) {
             // Nothing on the group itself is touched: its width follows the holder through the
             // anchors, from 480 down to 280, and the pass has to notice that.
             s.holderRect.sizeDelta = {300, 800};
         }},
        {"nested content grew",
         [](LayoutScene& s) {
             // The change sits two levels down. The nested group must first fit itself to 154 ×
             // 94, padding included, and the outer group must then react to the new size of its
             // child.
             s.innerChild.sizeDelta = {150, 90};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutScene changed;
        // The scene settles first, so the passes counted after the change are owed to the change
        // and not to the first layout.
        changed.frames(3);
        const std::uint64_t passes = changed.group.layoutPasses();
        c.change(changed);
        changed.frames(3);
        EXPECT_GT(changed.group.layoutPasses(), passes);

        // The reference scene gets the same change before its first frame, so no earlier
        // arrangement can have left a trace in its result.
        LayoutScene fresh;
        c.change(fresh);
        fresh.frames(3);
        const std::vector<Rect> got = changed.rects();
        const std::vector<Rect> want = fresh.rects();
        // Stops the test on a different number of rectangles, since the loop below indexes both
        // lists with the same counter.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            expectRect(got[i], want[i]);
    }
}

}  // namespace
