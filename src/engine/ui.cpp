/*
 * Places UI elements, builds their meshes, arranges layout groups and turns clicks into button
 * calls. An element's rectangle follows from its anchors and its parent's frame, so sizes and
 * positions are worked out up the parent chain at each request and not cached. Maps from element
 * to canvas and from canvas to screen are joined in localToScreen, and buttonAt inverts the result
 * to test a click in the element's own coordinates. Layout groups write sizes, anchors and
 * positions back into their children, and remember the state they left so that a settled group can
 * skip its pass. The y axis points up, while layout offsets are counted downwards.
 */
#include "engine/ui.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <string>

#include "engine/console.h"
#include "engine/engine.h"

namespace engine::ui {

namespace {

Vec2 mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

// The pivot is the local origin: pivot (0.5, 0.5) and size 100 by 40 give a rectangle from (-50,
// -20) to (50, 20).
Rect rectAroundPivot(Vec2 pivot, Vec2 size) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The rectangle an object's element children are placed in, in its local coordinates.
Rect childFrame(const Object& parent) {
    // An object with both components uses its element rectangle. localRect asks for the parent's
    // frame in turn, so this call can climb several levels.
    if (const RectTransform* rt = parent.rectTransform())
        return rt->localRect();
    if (const Canvas* canvas = parent.get<Canvas>())
        return canvas->rect();
    return {};
}

Rect parentFrame(const RectTransform& rt) {
    const Object* parent = rt.object().parent();
    return parent != nullptr ? childFrame(*parent) : Rect{};
}

// The anchors take a share of the parent and sizeDelta is added to it. With a parent 800 wide,
// anchors at 0.25 and 0.75 and a sizeDelta of 20, the width is 800 * 0.5 + 20 = 420. When both
// anchors are equal, sizeDelta is the whole size.
Vec2 elementSize(const RectTransform& rt, const Rect& parent) {
    return {parent.width * (rt.anchorMax.x - rt.anchorMin.x) + rt.sizeDelta.x,
            parent.height * (rt.anchorMax.y - rt.anchorMin.y) + rt.sizeDelta.y};
}

// The point of `p` (the parent's frame) the element's local position counts from.
Vec2 anchorIn(const RectTransform& rt, const Rect& p) {
    // The pivot picks the point between the two anchors. In a parent from x = -400 to 400 with
    // anchors 0 and 1, a pivot of 0.5 gives x = 0 and a pivot of 0 gives x = -400.
    const Vec2 low{p.x + p.width * rt.anchorMin.x, p.y + p.height * rt.anchorMin.y};
    const Vec2 high{p.x + p.width * rt.anchorMax.x, p.y + p.height * rt.anchorMax.y};
    return {lerp(low.x, high.x, rt.pivot.x), lerp(low.y, high.y, rt.pivot.y)};
}

// An object's transform to the coordinates of `canvas` (an ancestor, or none for the root's),
// with the frame its children are placed in. One walk up the chain: each level's frame comes
// from the level above, so no level measures its parent again.
struct Placement {
    Affine2 toCanvas;
    Rect childFrame;
};

Placement placeIn(const Object& o, const Object* canvas) {
    const Object* parent = o.parent();
    // The walk stops below the canvas, so the canvas's own transform is not part of the result.
    // With no canvas it runs up to the root, whose frame is empty.
    const Placement above = parent == nullptr  ? Placement{Affine2{}, Rect{}}
                            : parent == canvas ? Placement{Affine2{}, childFrame(*parent)}
                                               : placeIn(*parent, canvas);
    const RectTransform* rt = o.rectTransform();
    const Vec2 origin = rt != nullptr ? anchorIn(*rt, above.childFrame) : Vec2{};
    // The parent's map stands on the left, so a point first goes through this object's scale,
    // rotation and offset and then through those above it.
    const Affine2 toCanvas = above.toCanvas * Affine2::trs(origin + o.localPosition(),
                                                           o.localRotation(), o.localScale());
    if (rt != nullptr)
        return {toCanvas, rectAroundPivot(rt->pivot, elementSize(*rt, above.childFrame))};
    return {toCanvas, childFrame(o)};
}

// A scale of 0 on one axis makes the determinant 0. Such an element has no area to hit and its map
// has no inverse.
bool invertible(const Affine2& m) {
    return m.a * m.d - m.b * m.c != 0.0f;
}

// A button or a drawn image met in a depth-first walk, in drawing order.
struct Hit {
    const Object* object;
    Button* button;  // none for an image without a button on its object
    int modeRank;    // render modes in drawing order
    int sortingOrder;
    // The number of hits collected before this one. Parents come before their children and earlier
    // siblings before later ones, so a higher index is drawn on top.
    std::size_t drawIndex;
};

int rankOf(RenderMode mode) {
    switch (mode) {
        case RenderMode::BehindWorld:
            return 0;
        case RenderMode::WorldSpace:
            return 1;
        case RenderMode::ScreenOverlay:
            break;
    }
    return 2;
}

// A modeRank below 0 means that no canvas has been met yet. Both rank and order are passed by
// value, so what a nested canvas sets holds for its own subtree and not for its siblings.
void collectButtons(const Object& object, int modeRank, int sortingOrder, std::vector<Hit>& hits) {
    if (!object.activeInHierarchy())
        return;
    if (const Canvas* canvas = object.get<Canvas>()) {
        if (!canvas->enabled())
            return;  // a disabled canvas draws nothing, so nothing of it takes clicks
        // Unlike the render mode, the sorting order is taken from the nearest canvas, so a nested
        // one can lift its content above the rest.
        sortingOrder = canvas->sortingOrder;
        if (modeRank < 0)
            modeRank = rankOf(canvas->renderMode);  // the outermost canvas decides
    }
    Button* button = object.get<Button>();
    if (button != nullptr && !button->enabled())
        button = nullptr;
    const Image* image = object.get<Image>();
    // An image that is drawn covers what lies beneath it, as a panel does its dialog's buttons.
    const bool covers = image != nullptr && image->enabled() && image->color.a > 0.0f;
    // Without a RectTransform there is no area to test, but the children are still visited below.
    // Outside any canvas the element ranks as a screen overlay.
    if ((button != nullptr || covers) && object.rectTransform() != nullptr) {
        hits.push_back({&object, button,
                        modeRank < 0 ? rankOf(RenderMode::ScreenOverlay) : modeRank, sortingOrder,
                        hits.size()});
    }
    for (const auto& child : object.children())
        collectButtons(*child, modeRank, sortingOrder, hits);
}

// The object itself or one of its descendants.
bool isUnder(const Object& object, const Object& ancestor) {
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        if (o == &ancestor)
            return true;
    }
    return false;
}

// Render mode decides first, then sorting order, then drawing order. Draw indices differ within
// one list, so two hits never tie.
bool above(const Hit& a, const Hit& b) {
    if (a.modeRank != b.modeRank)
        return a.modeRank > b.modeRank;
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder > b.sortingOrder;
    return a.drawIndex > b.drawIndex;
}

}  // namespace

CanvasFit canvasFit(const Engine& engine) {
    const Vec2 screen = engine.screenSize();
    // The smaller ratio keeps the whole reference area on the screen, and the offset centres it.
    // On a screen twice the reference width but of equal height the scale is 1, and half a
    // reference width stays free on each side.
    const float scale =
        std::min(screen.x / kReferenceResolution.x, screen.y / kReferenceResolution.y);
    return {scale, (screen - kReferenceResolution * scale) * 0.5f};
}

Rect Canvas::rect() const {
    // A nested canvas takes the rectangle of the outermost one and ignores its own mode and size.
    // A world-space rectangle is centred on the origin, while the others start at (0, 0).
    const Object* outer = outermostCanvas(object());
    const Canvas& root = outer != nullptr ? *outer->get<Canvas>() : *this;
    if (root.renderMode == RenderMode::WorldSpace)
        return {-0.5f * root.worldSize.x, -0.5f * root.worldSize.y, root.worldSize.x,
                root.worldSize.y};
    return {0.0f, 0.0f, kReferenceResolution.x, kReferenceResolution.y};
}

RenderMode renderModeOf(const Object& object) {
    const Object* outer = outermostCanvas(object);
    return outer != nullptr ? outer->get<Canvas>()->renderMode : RenderMode::ScreenOverlay;
}

// Measured anew on each call through the parents' frames, so a change of size higher up shows at
// once.
Rect RectTransform::localRect() const {
    return rectAroundPivot(pivot, elementSize(*this, parentFrame(*this)));
}

Vec2 RectTransform::anchorPoint() const {
    return anchorIn(*this, parentFrame(*this));
}

const Object* outermostCanvas(const Object& object) {
    const Object* found = nullptr;
    // The walk goes on to the root after a match, because a later match lies further out and
    // replaces it.
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        if (o->get<Canvas>() != nullptr)
            found = o;
    }
    return found;
}

Affine2 RectTransform::localToCanvas() const {
    const Object* canvas = outermostCanvas(object());
    // The canvas object is the origin of these coordinates, so it gets the identity. placeIn would
    // not meet the canvas among its parents and would climb past it to the root.
    return &object() == canvas ? Affine2{} : placeIn(object(), canvas).toCanvas;
}

// The corners run round the edge from the one at the lowest local x and y, in the same order as
// the vertices of buildMesh.
std::array<Vec2, 4> RectTransform::canvasCorners() const {
    const Affine2 m = localToCanvas();
    const Rect r = localRect();
    return {m.apply({r.x, r.y}), m.apply({r.x, r.y + r.height}),
            m.apply({r.x + r.width, r.y + r.height}), m.apply({r.x + r.width, r.y})};
}

// The upright box around the four corners. For a turned element it is larger than the element
// itself: a square of side 100 turned by 45 degrees gives about 141 by 141.
Rect RectTransform::canvasRect() const {
    const auto corners = canvasCorners();
    Vec2 low = corners[0];
    Vec2 high = corners[0];
    for (const Vec2 c : corners) {
        low = {std::min(low.x, c.x), std::min(low.y, c.y)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

Color32 toColor32(const Color& c) {
    const auto channel = [](float v) {
        // Values outside 0 to 1 are clamped first, as they would not fit in a byte. 0.5 becomes
        // 127.5 and rounds to 128, which fromColor32 turns back into about 0.502.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

Color fromColor32(const Color32& c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

std::vector<UIVertex> Graphic::buildMesh() const {
    const RectTransform* rt = object().rectTransform();
    if (rt == nullptr)
        return {};
    const Rect r = rt->localRect();
    const Color32 c = toColor32(color);
    std::vector<UIVertex> vertices{{{r.x, r.y}, c},
                                   {{r.x, r.y + r.height}, c},
                                   {{r.x + r.width, r.y + r.height}, c},
                                   {{r.x + r.width, r.y}, c}};
    // Effects run in component order, each on the vertices the one before it left, so their order
    // on the object matters.
    for (const auto& component : object().components()) {
        auto* effect = componentCast<MeshEffect>(component.get());
        if (effect == nullptr || !effect->enabled())
            continue;
        // An effect may throw when it has changed only some of the vertices. The copy lets the
        // mesh fall back to the state before that effect, and the remaining effects still run.
        std::vector<UIVertex> before = vertices;
        try {
            effect->modifyMesh(vertices);
        } catch (const std::exception& e) {
            console::error("Mesh effect on " + object().path() + " failed: " + e.what());
            vertices = std::move(before);
        } catch (...) {
            console::error("Mesh effect on " + object().path() + " failed: unknown exception");
            vertices = std::move(before);
        }
    }
    return vertices;
}

void Button::click() {
    // An exception from a handler passes through to the caller; routeClicks catches it there.
    if (interactable)
        onClick.raise();
}

namespace {

// The children a layout group places, in child order.
std::vector<RectTransform*> placedChildren(const Object& group) {
    std::vector<RectTransform*> placed;
    for (const auto& child : group.children()) {
        // Skipped children leave no gap, since the others are measured and numbered without them.
        if (!child->activeSelf() || child->destroyRequested())
            continue;
        if (RectTransform* rt = child->rectTransform())
            placed.push_back(rt);
    }
    return placed;
}

Vec2 extentOf(const LayoutGroup& group, const RectTransform& child) {
    // Grid cells have one size whatever the child's own size or scale. In the other directions
    // sizeDelta can stand for the full size because place gives the child equal anchors.
    return group.direction == LayoutDirection::Grid
               ? group.cellSize
               : mul(child.sizeDelta, child.object().localScale());
}

// The content block of a layout group: its size, without the padding.
Vec2 contentSize(const LayoutGroup& group, const std::vector<RectTransform*>& placed) {
    if (placed.empty())
        return {};
    const auto count = static_cast<int>(placed.size());
    if (group.direction == LayoutDirection::Grid) {
        // Columns are held between 1 and the number of children, so a short row is not measured
        // with empty cells. Five children in 3 columns need (5 + 2) / 3 = 2 rows; with cells of
        // 100 by 50 and a spacing of 10 the block is 320 by 110.
        const int columns = std::min(std::max(group.columns, 1), count);
        const int rows = (count + columns - 1) / columns;
        return {static_cast<float>(columns) * group.cellSize.x +
                    static_cast<float>(columns - 1) * group.spacing,
                static_cast<float>(rows) * group.cellSize.y +
                    static_cast<float>(rows - 1) * group.spacing};
    }
    Vec2 size{};
    // Sizes add up along the stacking direction, and across it the largest child counts.
    for (const RectTransform* child : placed) {
        const Vec2 e = extentOf(group, *child);
        if (group.direction == LayoutDirection::Vertical)
            size = {std::max(size.x, e.x), size.y + e.y};
        else
            size = {size.x + e.x, std::max(size.y, e.y)};
    }
    // Spacing lies only between children: three of them have two gaps. The early return for an
    // empty group keeps this count from falling to -1.
    const float gaps = static_cast<float>(count - 1) * group.spacing;
    return group.direction == LayoutDirection::Vertical ? Vec2{size.x, size.y + gaps}
                                                        : Vec2{size.x + gaps, size.y};
}

// The alignment as fractions of the spare room: 0 left / top, 0.5 centre, 1 right / bottom.
Vec2 alignmentFractions(ChildAlignment alignment) {
    // This relies on the enum running row by row from the top left, three to a row. Index 5 gives
    // 5 % 3 = 2 and 5 / 3 = 1, so the fractions are (1, 0.5): right edge, middle height.
    const int index = static_cast<int>(alignment);
    return {0.5f * static_cast<float>(index % 3), 0.5f * static_cast<float>(index / 3)};
}

}  // namespace

Vec2 LayoutGroup::preferredSize() const {
    return contentSize(*this, placedChildren(object())) + Vec2{2.0f * padding, 2.0f * padding};
}

namespace {

// Comparing bits makes a NaN equal to itself when its bits are the same, so a group holding one
// can still settle. In return 0.0 and -0.0 count as different, which costs at most a further pass.
std::uint32_t bitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// What a layout pass reads of the group's own rectangle, and of a placed child.
std::array<std::uint32_t, 6> ownValuesOf(const RectTransform* own) {
    if (own == nullptr)
        return {};
    // The resolved rectangle is recorded along with sizeDelta, because a stretched group changes
    // size with its parent while its own fields stay the same.
    const Rect r = own->localRect();
    return {bitsOf(own->sizeDelta.x), bitsOf(own->sizeDelta.y), bitsOf(r.x), bitsOf(r.y),
            bitsOf(r.width),          bitsOf(r.height)};
}

// Covers what place writes to a child as well as what it reads, so moving a placed child from
// outside starts a new pass that puts it back.
std::array<std::uint32_t, 12> childValuesOf(const Object& child, const RectTransform* rt) {
    if (rt == nullptr)
        return {};
    const Vec2 scale = child.localScale();
    const Vec2 position = child.localPosition();
    return {bitsOf(rt->sizeDelta.x), bitsOf(rt->sizeDelta.y), bitsOf(scale.x),
            bitsOf(scale.y),         bitsOf(position.x),      bitsOf(position.y),
            bitsOf(rt->anchorMin.x), bitsOf(rt->anchorMin.y), bitsOf(rt->anchorMax.x),
            bitsOf(rt->anchorMax.y), bitsOf(rt->pivot.x),     bitsOf(rt->pivot.y)};
}

}  // namespace

std::array<std::uint32_t, 4> LayoutGroup::settingsBits() const {
    return {bitsOf(spacing), bitsOf(cellSize.x), bitsOf(cellSize.y), bitsOf(padding)};
}

std::array<int, 5> LayoutGroup::modes() const {
    return {static_cast<int>(direction), columns, static_cast<int>(childAlignment),
            fitWidth ? 1 : 0, fitHeight ? 1 : 0};
}

void LayoutGroup::capture(State& state) const {
    state.settings = settingsBits();
    state.modes = modes();
    state.own = object().rectTransform();
    state.ownValues = ownValuesOf(state.own);
    const auto& children = object().children();
    // The vector keeps its storage between captures, so a group with a steady number of children
    // need not allocate here again.
    state.children.resize(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Object& child = *children[i];
        ChildState& c = state.children[i];
        c.object = &child;
        c.rect = child.rectTransform();
        c.active = child.activeSelf();
        c.dying = child.destroyRequested();
        c.values = childValuesOf(child, c.rect);
    }
}

bool LayoutGroup::unchanged(const State& state) const {
    // Compared field by field as it is read, so that a frame with nothing to do allocates
    // nothing and stops at the first difference.
    if (settingsBits() != state.settings || modes() != state.modes)
        return false;
    const RectTransform* own = object().rectTransform();
    // The pointer is compared first, since a missing RectTransform yields the same zeros as one
    // whose values are all zero.
    if (own != state.own || ownValuesOf(own) != state.ownValues)
        return false;
    const auto& children = object().children();
    if (children.size() != state.children.size())
        return false;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Object& child = *children[i];
        const ChildState& c = state.children[i];
        // The order of these checks matters: c.rect was stored by an earlier pass, and its values
        // are read only after it has matched the child's present RectTransform. Until then it may
        // point to one that no longer exists.
        if (c.object != &child || c.rect != child.rectTransform() ||
            c.active != child.activeSelf() || c.dying != child.destroyRequested() ||
            childValuesOf(child, c.rect) != c.values)
            return false;
    }
    return true;
}

void LayoutGroup::layout() {
    // Inner groups first, so that nested fitting groups settle in one pass.
    for (const auto& child : object().children()) {
        // Only direct children are searched for inner groups; each of those then lays out its own.
        // This runs before the check below, so a size changed by an inner group is seen there as a
        // change of this one.
        if (!child->activeSelf() || child->destroyRequested() || child->rectTransform() == nullptr)
            continue;
        if (LayoutGroup* inner = child->get<LayoutGroup>(); inner && inner->enabled())
            inner->layout();
    }
    // A pass is a function of the state it reads; once a pass found the state it left, the
    // next one would change nothing either, until something changes.
    if (settled_ && unchanged(last_))
        return;
    // place may change values that it also reads, so one pass does not prove that the result is
    // stable. Typically the first pass moves the children and the two states differ, the second
    // finds them equal and sets settled_, and the third call returns early.
    capture(before_);
    place();
    ++passes_;
    capture(last_);
    settled_ = before_ == last_;
}

void LayoutGroup::place() {
    const std::vector<RectTransform*> placed = placedChildren(object());
    const Vec2 content = contentSize(*this, placed);
    Vec2 size{};
    if (RectTransform* own = object().rectTransform()) {
        const Vec2 preferred = content + Vec2{2.0f * padding, 2.0f * padding};
        const Rect current = own->localRect();
        // The difference is added, not assigned, because the width may include a share stretched
        // by the anchors. With a share of 300 and a sizeDelta of 20 the width is 320; for a
        // preferred 350, sizeDelta becomes 50 and the width 350.
        if (fitWidth)
            own->sizeDelta.x += preferred.x - current.width;
        if (fitHeight)
            own->sizeDelta.y += preferred.y - current.height;
        // Read again, as the fitting above may have changed it. A group without a RectTransform
        // keeps size zero, so centred content starts half its own size before the group's origin.
        const Rect r = own->localRect();
        size = {r.width, r.height};
    }
    // The block's top-left corner, as an offset right and down from the group's.
    const Vec2 align = alignmentFractions(childAlignment);
    // The spare room is split by the alignment. Width 400, padding 10, content 300 and centre
    // alignment give 10 + (400 - 20 - 300) * 0.5 = 50. If the content is too wide the spare room
    // is negative, and centred content sticks out equally on both sides.
    const Vec2 block{padding + (size.x - 2.0f * padding - content.x) * align.x,
                     padding + (size.y - 2.0f * padding - content.y) * align.y};
    // At least 1, as it divides the index below. In 3 columns the child with index 4 goes to
    // column 1, row 1.
    const int cols = std::max(columns, 1);
    float run = 0.0f;  // along the stacking direction
    int index = 0;
    for (RectTransform* rt : placed) {
        // With anchors and pivot at the top left, the position below counts from the group's
        // corner to the child's, and the child's scale does not move that corner.
        rt->anchorMin = rt->anchorMax = rt->pivot = Vec2{0.0f, 1.0f};
        const Vec2 extent = extentOf(*this, *rt);
        Vec2 offset;
        switch (direction) {
            case LayoutDirection::Grid:
                rt->sizeDelta = cellSize;
                offset = block + Vec2{static_cast<float>(index % cols) * (cellSize.x + spacing),
                                      static_cast<float>(index / cols) * (cellSize.y + spacing)};
                break;
            case LayoutDirection::Vertical:
                // Across the stacking direction each child is aligned within the block by the same
                // fraction: a child 60 wide in a block 100 wide moves 20 right when centred.
                offset = block + Vec2{(content.x - extent.x) * align.x, run};
                run += extent.y + spacing;
                break;
            case LayoutDirection::Horizontal:
                offset = block + Vec2{run, (content.y - extent.y) * align.y};
                run += extent.x + spacing;
                break;
        }
        // Offsets count downwards from the top while y grows upwards, hence the minus sign.
        rt->anchoredPosition({offset.x, -offset.y});
        ++index;
    }
}

Vec2 screenToCanvas(const Engine& engine, Vec2 screenPoint) {
    const CanvasFit fit = canvasFit(engine);
    // Written as a negation so that a NaN scale is caught too. A screen with no width or height
    // gives scale 0, and the division below would fail to give a usable point.
    if (!(fit.scale > 0.0f))
        return screenPoint;
    return (screenPoint - fit.offset) / fit.scale;
}

// The reverse of screenToCanvas: scale first, then shift by the margin.
Vec2 canvasToScreen(const Engine& engine, Vec2 canvasPoint) {
    const CanvasFit fit = canvasFit(engine);
    if (!(fit.scale > 0.0f))
        return canvasPoint;
    return canvasPoint * fit.scale + fit.offset;
}

Affine2 canvasToScreenMap(const Engine& engine, const Object& canvasObject) {
    if (renderModeOf(canvasObject) == RenderMode::WorldSpace) {
        const Vec2 screen = engine.screenSize();
        const Camera& camera = engine.camera();
        // The orthographic size is half the height of the view in world units, so a screen 1080
        // high and a size of 5 give 108 pixels per unit. A size of 0 or less gives a map without
        // an inverse, and buttonAt then finds nothing on that canvas.
        const float k =
            camera.orthographicSize > 0.0f ? screen.y / (2.0f * camera.orthographicSize) : 0.0f;
        // The shift puts the camera's position at the middle of the screen.
        const Affine2 worldToScreen{k,
                                    0.0f,
                                    0.0f,
                                    k,
                                    0.5f * screen.x - k * camera.position.x,
                                    0.5f * screen.y - k * camera.position.y};
        return worldToScreen * canvasObject.localToWorld();
    }
    // In the other modes the canvas object's own transform plays no part; the reference area is
    // fitted to the screen.
    const CanvasFit fit = canvasFit(engine);
    return {fit.scale, 0.0f, 0.0f, fit.scale, fit.offset.x, fit.offset.y};
}

Affine2 localToScreen(const RectTransform& element) {
    const Object* canvas = outermostCanvas(element.object());
    // Without a canvas, localToCanvas measures from the root, and renderModeOf answers
    // ScreenOverlay for the element's object, so the plain screen fit applies.
    const Affine2 toScreen = canvas != nullptr
                                 ? canvasToScreenMap(element.engine(), *canvas)
                                 : canvasToScreenMap(element.engine(), element.object());
    return toScreen * element.localToCanvas();
}

// Collects the candidates of the whole scene, picks the topmost one under the point and then looks
// for the button it stands for. With `within` set, objects outside that subtree are ignored, even
// if they are drawn on top.
Button* buttonAt(Engine& engine, Vec2 screenPoint, const Object* within) {
    std::vector<Hit> hits;
    for (const auto& root : engine.roots())
        collectButtons(*root, -1, 0, hits);
    const Hit* top = nullptr;
    for (const Hit& hit : hits) {
        if (within != nullptr && !isUnder(*hit.object, *within))
            continue;
        const auto* rt = hit.object->rectTransform();
        const Affine2 toScreen = localToScreen(*rt);
        // Taking the point back into the element's coordinates makes the test exact for turned and
        // scaled elements too. The determinant is checked first because a flat map cannot be
        // inverted.
        if (!invertible(toScreen) ||
            !rt->localRect().contains(toScreen.inverse().apply(screenPoint)))
            continue;
        if (top == nullptr || above(hit, *top))
            top = &hit;
    }
    if (top == nullptr)
        return nullptr;
    // An image takes the click for the button it belongs to (a button's icon, say), the
    // nearest one on its object or above it; a bare panel keeps the click to itself.
    Button* button = top->button;
    for (const Object* o = top->object->parent(); button == nullptr && o != nullptr;
         o = o->parent()) {
        // The search for an owner stays inside the subtree as well, so an image in it cannot press
        // a button that encloses it from outside.
        if (within != nullptr && !isUnder(*o, *within))
            break;
        if (Button* above = o->get<Button>(); above != nullptr && above->enabled())
            button = above;
    }
    // A button that is not interactable still uses up the click: nothing beneath it is tried.
    if (button == nullptr || !button->interactable)
        return nullptr;
    return button;
}

void routeClicks(Engine& engine) {
    const Object* holder = engine.input().captureHolder();
    for (const Vec2 click : engine.input().frameFor(holder).clicks) {
        // Looked up anew for each click, so a later click in the same frame sees what an earlier
        // handler has shown, hidden or moved.
        Button* button = buttonAt(engine, click, holder);
        if (button == nullptr)
            continue;
        // Set before the handlers run, so they can already read it, and it stays set if one of
        // them throws.
        button->pressedFrame = engine.time().frameCount;
        // A failing handler costs only its own click; the remaining clicks of the frame are still
        // delivered.
        try {
            button->click();
        } catch (const std::exception& e) {
            console::error("Click on " + button->object().path() + " failed: " + e.what());
        } catch (...) {
            console::error("Click on " + button->object().path() + " failed: unknown exception");
        }
    }
}

}  // namespace engine::ui
