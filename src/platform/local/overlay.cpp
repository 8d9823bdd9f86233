/*
 * Builds panels on one shared top canvas and fills them with images, texts and buttons. The
 * OverlayPanel constructor finds or makes that canvas, creates the panel object under it and, for
 * a modal panel, captures the engine's input for it. input() and keyDown() then read the frame as
 * that panel sees it, and close() undoes the capture and destroys the object. The static builders
 * need no handle, since they reach the engine through the parent object.
 */
#include "platform/local/overlay.h"

#include <algorithm>
#include <utility>

namespace platform::local {
namespace ui = engine::ui;
using engine::Object;

namespace {

// Anchors and pivot all sit at the parent's lower-left corner, so r.x and r.y are plain offsets
// from it and the size doesn't stretch with the parent.
ui::RectTransform& place(Object& object, ui::Rect r) {
    auto& rt = object.add<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = engine::Vec2{0.0f, 0.0f};
    rt.anchoredPosition({r.x, r.y});
    rt.sizeDelta = {r.width, r.height};
    return rt;
}

// Lives as long as the program, so input() can return a reference to it when the panel is closed.
const engine::FrameInput kNoInput{};

}  // namespace

Object& overlayCanvas(engine::Engine& engine) {
    for (const auto& root : engine.roots()) {
        // A root already asked to be destroyed may still be listed; a panel put on it would go
        // down with it, so a new canvas is made instead.
        if (root->name() == kOverlayCanvasName && !root->destroyRequested() &&
            root->get<ui::Canvas>() != nullptr)
            return *root;
    }
    Object& canvas = engine.create(kOverlayCanvasName);
    auto& c = canvas.add<ui::Canvas>();
    c.sortingOrder = kOverlaySortingOrder;
    c.renderMode = ui::RenderMode::ScreenOverlay;
    canvas.keepAcrossLoads();
    return canvas;
}

OverlayPanel::OverlayPanel(engine::Engine& engine, std::string name, ui::Rect placement,
                           Input input)
    : engine_(&engine) {
    Object& panel = engine.create(std::move(name), &overlayCanvas(engine));
    place(panel, placement);
    root_ = panel;
    if (input == Input::Modal)
        engine.input().capture(panel);
}

// The source is left with no engine and an empty reference, so its destructor's close() does
// nothing and the panel has one owner.
OverlayPanel::OverlayPanel(OverlayPanel&& other) noexcept
    : engine_(std::exchange(other.engine_, nullptr)), root_(std::exchange(other.root_, {})) {}

OverlayPanel& OverlayPanel::operator=(OverlayPanel&& other) noexcept {
    if (this != &other) {
        // The panel held until now is closed first; overwriting root_ alone would leave it on
        // screen, with its capture, and no handle to close it.
        close();
        engine_ = std::exchange(other.engine_, nullptr);
        root_ = std::exchange(other.root_, {});
    }
    return *this;
}

void OverlayPanel::close() {
    // Asks root_ directly, not root(), which is null once destruction is requested: the capture
    // must be released in that case too.
    if (Object* panel = root_.get()) {
        engine_->input().release(*panel);
        if (!panel->destroyRequested())
            panel->destroy();
    }
    root_ = {};
}

const engine::FrameInput& OverlayPanel::input() const {
    const Object* panel = root();
    if (panel == nullptr)
        return kNoInput;
    return engine_->input().frameFor(panel);
}

bool OverlayPanel::keyDown(engine::Key key) const {
    const auto& keys = input().keysDown;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

ui::Image& OverlayPanel::image(Object& parent, std::string name, ui::Rect placement,
                               engine::Color color, std::string sprite) {
    Object& o = parent.engine().create(std::move(name), &parent);
    place(o, placement);
    auto& image = o.add<ui::Image>();
    image.color = color;
    image.sprite = std::move(sprite);
    return image;
}

ui::Text& OverlayPanel::text(Object& parent, std::string name, std::string value,
                             ui::Rect placement, float fontSize, engine::Color color) {
    Object& o = parent.engine().create(std::move(name), &parent);
    place(o, placement);
    auto& text = o.add<ui::Text>();
    text.text = std::move(value);
    text.fontSize = fontSize;
    text.color = color;
    return text;
}

ui::Button& OverlayPanel::button(Object& parent, std::string name, std::string label,
                                 ui::Rect placement, engine::Color color) {
    ui::Image& face = image(parent, std::move(name), placement, color);
    auto& button = face.object().add<ui::Button>();
    // The label fills the face and its font is half the button's height: a button 120 high gets
    // size 60. An empty label adds no text object.
    if (!label.empty())
        text(face.object(), "Label", std::move(label), {0, 0, placement.width, placement.height},
             placement.height * 0.5f);
    return button;
}

}  // namespace platform::local
