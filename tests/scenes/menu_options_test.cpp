// The options panel of the level-select menu, built for real and driven headless through its
// buttons: it opens and closes, each toggle switches its stored option and says its state, and a
// level started after switching the symbols off draws none.

#include "scenes/menu_options_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/gameplay/colour_symbol.h"
#include "menu_session.h"

namespace {

using namespace menusession;
namespace options = melorix::scenes::options_buttons;

std::string labelOf(MenuSession& s, std::string_view button) {
    const Object* object = s.engine.find(button);
    if (object == nullptr)
        return "<no button " + std::string(button) + ">";
    const auto* label = object->getInChildren<ui::Text>();
    return label != nullptr ? label->text : "<no label>";
}

bool panelShown(MenuSession& s) {
    const Object* panel = s.engine.find(options::kPanel);
    return panel != nullptr && panel->activeSelf();
}

TEST(MenuOptions, EachToggleSwitchesItsStoredOptionAndSaysIt) {
    struct Toggle {
        std::string_view button;
        const char* name;
        std::function<bool()> stored;
        bool byDefault;
    };
    const Toggle toggles[] = {
        {options::kSymbols, "Symbols", [] { return Savings::ColourSymbols(); }, true},
        {options::kReduceMotion, "Reduce motion", [] { return Savings::ReduceMotion(); }, false},
    };
    const auto says = [](const Toggle& t, bool on) {
        return std::string(t.name) + (on ? ": On" : ": Off");
    };
    MenuSession s;
    s.start();
    EXPECT_FALSE(panelShown(s)) << "hidden until asked for";
    s.click(options::kOpen);
    ASSERT_TRUE(panelShown(s));
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.stored(), t.byDefault);
        EXPECT_EQ(labelOf(s, t.button), says(t, t.byDefault));
        s.click(t.button);
        EXPECT_EQ(t.stored(), !t.byDefault);
        EXPECT_EQ(labelOf(s, t.button), says(t, !t.byDefault));
    }
    // Each click switched only its own option.
    EXPECT_FALSE(Savings::ColourSymbols());
    EXPECT_TRUE(Savings::ReduceMotion());
    s.click(options::kSymbols);
    EXPECT_TRUE(Savings::ColourSymbols());
    EXPECT_TRUE(Savings::ReduceMotion());

    s.click(options::kClose);
    EXPECT_FALSE(panelShown(s));
    // The stored state is what the panel shows when it opens again.
    s.click(options::kOpen);
    EXPECT_EQ(labelOf(s, options::kSymbols), "Symbols: On");
    EXPECT_EQ(labelOf(s, options::kReduceMotion), "Reduce motion: On");
}

// Symbols shown on the level's segments and balls after a few seconds of play.
int symbolsShown(MenuSession& s) {
    int shown = 0;
    for (const auto& root : s.engine.roots()) {
        for (const auto* symbol : root->getAllInChildren<melorix::ColourSymbol>())
            shown += symbol->shown().has_value() ? 1 : 0;
    }
    return shown;
}

TEST(MenuOptions, ALevelStartedWithTheSymbolsOffDrawsNone) {
    for (const bool switchOff : {false, true}) {
        SCOPED_TRACE(switchOff ? "switched off" : "left on");
        MenuSession s;
        s.start();
        if (switchOff) {
            s.click(options::kOpen);
            s.click(options::kSymbols);
            s.click(options::kClose);
        }
        s.click("btnRock");
        ASSERT_EQ(s.engine.activeSceneIndex(), 2);
        s.steps(120);
        if (switchOff)
            EXPECT_EQ(symbolsShown(s), 0);
        else
            EXPECT_GE(symbolsShown(s), 4) << "one on each of Rock's four segments";
    }
}

}  // namespace
