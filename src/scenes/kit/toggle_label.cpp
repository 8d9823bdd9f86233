/*
 * Derives the label from the image's alpha on every refresh, so no on/off state is stored here.
 */
#include "scenes/kit/toggle_label.h"

#include "engine/ui.h"
#include "scenes/kit/elements.h"

namespace melorix::scenes::kit {

void ToggleLabel::refresh() {
    const auto* image = object().get<ui::Image>();
    const auto* button = object().get<ui::Button>();
    ui::Text* label = button != nullptr ? labelOf(*button) : nullptr;
    if (image == nullptr || label == nullptr)
        return;
    // An alpha of exactly 0.75 counts as On.
    const std::string wanted = name + (image->color.a >= 0.75f ? ": On" : ": Off");
    // Text that already matches is left untouched.
    if (label->text != wanted)
        label->text = wanted;
}

}  // namespace melorix::scenes::kit
