#pragma once
// The menu's panels and buttons: a dimmed full-screen backdrop whose first child "Dialog" is the
// panel (an image with a gradient, its title first and its message second), fading and scaling in
// on unscaled time whenever it is activated; and the menu's plain buttons with their gradient.

#include <string>
#include <string_view>

#include "scenes/kit/elements.h"

namespace melorix::scenes {

// The accent of the dialogs' main buttons, and the face of their other buttons.
inline constexpr engine::Color kMenuAccent{0.98f, 0.74f, 0.18f, 1.0f};
inline constexpr engine::Color kMenuPlain{0.55f, 0.62f, 0.90f, 1.0f};

struct MenuPanel {
    engine::Object& root;    // the backdrop; shown and hidden by activating it
    engine::Object& dialog;  // its first child
    engine::ui::Text* message;
    engine::ui::LayoutGroup& buttons;  // a row along the dialog's bottom
};

// An inactive panel under `canvas`. An empty message leaves the dialog without one (its second
// child is then the button row).
MenuPanel menuPanel(engine::Object& canvas, std::string name, std::string title,
                    std::string message, engine::Vec2 size);

// A button with a vertical gradient over its face and a label that reads on it.
engine::ui::Button& menuButton(engine::Object& parent, std::string_view name, std::string label,
                               const kit::Box& box, engine::Color face, float labelSize = 48.0f);

}  // namespace melorix::scenes
