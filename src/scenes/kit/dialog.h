#pragma once
// A dialog: a dimmed backdrop over the whole screen, a panel with a title sliding in over it,
// and a row or column of buttons on the panel. It starts hidden; setting kShow / kHide on its
// animator shows and hides it, on unscaled time (the game is paused behind it).

#include <string>

#include "scenes/kit/clips.h"
#include "scenes/kit/elements.h"

namespace engine {
class Animator;
}

namespace melorix::scenes::kit {

struct DialogStyle {
    std::string title{};
    Vec2 size{820.0f, 560.0f};
    Vec2 offset{};  // the panel's centre from the screen's centre
    PanelStyle panel{};
    Color backdrop{0.02f, 0.02f, 0.06f, 1.0f};  // its alpha is the shower's
    bool vertical = false;                      // buttons in a column, else a row
    LayoutStyle buttons{};
    ShowStyle show{};  // path and place are the dialog's own
};

// The parts of a dialog, for builders to add buttons to and bind.
struct Dialog {
    Object& object;            // fills the canvas; its image is the backdrop
    Panel panel;               // "Panel"
    ui::LayoutGroup& buttons;  // "Panel/Buttons", centred below the title
    engine::Animator& animator;
};

Dialog dialog(Object& canvas, std::string name, const DialogStyle& style = {});

}  // namespace melorix::scenes::kit
