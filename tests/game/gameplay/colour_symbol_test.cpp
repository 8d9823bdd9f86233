// A colour's symbol over the object painted in it: the symbol follows the parent's colour and
// fade, hides for a colour it does not know, a hidden parent or the player's option off, keeps
// upright under a turned parent, and is drawn in the ink that contrasts with the colour.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/config/savings_fixture.h"
#include "game/gameplay/colour_symbol.h"

namespace {

using engine::Color;
using engine::Object;
using melorix::ColourSymbol;
using melorix::Savings;
using melorix::Symbol;

const Color kLight{0.95f, 0.9f, 0.3f, 1.0f};
const Color kDark{0.2f, 0.15f, 0.5f, 1.0f};
const Color kUnknown{0.5f, 0.5f, 0.5f, 1.0f};

melorix::SymbolTable table() {
    return std::make_shared<const std::vector<melorix::SymbolKey>>(
        std::vector<melorix::SymbolKey>{{kLight, Symbol::Star}, {kDark, Symbol::Diamond}});
}

class ColourSymbolTest : public configtest::SavingsTest {
  protected:
    // A sprite painted `colour` with a symbol child on it, started.
    ColourSymbol& symbolOn(Color colour, bool onCanvas = false) {
        Object& parent = engine_.create("painted");
        if (onCanvas) {
            parent.add<engine::ui::RectTransform>();
            parent.add<engine::ui::Image>().color = colour;
        } else {
            parent.add<engine::SpriteRenderer>().color = colour;
        }
        Object& mark = engine_.create("Symbol", &parent);
        if (onCanvas) {
            mark.add<engine::ui::RectTransform>();
            mark.add<engine::ui::Image>();
        } else {
            mark.add<engine::SpriteRenderer>().shape = engine::SpriteShape::Image;
        }
        auto& symbol = mark.add<ColourSymbol>();
        symbol.table = table();
        parent_ = &parent;
        engine_.step();
        return symbol;
    }
    engine::SpriteRenderer& parentSprite() { return *parent_->get<engine::SpriteRenderer>(); }
    static const engine::SpriteRenderer& drawn(const ColourSymbol& s) {
        return *s.object().get<engine::SpriteRenderer>();
    }

    engine::Engine engine_{1};
    Object* parent_ = nullptr;
};

TEST_F(ColourSymbolTest, ShowsTheSymbolOfTheParentsColourAndFollowsItsChanges) {
    ColourSymbol& symbol = symbolOn(kLight);
    EXPECT_EQ(symbol.shown(), Symbol::Star);
    EXPECT_TRUE(drawn(symbol).enabled());
    EXPECT_EQ(drawn(symbol).image, "symbols/star");

    // The ring's colouring repaints a segment: the symbol follows in the same frame's end.
    parentSprite().color = kDark;
    engine_.step();
    EXPECT_EQ(symbol.shown(), Symbol::Diamond);
    EXPECT_EQ(drawn(symbol).image, "symbols/diamond");

    // A fade of the parent (alpha only) keeps the symbol and fades its ink with it.
    Color faded = kDark;
    faded.a = 0.5f;
    parentSprite().color = faded;
    engine_.step();
    EXPECT_EQ(symbol.shown(), Symbol::Diamond);
    EXPECT_NEAR(drawn(symbol).color.a, symbol.opacity * 0.5f, 1e-4f);
}

TEST_F(ColourSymbolTest, HidesForAnUnknownColourAHiddenParentAndTheOptionOff) {
    struct Case {
        const char* what;
        Color colour;
        bool parentShown;
        bool option;
    };
    const Case cases[] = {
        {"a colour not in the table", kUnknown, true, true},
        {"a hidden parent", kLight, false, true},
        {"the option off", kLight, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Savings::ColourSymbols(c.option);
        ColourSymbol& symbol = symbolOn(c.colour);
        parentSprite().enabled(c.parentShown);
        engine_.step();
        EXPECT_FALSE(symbol.shown().has_value());
        EXPECT_FALSE(drawn(symbol).enabled());
    }
}

TEST_F(ColourSymbolTest, AHiddenSymbolComesBackWithItsParent) {
    ColourSymbol& symbol = symbolOn(kLight);
    parentSprite().enabled(false);
    engine_.step();
    ASSERT_FALSE(drawn(symbol).enabled());
    parentSprite().enabled(true);
    engine_.step();
    EXPECT_TRUE(drawn(symbol).enabled());
    EXPECT_EQ(symbol.shown(), Symbol::Star);
}

TEST_F(ColourSymbolTest, StaysUprightOnATurnedParent) {
    ColourSymbol& symbol = symbolOn(kLight);
    parent_->localRotation(45.0f);
    engine_.step();
    // A square turned by 45 degrees would read as a diamond.
    EXPECT_NEAR(symbol.object().worldRotation(), 0.0f, 1e-3f);
}

TEST_F(ColourSymbolTest, DrawsDarkInkOnALightColourAndWhiteOnADarkOne) {
    EXPECT_LT(melorix::symbolInk(kLight).r, 0.1f);
    EXPECT_EQ(melorix::symbolInk(kDark), Color::white());
    ColourSymbol& symbol = symbolOn(kLight);
    EXPECT_LT(drawn(symbol).color.r, 0.1f);
}

TEST_F(ColourSymbolTest, FollowsANoteImageOnACanvas) {
    ColourSymbol& symbol = symbolOn(kDark, true);
    EXPECT_EQ(symbol.shown(), Symbol::Diamond);
    const auto* image = symbol.object().get<engine::ui::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, "symbols/diamond");
    EXPECT_TRUE(image->enabled());
}

}  // namespace
