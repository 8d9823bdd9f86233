/*
 * Builds a hidden-until-shown dialog by nesting a panel and a button group under a full-canvas
 * backdrop, with one animator on the backdrop driving the whole.
 */
#include "scenes/kit/dialog.h"

#include <utility>

#include "engine/animator.h"
#include "scenes/kit/world.h"

namespace melorix::scenes::kit {

Dialog dialog(Object& canvas, std::string name, const DialogStyle& style) {
    Color dim = style.backdrop;
    dim.a = 0.0f;  // the shower fades it in
    Object& root = image(canvas, std::move(name), "", fill(), dim).object();

    PanelStyle look = style.panel;
    if (!style.title.empty())
        look.title = style.title;
    const Panel p = panel(root, "Panel", centred(style.offset, style.size), look);
    // The buttons sit centred in what the title leaves of the panel.
    const float top = p.title != nullptr ? look.titleHeight : 0.0f;
    // With a title band of 120 the group moves down by 60, the middle of what remains.
    const Box area{.anchorMin = {0.5f, 0.5f},
                   .anchorMax = {0.5f, 0.5f},
                   .position = {0.0f, -top * 0.5f},
                   .size = {10.0f, 10.0f}};
    ui::LayoutGroup& buttons = style.vertical ? column(p.object, "Buttons", area, style.buttons)
                                              : row(p.object, "Buttons", area, style.buttons);

    ShowStyle show = style.show;
    // Both values replace the caller's: the path has to match the panel's object name above, and
    // the place its resting offset.
    show.path = "Panel";
    show.place = style.offset;
    auto& a = animator(root, shower(show), engine::Animator::UpdateMode::Unscaled);
    return {root, p, buttons, a};
}

}  // namespace melorix::scenes::kit
