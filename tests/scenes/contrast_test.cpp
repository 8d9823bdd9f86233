// Legibility of every level's buttons, from the colours their rows give them: each label or
// icon reaches 4.5:1 against its button's face, and each face 3:1 against what surrounds it
// (its own dark plate on the HUD, its panel in the dialogs).

#include "scenes/kit/contrast.h"
#include "scenes/kit/elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/config/savings_fixture.h"
#include "scenes/level.h"
#include "scenes/level_settings.h"

namespace {

namespace kit = melorix::scenes::kit;
namespace ui = engine::ui;
using engine::Color;
using engine::Object;

TEST(Contrast, RatiosOfKnownPairs) {
    struct Case {
        Color a, b;
        float ratio;
    };
    const Color grey777{0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1.0f};
    const Case cases[] = {
        {Color::white(), {0, 0, 0, 1}, 21.0f},
        {{0, 0, 0, 1}, Color::white(), 21.0f},
        {grey777, Color::white(), 4.48f},
        {{1, 0, 0, 1}, Color::white(), 4.0f},
        {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(kit::contrastRatio(c.a, c.b), c.ratio, 0.01f);
    // Ink follows the face: dark on light faces, white on dark ones.
    EXPECT_EQ(kit::inkOn({1.0f, 0.82f, 0.25f, 1}), kit::kInk);
    EXPECT_EQ(kit::inkOn({0.1f, 0.1f, 0.3f, 1}), Color::white());
    // Half of white over black is a mid grey.
    EXPECT_NEAR(kit::over({1, 1, 1, 0.5f}, {0, 0, 0, 1}).r, 0.5f, 1e-6f);
}

class LevelContrast : public configtest::SavingsTest {
  protected:
    engine::ConsoleCapture console_;
};

const ui::Image* nearestOpaqueAbove(const Object& o) {
    for (const Object* p = o.parent(); p != nullptr; p = p->parent()) {
        if (const auto* image = p->get<ui::Image>(); image != nullptr && image->color.a >= 0.9f)
            return image;
    }
    return nullptr;
}

void collectButtons(Object& o, std::vector<ui::Button*>& out) {
    if (auto* b = o.get<ui::Button>())
        out.push_back(b);
    for (const auto& child : o.children())
        collectButtons(*child, out);
}

TEST_F(LevelContrast, EveryLabelReadsOnItsButtonAndEveryButtonStandsOutOnEveryLevel) {
    for (const melorix::scenes::LevelSettings& row : melorix::scenes::levelRows()) {
        engine::Engine e(3);
        melorix::scenes::registerLevels(e);
        e.start(row.scene);
        e.step();
        std::vector<ui::Button*> buttons;
        collectButtons(*e.findPath("/Canvas"), buttons);
        ASSERT_GT(buttons.size(), 20u) << row.name;
        for (const ui::Button* button : buttons) {
            const Object& o = button->object();
            SCOPED_TRACE(std::string(row.name) + ": " + o.name());
            const auto* own = o.get<ui::Image>();
            ASSERT_NE(own, nullptr);
            // A plated button: its face is a child over its own (plate) image.
            const Object* faceObject = o.findChild("Face");
            Color surround;
            Color face;
            if (faceObject != nullptr) {
                surround = own->color;
                face = kit::over(faceObject->get<ui::Image>()->color, surround);
            } else {
                const ui::Image* under = nearestOpaqueAbove(o);
                ASSERT_NE(under, nullptr) << "nothing opaque behind the button";
                surround = under->color;
                face = kit::over(own->color, surround);
            }
            EXPECT_GE(kit::contrastRatio(face, surround), 3.0f);
            const ui::Text* label = kit::labelOf(*button);
            ASSERT_NE(label, nullptr);
            EXPECT_GE(kit::contrastRatio(kit::over(label->color, face), face), 4.5f)
                << "\"" << label->text << "\"";
        }
    }
}

}  // namespace
