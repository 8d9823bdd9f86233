#pragma once
// The UI model: canvases with a sorting order hold rect-transformed elements — images, texts,
// buttons, layout containers — and mesh effects that rewrite a graphic's vertices. Canvas
// coordinates are reference pixels of a 1080 × 1920 portrait screen, origin at the bottom left;
// the window scales them.

#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/events.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Engine;
}

namespace engine::ui {

inline constexpr Vec2 kReferenceResolution{1080.0f, 1920.0f};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size
    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A root of interface elements; higher sorting orders draw (and take clicks) on top.
struct Canvas : Component {
    int sortingOrder = 0;
};

// Placement of an element inside its parent's rectangle: anchors (fractions of the parent),
// pivot (fraction of the element), anchored position of the pivot relative to the anchors,
// and size added to the anchored span. Rotation and scale come from the object's transform.
//
// The parent's rectangle is the nearest parent's rect transform; an element whose parent has
// none (for example one directly under a Canvas object) is placed in the whole reference
// canvas. The object's local scale (and every parent element's) scales the element around its
// pivot; rotation is ignored.
struct RectTransform : Component {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100.0f, 100.0f};

    // The element's rectangle in its own local coordinates (pivot at the origin).
    Rect localRect() const;
    // The rectangle in canvas coordinates (ignoring rotation).
    Rect canvasRect() const;
};

// One vertex of a graphic's mesh: position in the element's local coordinates and an 8-bit
// colour.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
};
Color32 toColor32(const Color& c);
Color fromColor32(const Color32& c);

struct UIVertex {
    Vec2 position;
    Color32 color;
};

// Rewrites the vertices of the graphic on the same object whenever its mesh is rebuilt.
struct MeshEffect : Component {
    virtual void modifyMesh(std::vector<UIVertex>& vertices) = 0;
};

// Base of images and texts: a colour and a mesh built from the rect.
struct Graphic : Component {
    Color color = Color::white();
    // The element's quad (lower-left, upper-left, upper-right, lower-right) in local
    // coordinates, coloured, after every enabled mesh effect of the object ran over it in
    // component order. Empty when the object has no rect transform. An effect that throws is
    // logged and its changes are dropped.
    std::vector<UIVertex> buildMesh() const;
};

struct Image : Graphic {
    std::string sprite;  // resource path; empty draws a plain rectangle
};

enum class TextAlign { Left, Center, Right };

struct Text : Graphic {
    std::string text;
    float fontSize = 48.0f;
    TextAlign align = TextAlign::Center;
};

// A clickable element. Clicks reach the top-most interactable button under the pointer.
struct Button : Component {
    bool interactable = true;
    Event<> onClick;
    // Set by the click routing for the frame in which the button was pressed (drawn pressed).
    std::int64_t pressedFrame = -1;

    // Raises onClick when interactable.
    void click();
};

// Calls (target->*method)(args...) on each click of the button while the target lives; once
// the target's object has been destroyed the call is dropped, and with it the binding. The
// binding is keyed by the target, so a button holds at most one per target (false when there
// is one already) and button.onClick.unsubscribe(&target) removes it. Arguments are copied.
template <class T, class Method, class... Args>
requires std::invocable < Method&, T*, const std::decay_t<Args>
&... > bool bindClick(Button& button, Ref<T> target, Method method, Args&&... args) {
    return button.onClick.subscribe(target, [target, method, ... bound = std::forward<Args>(args)] {
        if (T* t = target.get())
            std::invoke(method, t, bound...);
    });
}
template <class T, class Method, class... Args>
requires std::invocable < Method&, T*, const std::decay_t<Args>
&... > bool bindClick(Button& button, T& target, Method method, Args&&... args) {
    return bindClick(button, Ref<T>(target), method, std::forward<Args>(args)...);
}

enum class LayoutDirection { Horizontal, Vertical, Grid };

// Places the active children (with rect transforms) one after the other, from the top left.
// Each placed child gets anchors and pivot at its top-left corner, pinned to the group's
// top-left corner, so its anchored position is (x, -y) for an offset (x, y) from there:
//   vertical:   x = padding, y = padding + the heights and spacings of the children above;
//   horizontal: y = padding, x = padding + the widths and spacings of the children before;
//   grid:       rows of `columns` cells of cellSize (each child's size is set to it), spacing
//               between cells both ways.
// A child's extent is its sizeDelta times its local scale.
struct LayoutGroup : Component {
    LayoutDirection direction = LayoutDirection::Vertical;
    float spacing = 0.0f;
    Vec2 cellSize{100.0f, 100.0f};  // grid cells
    int columns = 1;                // grid columns
    float padding = 0.0f;

    // Positions the children now; the engine also calls it every frame.
    void layout();

  protected:
    void onFrame() override { layout(); }
};

// Finds the top-most button under a point in screen pixels: canvases by sorting order (higher
// on top), within one canvas the element drawn later (later in a depth-first walk) on top.
// Only active, enabled buttons with a rect transform take part; an element belongs to its
// nearest Canvas ancestor (none: sorting order 0). When the top-most button is not
// interactable it swallows the click and the result is nullptr: a greyed-out button never
// lets a click through to what lies beneath it. Images and texts do not take clicks.
Button* buttonAt(Engine& engine, Vec2 screenPoint);

// How the canvas sits on the screen: reference pixels times scale, plus offset, give screen
// pixels. The canvas is scaled to fit the screen keeping its 9:16 aspect, centred.
struct CanvasFit {
    float scale = 1.0f;
    Vec2 offset{};
};
CanvasFit canvasFit(const Engine& engine);

// Converts between screen pixels and canvas reference pixels (both origin at the bottom
// left). The canvas is scaled to fit the screen keeping its 9:16 aspect, centred, with bars
// on the two spare sides; points on the bars map outside the canvas.
Vec2 screenToCanvas(const Engine& engine, Vec2 screenPoint);
Vec2 canvasToScreen(const Engine& engine, Vec2 canvasPoint);

// Called by the engine each frame: every click of the frame presses the button found by
// buttonAt (pressedFrame = this frame) and clicks it. A listener that throws is logged.
void routeClicks(Engine& engine);

}  // namespace engine::ui
