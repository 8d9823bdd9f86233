#pragma once
// The desktop services' own layer of the screen: one top canvas above every game canvas, kept
// across scene loads, on which the house ads, the store's confirmation and the leaderboard
// screens open their panels. A modal panel takes the whole input while it is open (see
// engine::Input's capture): the game under it hears no key, touch or click, and only the
// panel's own buttons take clicks.
//
// Everything here runs on the main thread, like the rest of the scene.

#include <string>

#include "engine/engine.h"
#include "engine/ui.h"

namespace platform::local {

// Above any sorting order a game canvas uses.
inline constexpr int kOverlaySortingOrder = 30000;
inline constexpr const char* kOverlayCanvasName = "PlatformOverlay";

// The top canvas of the engine: made on first use, found again afterwards (also after a scene
// load, which keeps it).
engine::Object& overlayCanvas(engine::Engine& engine);

// The whole reference canvas (1080 × 1920), in canvas pixels from the lower left.
inline constexpr engine::ui::Rect kFullCanvas{0.0f, 0.0f, engine::ui::kReferenceResolution.x,
                                              engine::ui::kReferenceResolution.y};

// A panel on the top canvas, placed by its rectangle in canvas pixels. It closes when the
// handle goes, and can be closed sooner; a scene that destroys the canvas closes it too (the
// handle then reads as closed). Panels opened later draw above earlier ones.
class OverlayPanel {
  public:
    enum class Input { PassThrough, Modal };

    OverlayPanel() = default;
    OverlayPanel(engine::Engine& engine, std::string name, engine::ui::Rect placement, Input input);
    ~OverlayPanel() { close(); }
    OverlayPanel(OverlayPanel&& other) noexcept;
    OverlayPanel& operator=(OverlayPanel&& other) noexcept;
    OverlayPanel(const OverlayPanel&) = delete;
    OverlayPanel& operator=(const OverlayPanel&) = delete;

    bool isOpen() const { return root_ && !root_->destroyRequested(); }
    // The panel's object (its rect transform fills the placement), or nullptr once closed.
    engine::Object* root() const { return isOpen() ? root_.get() : nullptr; }
    void close();

    // This frame's input as the panel sees it: all of it while the panel is modal and on top
    // (or while nothing is captured), none while another panel holds the input.
    const engine::FrameInput& input() const;
    bool keyDown(engine::Key key) const;

    // Adds a plain rectangle (empty sprite) or a sprite image under a parent of the panel,
    // placed in the parent's rectangle by its lower-left corner and size.
    static engine::ui::Image& image(engine::Object& parent, std::string name,
                                    engine::ui::Rect placement, engine::Color color,
                                    std::string sprite = {});
    static engine::ui::Text& text(engine::Object& parent, std::string name, std::string value,
                                  engine::ui::Rect placement, float fontSize,
                                  engine::Color color = engine::Color::white());
    static engine::ui::Button& button(engine::Object& parent, std::string name, std::string label,
                                      engine::ui::Rect placement, engine::Color color);

  private:
    engine::Engine* engine_ = nullptr;
    engine::ObjectRef root_;
};

}  // namespace platform::local
