#pragma once
// Interface pieces for scenes written as code: canvases, elements placed by a Box, images,
// texts, buttons with a label, layout groups and panels. Each maker creates its object under
// the parent it is given and returns what a builder wires next: containers (canvas, element,
// panel) return their Object, graphics and buttons the component they are for (its object is
// one .object() away). Nothing here keeps state; a scene built twice is built the same.

#include <string>

#include "engine/engine.h"
#include "engine/ui.h"

namespace melorix::scenes::kit {

using engine::Color;
using engine::Object;
using engine::Vec2;
namespace ui = engine::ui;

// Where an element sits in its parent's rectangle: the rect transform's anchors, pivot,
// anchored position and size delta (see ui::RectTransform). Made with the functions below.
struct Box {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{};  // of the pivot, from the anchor point
    Vec2 size{100.0f, 100.0f};
};

// Centred on a point given from the parent's centre.
Box centred(Vec2 offset, Vec2 size);
// Centred on a point given from the parent's lower-left corner: canvas pixels for an element
// straight under a screen canvas.
Box fromCorner(Vec2 centre, Vec2 size);
// Stretched over the whole parent, `inset` in from every side.
Box fill(float inset = 0.0f);
// Only a size: for children a layout group places.
Box sized(Vec2 size);

// A root canvas; screen canvases keep their object at the world origin.
Object& canvas(engine::Engine& engine, std::string name, int sortingOrder,
               ui::RenderMode mode = ui::RenderMode::ScreenOverlay);
// A world-space canvas of worldSize world units centred at a world position.
Object& worldCanvas(engine::Engine& engine, std::string name, int sortingOrder, Vec2 centre,
                    Vec2 worldSize);

// A bare element: an object with a rect transform placed by the box.
Object& element(Object& parent, std::string name, const Box& box);

// A picture (sprite path; empty: a plain rectangle of the colour).
ui::Image& image(Object& parent, std::string name, std::string sprite, const Box& box,
                 Color color = Color::white());

struct TextStyle {
    float size = 48.0f;
    ui::TextAlign align = ui::TextAlign::Center;
    Color color = Color::white();
};
ui::Text& text(Object& parent, std::string name, std::string value, const Box& box,
               const TextStyle& style = {});

struct ButtonStyle {
    Color color{0.2f, 0.55f, 0.95f, 1.0f};
    std::string sprite{};  // empty: a plain rectangle
    TextStyle label{.size = 52.0f};
};
// A button with an image and a child "Label" text filling it (no label text: no child).
ui::Button& button(Object& parent, std::string name, std::string label, const Box& box,
                   const ButtonStyle& style = {});
// The label a kit button was made with, or nullptr.
ui::Text* labelOf(const ui::Button& button);

// Layout groups. A row and a column fit their size to their content by default, so a dialog's
// buttons stay centred wherever the box puts the group; a grid keeps the box's size.
struct LayoutStyle {
    float spacing = 30.0f;
    float padding = 0.0f;
    ui::ChildAlignment align = ui::ChildAlignment::MiddleCenter;
    bool fit = true;
};
ui::LayoutGroup& row(Object& parent, std::string name, const Box& box,
                     const LayoutStyle& style = {});
ui::LayoutGroup& column(Object& parent, std::string name, const Box& box,
                        const LayoutStyle& style = {});
ui::LayoutGroup& grid(Object& parent, std::string name, const Box& box, Vec2 cellSize, int columns,
                      const LayoutStyle& style = {});

struct PanelStyle {
    Color color{0.14f, 0.16f, 0.26f, 0.96f};
    std::string sprite{};
    std::string title{};  // empty: no title
    TextStyle titleStyle{.size = 64.0f};
    float titleHeight = 120.0f;  // the band at the top the title takes
};
// A panel: an image with a "Title" text along its top (when it has a title).
struct Panel {
    Object& object;
    ui::Image& image;
    ui::Text* title;
};
Panel panel(Object& parent, std::string name, const Box& box, const PanelStyle& style = {});

}  // namespace melorix::scenes::kit
