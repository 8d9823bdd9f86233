// Every text of a level's HUD and dialogs, filled with the longest values it shows (five-digit
// scores), fits its box on one line at the window's opening size and at twice that, measured
// with the font the window draws with; and the game-over results row keeps clear of the
// buttons and of the crown.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/sdl/text_renderer.h"
#include "engine/ui.h"
#include "game/config/savings_fixture.h"
#include "platform/local/house_ad_screens.h"
#include "platform/local/overlay.h"
#include "scenes/level.h"
#include "scenes/level_settings.h"

namespace {

namespace ui = engine::ui;
using engine::Engine;
using engine::Object;
using engine::Vec2;

// A rectangle on the screen, in pixels.
struct Box {
    float left, bottom, right, top;
    bool overlaps(const Box& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

void collect(Object& o, std::vector<Object*>& out) {
    out.push_back(&o);
    for (const auto& child : o.children())
        collect(*child, out);
}

// Where an element's rectangle lies on the screen (nothing in the dialogs is turned).
Box screenBox(const ui::RectTransform& rt) {
    const ui::Rect r = rt.localRect();
    const engine::Affine2 map = ui::localToScreen(rt);
    const Vec2 a = map.apply({r.x, r.y});
    const Vec2 b = map.apply({r.x + r.width, r.y + r.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

class DialogTextFit : public configtest::SavingsTest {
  protected:
    DialogTextFit() {
        EXPECT_EQ(TTF_Init(), 0) << TTF_GetError();
        fonts_.emplace(nullptr);
    }
    ~DialogTextFit() override {
        fonts_.reset();  // its fonts close before the library does
        TTF_Quit();
    }

    // The level built on a screen of this size, every panel shown in its place and every text
    // holding the longest value it takes.
    void build(Engine& e, int scene, Vec2 screen) {
        e.screenSize(screen);
        melorix::scenes::registerLevels(e);
        e.start(scene);
        e.step();
        Object& layer = *e.findPath("/Canvas/dialog_blur");
        // Each dialog's own show clip puts it in its place (they lie over each other).
        auto* animator = layer.get<engine::Animator>();
        for (const char* trigger : {"view start", "view guide", "click setting btn", "view pause",
                                    "view lose", "view win", "view next best record"})
            animator->setTrigger(trigger);
        for (int i = 0; i < 120; ++i)
            e.step();
        for (const char* shown : {"Results/Crown", "CountDown"})
            layer.findChild(shown)->setActive(true);
        const std::pair<const char*, const char*> longest[] = {
            {"/Canvas/dialog_blur/ScoreGroup/score_txt", "99999"},
            {"/Canvas/dialog_blur/Results/coins_txt", "+ 99999"},
            {"/Canvas/dialog_blur/Results/lastBestScoreText", "99999"},
            {"/Canvas/wallet_txt", "99999"},
            {"/Canvas/bestScoreText", "99999"},
            {"/Canvas/StepText", "Step 6 of 6"},
        };
        for (const auto& [path, value] : longest) {
            Object* o = e.findPath(path);
            ASSERT_NE(o, nullptr) << path;
            o->get<ui::Text>()->text = value;
        }
        e.step();
        for (const char* toggle : {"music btn", "sound btn", "vibrator btn"}) {
            Object* o = layer.findChild(std::string("SettingsPanel/Buttons/") + toggle);
            ASSERT_NE(o, nullptr) << toggle;
            o->get<ui::Image>()->color.a = 0.5f;  // "Off" is the longer label
        }
        e.step();
    }

    // Checks that every text under root fits its box on one line, as the window draws it;
    // returns how many texts it checked.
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
            const int pixels = static_cast<int>(std::lround(text->fontSize * scale));
            const auto size = fonts_->measure(text->text, pixels);
            EXPECT_GT(size.width, 0) << "the font measures nothing";
            // The window wraps a text at its box's width in whole pixels.
            EXPECT_LE(size.width, std::floor(box.right - box.left))
                << o->name() << " \"" << text->text << "\" is wider than its box";
            EXPECT_LE(size.height, std::ceil(box.top - box.bottom))
                << o->name() << " \"" << text->text << "\" is taller than its box";
        }
        return texts;
    }

    // The box the glyphs of a text take on the screen, centred in its element as drawn.
    Box drawnBox(const ui::Text& text) {
        const auto* rt = text.object().get<ui::RectTransform>();
        const Box box = screenBox(*rt);
        const float scale = (box.top - box.bottom) / rt->localRect().height;
        const auto size =
            fonts_->measure(text.text, static_cast<int>(std::lround(text.fontSize * scale)));
        const float cx = (box.left + box.right) * 0.5f;
        const float cy = (box.bottom + box.top) * 0.5f;
        float left = cx - size.width * 0.5f;
        if (text.align == ui::TextAlign::Left)
            left = box.left;
        else if (text.align == ui::TextAlign::Right)
            left = box.right - size.width;
        return {left, cy - size.height * 0.5f, left + size.width, cy + size.height * 0.5f};
    }

    engine::ConsoleCapture console_;  // the level controller's lines about missing ad services
    std::optional<engine::sdl::TextRenderer> fonts_;
};

// The house ads' screens: their labels ("Skip", the countdown, the call) fit as well.
TEST_F(DialogTextFit, TheHouseAdScreensTextsFitTheirBoxes) {
    using platform::local::AdScreenSettings;
    for (auto kind : {AdScreenSettings::Kind::Rewarded, AdScreenSettings::Kind::Interstitial}) {
        for (Vec2 screen : {Vec2{540.0f, 960.0f}, Vec2{1080.0f, 1920.0f}}) {
            Engine e{5};
            e.screenSize(screen);
            e.step();
            AdScreenSettings settings;
            settings.kind = kind;
            settings.showSeconds = 30.0;
            settings.level = 9;
            platform::local::OverlayPanel panel =
                platform::local::openAdScreen(e, std::move(settings));
            e.step();
            const int texts = expectTextsFit(*panel.root());
            EXPECT_GE(texts, 3);
        }
    }
}

TEST_F(DialogTextFit, EveryTextFitsItsBoxOnOneLineAtTheOpeningSizeAndTwice) {
    for (const melorix::scenes::LevelSettings& row : melorix::scenes::levelRows()) {
        for (Vec2 screen : {Vec2{540.0f, 960.0f}, Vec2{1080.0f, 1920.0f}}) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(int(screen.x)));
            Engine e{5};
            build(e, row.scene, screen);
            const int texts = expectTextsFit(*e.findPath("/Canvas"));
            EXPECT_GT(texts, 40);
        }
    }
}

// The results row lies over the lose, win and next panels: its texts stay off every button of
// those panels, off the crown that lands between them and off the run's score above them.
TEST_F(DialogTextFit, TheResultsRowKeepsClearOfButtonsCrownAndScore) {
    for (Vec2 screen : {Vec2{540.0f, 960.0f}, Vec2{1080.0f, 1920.0f}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)));
        Engine e{5};
        build(e, melorix::scenes::kFirstLevelScene, screen);
        Object& layer = *e.findPath("/Canvas/dialog_blur");
        std::vector<Box> results;
        for (const char* name : {"coins_txt", "BestLabel", "lastBestScoreText"})
            results.push_back(
                drawnBox(*layer.findChild(std::string("Results/") + name)->get<ui::Text>()));
        const Box crown = drawnBox(*layer.findChild("Results/Crown")->get<ui::Text>());
        const Box score = drawnBox(*layer.findChild("ScoreGroup/score_txt")->get<ui::Text>());
        for (std::size_t i = 0; i < results.size(); ++i) {
            EXPECT_FALSE(results[i].overlaps(crown)) << "result " << i << " under the crown";
            EXPECT_FALSE(results[i].overlaps(score)) << "result " << i << " under the score";
        }
        EXPECT_FALSE(crown.overlaps(score));
        for (const char* panel : {"LoseButtons", "WinPanel", "NextPanel"}) {
            std::vector<Object*> all;
            collect(*layer.findChild(panel), all);
            for (Object* o : all) {
                if (o->get<ui::Button>() == nullptr)
                    continue;
                const Box button = screenBox(*o->get<ui::RectTransform>());
                for (std::size_t i = 0; i < results.size(); ++i)
                    EXPECT_FALSE(results[i].overlaps(button))
                        << panel << ": result " << i << " under " << o->name();
            }
        }
    }
}

}  // namespace
