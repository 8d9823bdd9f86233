/*
 * Turns plain style values into interface objects, each made under a given parent. The Box
 * functions express a placement as anchors, pivot, position and size, and element() copies that
 * onto a new rect transform. Images, texts and layout groups are components added to such an
 * element, while buttons and panels start from an image and add to its object. Names given to
 * child objects matter, because labelOf() finds its text by name.
 */
#include "scenes/kit/elements.h"

#include <utility>

namespace melorix::scenes::kit {

Box centred(Vec2 offset, Vec2 size) {
    return {.position = offset, .size = size};
}

Box fromCorner(Vec2 centre, Vec2 size) {
    return {.anchorMin = {0.0f, 0.0f}, .anchorMax = {0.0f, 0.0f}, .position = centre, .size = size};
}

// The anchors span the parent and the size is added to that span, so an inset of 10 gives -20: 10
// off each side around the central pivot.
Box fill(float inset) {
    return {.anchorMin = {0.0f, 0.0f},
            .anchorMax = {1.0f, 1.0f},
            .size = {-2.0f * inset, -2.0f * inset}};
}

Box sized(Vec2 size) {
    return {.size = size};
}

Object& canvas(engine::Engine& engine, std::string name, int sortingOrder, ui::RenderMode mode) {
    Object& o = engine.create(std::move(name));
    auto& c = o.add<ui::Canvas>();
    c.sortingOrder = sortingOrder;
    c.renderMode = mode;
    return o;
}

// Reuses canvas() for the object and its component, so the get() below finds the canvas just added
// and its result needs no null test.
Object& worldCanvas(engine::Engine& engine, std::string name, int sortingOrder, Vec2 centre,
                    Vec2 worldSize) {
    Object& o = canvas(engine, std::move(name), sortingOrder, ui::RenderMode::WorldSpace);
    o.localPosition(centre);
    o.get<ui::Canvas>()->worldSize = worldSize;
    return o;
}

Object& element(Object& parent, std::string name, const Box& box) {
    Object& o = parent.engine().create(std::move(name), &parent);
    auto& rt = o.add<ui::RectTransform>();
    rt.anchorMin = box.anchorMin;
    rt.anchorMax = box.anchorMax;
    rt.pivot = box.pivot;
    rt.sizeDelta = box.size;
    rt.anchoredPosition(box.position);
    return o;
}

ui::Image& image(Object& parent, std::string name, std::string sprite, const Box& box,
                 Color color) {
    auto& img = element(parent, std::move(name), box).add<ui::Image>();
    img.sprite = std::move(sprite);
    img.color = color;
    return img;
}

namespace {

ui::Text& addText(Object& o, std::string value, const TextStyle& style) {
    auto& t = o.add<ui::Text>();
    t.text = std::move(value);
    t.fontSize = style.size;
    t.align = style.align;
    t.color = style.color;
    return t;
}

// Shared by row, column and grid, which differ in direction. Fitting is dropped for a grid even
// when the style asks for it, so a grid keeps the size of its box.
ui::LayoutGroup& layout(Object& parent, std::string name, const Box& box,
                        ui::LayoutDirection direction, const LayoutStyle& style) {
    auto& g = element(parent, std::move(name), box).add<ui::LayoutGroup>();
    g.direction = direction;
    g.spacing = style.spacing;
    g.padding = style.padding;
    g.childAlignment = style.align;
    g.fitWidth = g.fitHeight = style.fit && direction != ui::LayoutDirection::Grid;
    return g;
}

}  // namespace

ui::Text& text(Object& parent, std::string name, std::string value, const Box& box,
               const TextStyle& style) {
    return addText(element(parent, std::move(name), box), std::move(value), style);
}

// The image comes first because its object then carries the button component and is the parent of
// the label.
ui::Button& button(Object& parent, std::string name, std::string label, const Box& box,
                   const ButtonStyle& style) {
    ui::Image& img = image(parent, std::move(name), style.sprite, box, style.color);
    auto& b = img.object().add<ui::Button>();
    if (!label.empty())
        text(img.object(), "Label", std::move(label), fill(), style.label);
    return b;
}

// Looks for a child with the exact name that button() uses, so renaming the child there breaks
// this lookup. A button made with an empty label has no such child and gives nullptr.
ui::Text* labelOf(const ui::Button& button) {
    const Object* label = button.object().findChild("Label");
    return label != nullptr ? label->get<ui::Text>() : nullptr;
}

ui::LayoutGroup& row(Object& parent, std::string name, const Box& box, const LayoutStyle& style) {
    return layout(parent, std::move(name), box, ui::LayoutDirection::Horizontal, style);
}

ui::LayoutGroup& column(Object& parent, std::string name, const Box& box,
                        const LayoutStyle& style) {
    return layout(parent, std::move(name), box, ui::LayoutDirection::Vertical, style);
}

ui::LayoutGroup& grid(Object& parent, std::string name, const Box& box, Vec2 cellSize, int columns,
                      const LayoutStyle& style) {
    auto& g = layout(parent, std::move(name), box, ui::LayoutDirection::Grid, style);
    g.cellSize = cellSize;
    g.columns = columns;
    return g;
}

Panel panel(Object& parent, std::string name, const Box& box, const PanelStyle& style) {
    ui::Image& img = image(parent, std::move(name), style.sprite, box, style.color);
    ui::Text* title = nullptr;
    if (!style.title.empty()) {
        // A band along the top edge, as wide as the panel.
        const Box band{.anchorMin = {0.0f, 1.0f},
                       .anchorMax = {1.0f, 1.0f},
                       .pivot = {0.5f, 1.0f},
                       .size = {0.0f, style.titleHeight}};
        // Anchors and pivot both lie on the top edge, so the band hangs down into the panel by the
        // title height, 120 by default. Its zero width adds nothing to the panel's own.
        title = &text(img.object(), "Title", style.title, band, style.titleStyle);
    }
    return {img.object(), img, title};
}

}  // namespace melorix::scenes::kit
