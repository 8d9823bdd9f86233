// Layout groups: placing children, alignment, groups that fit their content and nested groups.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"

#include "ui_test_kit.h"

namespace {

using namespace ui_test;

// --- layout ------------------------------------------------------------------------------------

struct LayoutCase {
    engine::ui::LayoutDirection direction;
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
        const auto child = [&](const char* name, Vec2 size) -> RectTransform& {
            auto& rt = e.create(name, &group).add<RectTransform>();
            rt.sizeDelta = size;
            return rt;
        };
        auto& a = child("a", {100, 40});
        auto& hidden = child("hidden", {500, 500});
        hidden.object().setActive(false);
        e.create("no rect", &group);
        auto& b = child("b", {100, 60});
        auto& cc = child("c", {80, 30});
        e.step();  // the group lays out every frame
        expectRect(a.canvasRect(), c.a);
        expectRect(b.canvasRect(), c.b);
        expectRect(cc.canvasRect(), c.c);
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
    for (std::size_t i = 0; i < group.childCount(); ++i)
        group.child(i).destroy();
    auto& fresh = child("fresh", {100, 40});
    layout.layout();
    expectRect(fresh.canvasRect(), {350, 1210, 100, 40});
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
        Vec2 size, preferred;
    };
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
        expectRect(rt.canvasRect(), {100, 1800 - c.size.y, c.size.x, c.size.y});
        EXPECT_EQ(l.preferredSize(), c.preferred);
    }
}

// Rows that fit their buttons inside a column that fits its rows settle in one layout pass.
TEST_F(LayoutTest, NestedFittingGroupsSettleInOnePass) {
    layout.fitWidth = layout.fitHeight = true;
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
    expectRect(top.canvasRect(), {385, 977.5f, 310, 40});
    expectRect(bottom.canvasRect(), {385, 902.5f, 60, 70});
}

}  // namespace
