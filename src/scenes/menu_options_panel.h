#pragma once
// The player's options panel, opened from the level-select menu's "Options" button: two toggles,
// colour symbols (on by default) and reduce motion (off by default), each stored through Savings
// at the click and read by the levels when they start. Each toggle's label says its state
// ("Symbols: On"); "Close" hides the panel.

#include <functional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ui.h"
#include "scenes/menu_panels.h"

namespace melorix::scenes {

namespace options_buttons {
inline constexpr std::string_view kOpen = "btnOptions";
inline constexpr std::string_view kSymbols = "btnColourSymbols";
inline constexpr std::string_view kReduceMotion = "btnReduceMotion";
inline constexpr std::string_view kClose = "btnOptionsClose";
inline constexpr std::string_view kPanel = "OptionsPanel";
}  // namespace options_buttons

// A button that switches one stored player option: a click stores the opposite of what `read`
// gives; the label shows "<name>: On" or "<name>: Off" from `read` every frame, so it always
// says what is stored.
class OptionToggle : public engine::Component {
  public:
    std::string name;
    std::function<bool()> read;
    std::function<void(bool)> write;

    void flip();

  protected:
    void onStart() override { refresh(); }
    void onLateFrame() override { refresh(); }

  private:
    void refresh();
};

// The menu's "Options" button, centred on `at` (canvas pixels from the lower-left corner). Made
// before the menu's panels, so that a panel shown over it covers it.
engine::ui::Button& optionsButton(engine::Object& canvas, engine::Vec2 at);
// The inactive options panel under the menu's canvas; `open` shows it.
MenuPanel buildOptionsPanel(engine::Object& canvas, engine::ui::Button& open);

}  // namespace melorix::scenes
