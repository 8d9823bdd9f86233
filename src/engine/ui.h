#pragma once
// The UI model: canvases with a sorting order hold rect-transformed elements — images, texts,
// buttons, layout containers — and mesh effects that rewrite a graphic's vertices. Canvas
// coordinates are reference pixels of a 1080 × 1920 portrait screen, origin at the bottom left;
// the window scales them.

#include <array>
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

// Where a canvas draws. A frame draws, bottom to top: the BehindWorld canvases, the world (its
// sprites, trails and particles, with the WorldSpace canvases among them), the ScreenOverlay
// canvases. Within the screen modes canvases go by sorting order; a WorldSpace canvas takes its
// sorting order among the world's renderables (a sprite of equal order draws first). Clicks
// reach buttons in the same order, top first.
enum class RenderMode {
    ScreenOverlay,  // in reference pixels over the world: dialogs, menus, the HUD
    BehindWorld,    // in reference pixels under the world: level backgrounds
    WorldSpace,     // placed by the canvas object's transform, in world units, seen by the camera
};

// A root of interface elements; higher sorting orders draw (and take clicks) on top.
// Canvas coordinates are the canvas object's local coordinates. A screen canvas fills the
// reference canvas (origin at its lower left) whatever its object's transform; keep that object
// at the world origin so its elements' world positions are canvas pixels. A world-space canvas
// is worldSize world units centred on its object. A canvas inside another one takes the render
// mode and size of the outermost canvas and only its own sorting order.
struct Canvas : Component {
    int sortingOrder = 0;
    RenderMode renderMode = RenderMode::ScreenOverlay;
    Vec2 worldSize{10.0f, 10.0f};  // WorldSpace only

    // The rectangle the elements directly under the canvas are placed in, in canvas coordinates.
    Rect rect() const;
};

// Placement of an element inside its parent's rectangle: anchors (fractions of the parent),
// pivot (fraction of the element), anchored position of the pivot relative to the anchors,
// and size added to the anchored span.
//
// The object's transform and the rect transform are one: the anchored position IS the object's
// local position, counted from the anchor point in the parent's rectangle (lerp of the two
// anchor corners by the pivot). Rotation and scale are the object's, about the pivot. So
// whatever moves the object (an animator's position and rotation tracks, a physics body,
// instantiate at a world position) moves the element, and an element's world position is its
// pivot in world coordinates (for a canvas at the origin: canvas coordinates).
//
// The parent's rectangle is the parent's rect transform's; for a Canvas object without one it
// is the canvas rectangle; under any other object it is the zero-sized rectangle at that
// object's origin (the element then sits like a plain child, its pivot at its local position).
struct RectTransform : Component {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};

    Vec2 anchoredPosition() const { return object().localPosition(); }
    void anchoredPosition(Vec2 position) { object().localPosition(position); }

    // The element's rectangle in its own local coordinates (pivot at the origin).
    Rect localRect() const;
    // Where in the parent's local coordinates the anchored position counts from.
    Vec2 anchorPoint() const;
    // Local coordinates to the coordinates of the outermost canvas above (the root's
    // coordinates when there is no canvas): every transform on the way, rotations included.
    Affine2 localToCanvas() const;
    // The rectangle's corners on the canvas: lower left, upper left, upper right, lower right.
    std::array<Vec2, 4> canvasCorners() const;
    // The smallest upright rectangle on the canvas holding the corners: the element's rectangle
    // itself while nothing on the way is rotated.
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
    // Keyboard focus: focusFirst marks the button the focus starts on when its dialog comes up
    // (the one a player most likely wants); Escape presses a reachable cancel button (the
    // dialog's way back); a button that is not focusable is left out of keyboard navigation.
    bool focusFirst = false;
    bool cancel = false;
    bool focusable = true;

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

// Where a layout group puts its content inside its padding.
enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Places the children one after the other. Only active children with a rect transform that
// are not being destroyed take a place, so "destroy every child, then build new ones" in one
// frame lays the new ones out as if the old ones were gone.
//
// Each placed child gets anchors and pivot at its top-left corner, pinned to the group's
// top-left corner, so its anchored position is (x, -y) for an offset (x, y) from there. The
// content is a block:
//   vertical:   the children stacked downwards with spacing between them, as wide as the
//               widest; each child is aligned across the block by the alignment's column;
//   horizontal: the children side by side, as tall as the tallest; each is aligned within
//               that height by the alignment's row;
//   grid:       rows of `columns` cells of cellSize (each child's size is set to it), spacing
//               between cells both ways; a short last row starts at the block's left.
// The block sits inside the padding by childAlignment. A child's extent is its sizeDelta times
// its local scale (rotation is not taken into account).
//
// The preferred size is the block plus the padding on every side. With fitWidth / fitHeight the
// group sets its own size on that axis to its preferred size (through sizeDelta, so its pivot
// stays where it is). A child that is itself a layout group is laid out first, so nested
// fitting groups settle in one pass.
struct LayoutGroup : Component {
    LayoutDirection direction = LayoutDirection::Vertical;
    float spacing = 0.0f;
    Vec2 cellSize{100.0f, 100.0f};  // grid cells
    int columns = 1;                // grid columns
    float padding = 0.0f;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    bool fitWidth = false;
    bool fitHeight = false;

    // The content block plus the padding, for the children as they are now.
    Vec2 preferredSize() const;
    // Positions the children (and sizes the group when it fits its content) now; the engine
    // also calls it every frame. A pass only runs when it could change something: it is skipped
    // while everything a pass reads and writes (the settings above, the group's rectangle, which
    // children there are, their active and destroyed flags, rect transforms, sizes, scales,
    // anchors, pivots and positions) is exactly as the last pass left it, and that pass changed
    // nothing. So the result is the same as running it every time.
    void layout();
    // How many passes have run (a skipped call does not count).
    std::uint64_t layoutPasses() const { return passes_; }

  protected:
    void onFrame() override { layout(); }

  private:
    // One child as a pass sees it; floats kept as their bits, so that -0 and +0 or two NaNs
    // are told apart exactly as a pass would.
    struct ChildState {
        const Object* object = nullptr;
        const RectTransform* rect = nullptr;
        bool active = false;
        bool dying = false;
        std::array<std::uint32_t, 12> values{};  // size, scale, position, anchors, pivot
        friend bool operator==(const ChildState&, const ChildState&) = default;
    };
    struct State {
        std::array<std::uint32_t, 4> settings{};  // spacing, cell size, padding
        std::array<int, 5> modes{};               // direction, columns, alignment, fits
        const RectTransform* own = nullptr;
        std::array<std::uint32_t, 6> ownValues{};  // size, local rectangle
        std::vector<ChildState> children;
        friend bool operator==(const State&, const State&) = default;
    };
    std::array<std::uint32_t, 4> settingsBits() const;
    std::array<int, 5> modes() const;
    void capture(State& state) const;
    bool unchanged(const State& state) const;
    void place();

    State last_;            // as the last pass left it
    State before_;          // as the last pass found it (kept for its storage)
    bool settled_ = false;  // the last pass changed nothing
    std::uint64_t passes_ = 0;
};

// Finds the top-most button under a point in screen pixels: canvases in drawing order (render
// mode, then sorting order; higher on top), within one canvas the element drawn later (later in a
// depth-first walk) on top. Only active, enabled buttons with a rect transform take part, and a
// button is hit inside its turned and scaled rectangle only. An element belongs to its nearest
// Canvas ancestor (none: sorting order 0). When the top-most button is not interactable it swallows
// the click and the result is nullptr: a greyed-out button never lets a click through to what lies
// beneath it. A drawn image (active, enabled, alpha above 0) covers what lies beneath it in the
// same way: the click goes to the nearest enabled button on the image's object or above it (an
// icon on a button), and to none for a bare image (a panel over another dialog's buttons).
// Texts do not take clicks. With `within`, only elements on that object or under it take part
// (the holder of an input capture).
Button* buttonAt(Engine& engine, Vec2 screenPoint, const Object* within = nullptr);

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

// Canvas coordinates of the canvas on an object to screen pixels: the fitted reference canvas
// for the screen modes, the canvas object's world transform and the camera for world space.
Affine2 canvasToScreenMap(const Engine& engine, const Object& canvasObject);
// An element's local coordinates to screen pixels, through its outermost canvas.
Affine2 localToScreen(const RectTransform& element);
// The outermost Canvas object above an object (the object itself included), or nullptr.
const Object* outermostCanvas(const Object& object);
// The render mode an object's elements draw in: its outermost canvas's (none: ScreenOverlay).
RenderMode renderModeOf(const Object& object);

// Called by the engine each frame: every click of the frame presses the button found by
// buttonAt (pressedFrame = this frame) and clicks it. While the input is captured, the clicks
// go to buttons under the holder only. A listener that throws is logged.
void routeClicks(Engine& engine);

}  // namespace engine::ui
