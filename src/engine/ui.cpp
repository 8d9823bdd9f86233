#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/console.h"
#include "engine/engine.h"

namespace engine::ui {

namespace {

// Maps an element's local coordinates (pivot at the origin) to canvas coordinates.
struct LocalToCanvas {
    Vec2 scale{1.0f, 1.0f};
    Vec2 offset{};

    Vec2 apply(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
};

const RectTransform* parentRectTransform(const RectTransform& rt) {
    const Object* parent = rt.object().parent();
    return parent != nullptr ? parent->get<RectTransform>() : nullptr;
}

Vec2 mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

Vec2 elementSize(const RectTransform& rt, Vec2 parentSize) {
    return {parentSize.x * (rt.anchorMax.x - rt.anchorMin.x) + rt.sizeDelta.x,
            parentSize.y * (rt.anchorMax.y - rt.anchorMin.y) + rt.sizeDelta.y};
}

// The element's size: one walk up the chain of parent elements, sizes only.
Vec2 sizeOf(const RectTransform& rt) {
    const RectTransform* parent = parentRectTransform(rt);
    return elementSize(rt, parent != nullptr ? sizeOf(*parent) : kReferenceResolution);
}

Rect rectAroundPivot(Vec2 pivot, Vec2 size) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// An element's rectangle in its own local coordinates and the map from there to the canvas.
struct Frame {
    Rect rect;
    LocalToCanvas toCanvas;
};

// Places an element in its parent's frame.
Frame placeIn(const RectTransform& rt, const Frame& parent) {
    const Rect& p = parent.rect;
    const Vec2 anchorLow{p.x + p.width * rt.anchorMin.x, p.y + p.height * rt.anchorMin.y};
    const Vec2 anchorHigh{p.x + p.width * rt.anchorMax.x, p.y + p.height * rt.anchorMax.y};
    // The pivot sits at the pivot fraction of the anchored span, moved by the anchored position.
    const Vec2 pivotInParent{lerp(anchorLow.x, anchorHigh.x, rt.pivot.x) + rt.anchoredPosition.x,
                             lerp(anchorLow.y, anchorHigh.y, rt.pivot.y) + rt.anchoredPosition.y};
    return {rectAroundPivot(rt.pivot, elementSize(rt, {p.width, p.height})),
            {mul(parent.toCanvas.scale, rt.object().localScale()),
             parent.toCanvas.apply(pivotInParent)}};
}

// The frame of elements without a parent element: the whole reference canvas.
constexpr Frame kCanvasFrame{{0.0f, 0.0f, kReferenceResolution.x, kReferenceResolution.y}, {}};

// The element's frame, composed once per level from the outermost element down.
Frame frameOf(const RectTransform& rt) {
    const RectTransform* parent = parentRectTransform(rt);
    return placeIn(rt, parent != nullptr ? frameOf(*parent) : kCanvasFrame);
}

// A button met in a depth-first walk, in drawing order.
struct Hit {
    Button* button;
    int sortingOrder;
    std::size_t drawIndex;
};

void collectButtons(const Object& object, int sortingOrder, std::vector<Hit>& hits) {
    if (!object.activeInHierarchy())
        return;
    if (const Canvas* canvas = object.get<Canvas>()) {
        if (!canvas->enabled())
            return;  // a disabled canvas draws nothing, so nothing of it takes clicks
        sortingOrder = canvas->sortingOrder;
    }
    if (Button* button = object.get<Button>();
        button != nullptr && button->enabled() && object.get<RectTransform>() != nullptr) {
        hits.push_back({button, sortingOrder, hits.size()});
    }
    for (const auto& child : object.children())
        collectButtons(*child, sortingOrder, hits);
}

bool above(const Hit& a, const Hit& b) {
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder > b.sortingOrder;
    return a.drawIndex > b.drawIndex;
}

}  // namespace

CanvasFit canvasFit(const Engine& engine) {
    const Vec2 screen = engine.screenSize();
    const float scale =
        std::min(screen.x / kReferenceResolution.x, screen.y / kReferenceResolution.y);
    return {scale, (screen - kReferenceResolution * scale) * 0.5f};
}

Rect RectTransform::localRect() const {
    return rectAroundPivot(pivot, sizeOf(*this));
}

Rect RectTransform::canvasRect() const {
    const Frame frame = frameOf(*this);
    const Rect& local = frame.rect;
    const Vec2 a = frame.toCanvas.apply({local.x, local.y});
    const Vec2 b = frame.toCanvas.apply({local.x + local.width, local.y + local.height});
    // A negative scale mirrors the rectangle; keep it with a positive size.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Color32 toColor32(const Color& c) {
    const auto channel = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

Color fromColor32(const Color32& c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

std::vector<UIVertex> Graphic::buildMesh() const {
    const RectTransform* rt = object().get<RectTransform>();
    if (rt == nullptr)
        return {};
    const Rect r = rt->localRect();
    const Color32 c = toColor32(color);
    std::vector<UIVertex> vertices{{{r.x, r.y}, c},
                                   {{r.x, r.y + r.height}, c},
                                   {{r.x + r.width, r.y + r.height}, c},
                                   {{r.x + r.width, r.y}, c}};
    for (const auto& component : object().components()) {
        auto* effect = dynamic_cast<MeshEffect*>(component.get());
        if (effect == nullptr || !effect->enabled())
            continue;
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
    if (interactable)
        onClick.raise();
}

void LayoutGroup::layout() {
    const int cols = std::max(columns, 1);
    float x = padding;
    float y = padding;
    int index = 0;
    for (const auto& child : object().children()) {
        if (!child->activeSelf())
            continue;
        RectTransform* rt = child->get<RectTransform>();
        if (rt == nullptr)
            continue;
        rt->anchorMin = rt->anchorMax = rt->pivot = Vec2{0.0f, 1.0f};
        if (direction == LayoutDirection::Grid) {
            rt->sizeDelta = cellSize;
            const int column = index % cols;
            const int row = index / cols;
            rt->anchoredPosition = {padding + static_cast<float>(column) * (cellSize.x + spacing),
                                    -(padding + static_cast<float>(row) * (cellSize.y + spacing))};
        } else {
            rt->anchoredPosition = {x, -y};
            const Vec2 extent = mul(rt->sizeDelta, child->localScale());
            if (direction == LayoutDirection::Vertical)
                y += extent.y + spacing;
            else
                x += extent.x + spacing;
        }
        ++index;
    }
}

Vec2 screenToCanvas(const Engine& engine, Vec2 screenPoint) {
    const CanvasFit fit = canvasFit(engine);
    if (!(fit.scale > 0.0f))
        return screenPoint;
    return (screenPoint - fit.offset) / fit.scale;
}

Vec2 canvasToScreen(const Engine& engine, Vec2 canvasPoint) {
    const CanvasFit fit = canvasFit(engine);
    if (!(fit.scale > 0.0f))
        return canvasPoint;
    return canvasPoint * fit.scale + fit.offset;
}

Button* buttonAt(Engine& engine, Vec2 screenPoint) {
    const Vec2 point = screenToCanvas(engine, screenPoint);
    std::vector<Hit> hits;
    for (const auto& root : engine.roots())
        collectButtons(*root, 0, hits);
    const Hit* top = nullptr;
    for (const Hit& hit : hits) {
        if (!hit.button->object().get<RectTransform>()->canvasRect().contains(point))
            continue;
        if (top == nullptr || above(hit, *top))
            top = &hit;
    }
    if (top == nullptr || !top->button->interactable)
        return nullptr;
    return top->button;
}

void routeClicks(Engine& engine) {
    for (const Vec2 click : engine.input().clicks()) {
        Button* button = buttonAt(engine, click);
        if (button == nullptr)
            continue;
        button->pressedFrame = engine.time().frameCount;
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
