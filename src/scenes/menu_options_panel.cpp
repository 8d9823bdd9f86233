/*
 * Builds the options panel and runs its toggles. buildOptionsPanel gives each toggle a pair of
 * Savings accessors; a click runs flip, which writes the opposite of the stored value and then
 * redraws the label. The toggles keep no copy of the value, so a change made elsewhere shows at
 * the next refresh.
 */
#include "scenes/menu_options_panel.h"

#include "engine/ui.h"
#include "game/config/savings.h"

namespace melorix::scenes {
namespace {

namespace ui = engine::ui;
namespace names = options_buttons;
using engine::Object;
using engine::Vec2;

constexpr Vec2 kPanelSize{880.0f, 760.0f};
constexpr Vec2 kToggleSize{660.0f, 120.0f};

OptionToggle& optionToggle(Object& dialog, std::string_view buttonName, std::string label,
                           float y) {
    // The label's ": On" is only a start value; refresh replaces it once read is set.
    ui::Button& button = menuButton(dialog, buttonName, label + ": On",
                                    kit::centred({0.0f, y}, kToggleSize), kMenuPlain, 46.0f);
    auto& toggle = button.object().add<OptionToggle>();
    toggle.name = std::move(label);
    ui::bindClick(button, engine::Ref<OptionToggle>(toggle), &OptionToggle::flip);
    return toggle;
}

}  // namespace

void OptionToggle::flip() {
    // Calling an empty std::function would throw, so a toggle not yet wired ignores the click.
    if (!read || !write)
        return;
    write(!read());
    refresh();
}

void OptionToggle::refresh() {
    const auto* button = object().get<ui::Button>();
    ui::Text* label = button != nullptr ? kit::labelOf(*button) : nullptr;
    if (label == nullptr || !read)
        return;
    // Runs every late frame, so the text is assigned only when it differs: "Symbols" with read()
    // false gives "Symbols: Off".
    const std::string wanted = name + (read() ? ": On" : ": Off");
    if (label->text != wanted)
        label->text = wanted;
}

ui::Button& optionsButton(Object& canvas, Vec2 at) {
    return menuButton(canvas, names::kOpen, "Options", kit::fromCorner(at, {360.0f, 90.0f}),
                      kMenuPlain, 40.0f);
}

MenuPanel buildOptionsPanel(Object& canvas, ui::Button& open) {
    MenuPanel panel = menuPanel(canvas, std::string(names::kPanel), "Options", "", kPanelSize);
    OptionToggle& symbols = optionToggle(panel.dialog, names::kSymbols, "Symbols", 110.0f);
    symbols.read = [] { return Savings::ColourSymbols(); };
    symbols.write = [](bool on) { Savings::ColourSymbols(on); };
    // Centres at 110 and -50 leave a 40-pixel gap between the 120-high toggles.
    OptionToggle& motion =
        optionToggle(panel.dialog, names::kReduceMotion, "Reduce motion", -50.0f);
    motion.read = [] { return Savings::ReduceMotion(); };
    motion.write = [](bool on) { Savings::ReduceMotion(on); };

    ui::Button& close = menuButton(panel.buttons.object(), names::kClose, "Close",
                                   kit::sized({320.0f, 110.0f}), kMenuAccent);
    close.cancel = true;  // Escape closes the panel
    ui::bindClick(close, engine::Ref<Object>(panel.root), &Object::setActive, false);

    ui::bindClick(open, engine::Ref<Object>(panel.root), &Object::setActive, true);
    return panel;
}

}  // namespace melorix::scenes
