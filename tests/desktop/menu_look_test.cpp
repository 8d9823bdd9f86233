// The level-select menu as the window draws it: every text, filled with the longest value it
// shows, fits its box on one line at the window's opening size and at twice that; and, read
// from the drawn picture, every labelled button's face stands out 3:1 from what lies around it
// and its label reads 4.5:1 on it, on the menu and on each of its panels.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "app/game_services.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/resources.h"
#include "engine/sdl/text_renderer.h"
#include "engine/ui.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/config/scene_manager.h"
#include "game/gameplay/gm_maneger.h"
#include "game/menus/nuovo_level_manager.h"
#include "scenes/kit/contrast.h"
#include "scenes/kit/elements.h"
#include "scenes/menu.h"
#include "support/pictures.h"
#include "support/temp_dir.h"

namespace {

namespace ui = engine::ui;
namespace kit = melorix::scenes::kit;
using engine::Color;
using engine::Object;
using engine::Vec2;

struct Box {
    float left, bottom, right, top;
};

Box screenBox(const ui::RectTransform& rt) {
    const ui::Rect r = rt.localRect();
    const engine::Affine2 map = ui::localToScreen(rt);
    const Vec2 a = map.apply({r.x, r.y});
    const Vec2 b = map.apply({r.x + r.width, r.y + r.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void collect(Object& o, std::vector<Object*>& out) {
    if (!o.activeInHierarchy())
        return;
    out.push_back(&o);
    for (const auto& child : o.children())
        collect(*child, out);
}

// The menu with its locked levels, the longest wallet, and the toggles showing "Off".
struct MenuOnScreen {
    testsupport::TempDir dir;
    app::GameServices services{[this] {
        app::ServiceOptions options;
        options.dataDir = dir.path();
        options.deterministic = true;
        return options;
    }()};
    engine::Engine engine{3};
    app::GameServices::EngineBinding binding{engine};

    explicit MenuOnScreen(Vec2 screen) {
        melorix::GlobalConfig::Reset();
        engine.screenSize(screen);
        app::GameServices::installStartupHooks(engine);
        melorix::scenes::registerMenu(engine, {.devMenu = true});
        engine.resources(std::make_shared<engine::Resources>(engine::assetsDirectory()));
        melorix::Savings::ADSEnabled(false);
        const auto catalogue = melorix::GlobalConfig::SceneConfig();
        for (auto& stats : *catalogue->LevelsStats)
            stats.Status = melorix::LevelStats::State::Blocked;
        catalogue->Save();
        engine.start(melorix::scenes::kMenuScene);
        steps(30);
    }
    ~MenuOnScreen() { melorix::GlobalConfig::Reset(); }

    void steps(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.step();
    }
    melorix::NuovoLevelManager& menu() {
        return *engine.findObjectOfType<melorix::NuovoLevelManager>(true);
    }
    // The panels, each shown alone in turn by the tests.
    std::vector<Object*> panels() {
        auto& m = menu();
        const auto* gm = engine.findObjectOfType<melorix::Gm_Maneger>(true);
        return {m.AreYouSureYouWantBuyPanel.get(),
                m.DailyRewardPanel.get(),
                m.PurchasePanel.get(),
                m.SpecialOfferPanel.get(),
                m.NoMoneyPanel.get(),
                m.NoNetworkPanel.get(),
                gm != nullptr ? gm->SurePanelQuit.get() : nullptr};
    }
};

class MenuLook : public ::testing::Test {
  protected:
    MenuLook() {
        EXPECT_EQ(TTF_Init(), 0) << TTF_GetError();
        fonts_.emplace(nullptr);
    }
    ~MenuLook() override {
        fonts_.reset();
        TTF_Quit();
    }

    int expectTextsFit(Object& root) {
        std::vector<Object*> all;
        collect(root, all);
        int texts = 0;
        for (Object* o : all) {
            const auto* text = o->get<ui::Text>();
            const auto* rt = o->get<ui::RectTransform>();
            if (text == nullptr || rt == nullptr || text->text.empty())
                continue;
            ++texts;
            const Box box = screenBox(*rt);
            const float scale = (box.top - box.bottom) / rt->localRect().height;
            const auto size =
                fonts_->measure(text->text, static_cast<int>(std::lround(text->fontSize * scale)));
            EXPECT_LE(size.width, std::floor(box.right - box.left))
                << o->name() << " \"" << text->text << "\" is wider than its box";
            EXPECT_LE(size.height, std::ceil(box.top - box.bottom))
                << o->name() << " \"" << text->text << "\" is taller than its box";
        }
        return texts;
    }

    std::optional<engine::sdl::TextRenderer> fonts_;
};

TEST_F(MenuLook, EveryTextFitsItsBoxOnOneLineAtTheOpeningSizeAndTwice) {
    for (Vec2 screen : {Vec2{540.0f, 960.0f}, Vec2{1080.0f, 1920.0f}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)));
        MenuOnScreen m(screen);
        m.menu().wallet_txt->get<ui::Text>()->text = "99999";
        for (const char* toggle : {"music btn", "sound btn", "vibrator btn"})
            m.engine.find(toggle)->get<ui::Image>()->color.a = 0.5f;  // "Off" is longer
        m.steps(2);
        Object& canvas = *m.engine.find("Canvas");
        EXPECT_GT(expectTextsFit(canvas), 20);
        for (Object* panel : m.panels()) {
            ASSERT_NE(panel, nullptr);
            SCOPED_TRACE(panel->name());
            panel->setActive(true);
            m.steps(30);
            EXPECT_GE(expectTextsFit(*panel), 2);
            panel->setActive(false);
        }
    }
}

// --- contrast, read from the picture ----------------------------------------------------------

Color pixel(const SDL_Surface& picture, float x, float y) {
    // Screen y counts up from the bottom; the picture's rows go down from the top.
    const int px = std::clamp(static_cast<int>(x), 0, picture.w - 1);
    const int py = std::clamp(picture.h - 1 - static_cast<int>(y), 0, picture.h - 1);
    const auto* p = testsupport::pixelAt(picture, px, py);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
}

// Each labelled button under `root`: its face sampled inside its left and right edges near its
// top and bottom (the gradient's two ends), what lies around it sampled just outside those
// edges, and its label's colour over the face.
void expectButtonsStandOut(Object& root, const SDL_Surface& picture, int& checked) {
    std::vector<Object*> all;
    collect(root, all);
    for (Object* o : all) {
        const auto* button = o->get<ui::Button>();
        const ui::Text* label = button != nullptr ? kit::labelOf(*button) : nullptr;
        const auto* rt = o->get<ui::RectTransform>();
        const auto* image = o->get<ui::Image>();
        // A button switched off (its face not drawn) is not there for the player.
        if (label == nullptr || rt == nullptr || label->text.empty() || image == nullptr ||
            !image->enabled() || !label->enabled())
            continue;
        SCOPED_TRACE(o->name());
        ++checked;
        const Box b = screenBox(*rt);
        const float inset = 3.0f, out = 4.0f;
        for (const float y :
             {b.bottom + 0.15f * (b.top - b.bottom), b.bottom + 0.85f * (b.top - b.bottom)}) {
            for (const auto& [inside, outside] : {std::pair{b.left + inset, b.left - out},
                                                  std::pair{b.right - inset, b.right + out}}) {
                const Color face = pixel(picture, inside, y);
                const Color around = pixel(picture, outside, y);
                EXPECT_GE(kit::contrastRatio(face, around), 3.0f)
                    << "at (" << inside << ", " << y << ")";
                EXPECT_GE(kit::contrastRatio(kit::over(label->color, face), face), 4.5f)
                    << "\"" << label->text << "\"";
            }
        }
    }
}

TEST_F(MenuLook, EveryButtonStandsOutAndItsLabelReadsOnIt) {
    testsupport::PictureReader reader;
    MenuOnScreen m({540.0f, 960.0f});
    const auto shoot = [&](const std::string& name) {
        const auto file = m.dir.path() / (name + ".png");
        const auto error = app::saveHeadlessScreenshot(m.engine, file);
        EXPECT_FALSE(error.has_value()) << *error;
        return testsupport::loadPicture(file);
    };
    int checked = 0;
    const auto menu = shoot("menu");
    ASSERT_TRUE(menu);
    Object& canvas = *m.engine.find("Canvas");
    for (const auto& child : canvas.children()) {
        // The panels are hidden; the maintenance row and the settings row, the shop and the top
        // bar are what the player sees.
        if (child->activeSelf())
            expectButtonsStandOut(*child, *menu, checked);
    }
    EXPECT_GE(checked, 10);
    for (Object* panel : m.panels()) {
        ASSERT_NE(panel, nullptr);
        SCOPED_TRACE(panel->name());
        panel->setActive(true);
        m.steps(30);
        const auto picture = shoot(panel->name());
        ASSERT_TRUE(picture);
        int inPanel = 0;
        expectButtonsStandOut(*panel, *picture, inPanel);
        checked += inPanel;
        panel->setActive(false);
        m.steps(1);
    }
}

}  // namespace
