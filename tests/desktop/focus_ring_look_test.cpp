// The keyboard focus ring as the window's passes draw it (SDL's software renderer, no display):
// on the menu the first key shows it around the first open level, and on the lose dialog around
// Restart. The pictures are kept in the test's folder for a look (MELORIX_KEEP_SHOTS names a
// folder to copy them to).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/desktop.h"
#include "app/game_services.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/gameplay/gm_maneger.h"
#include "scenes/level.h"
#include "scenes/menu.h"
#include "support/pictures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace ui = engine::ui;
using engine::Key;
using engine::Vec2;

struct Game {
    testsupport::TempDir dir;
    app::GameServices services{[this] {
        app::ServiceOptions options;
        options.dataDir = dir.path();
        options.deterministic = true;
        return options;
    }()};
    engine::Engine engine{3};
    app::GameServices::EngineBinding binding{engine};

    explicit Game(int scene) {
        melorix::GlobalConfig::Reset();
        engine.screenSize({540.0f, 960.0f});
        app::GameServices::installStartupHooks(engine);
        melorix::scenes::registerMenu(engine, {});
        melorix::scenes::registerLevels(engine);
        engine.resources(std::make_shared<engine::Resources>(engine::assetsDirectory()));
        melorix::Savings::ADSEnabled(false);
        engine.start(scene);
        steps(90);
    }
    ~Game() { melorix::GlobalConfig::Reset(); }

    void steps(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.step();
    }
    void press(Key key) {
        engine::FrameInput input;
        input.keysDown = {key};
        engine.input().inject(input);
        engine.step();
    }
};

// Ring-coloured pixels (the ring's gold) in and just around the button's box.
int ringPixelsAround(const testsupport::Picture& picture, const ui::Button& button) {
    const ui::RectTransform& rt = *button.object().rectTransform();
    const ui::Rect r = rt.localRect();
    const engine::Affine2 map = ui::localToScreen(rt);
    const Vec2 a = map.apply({r.x, r.y});
    const Vec2 b = map.apply({r.x + r.width, r.y + r.height});
    const int left = static_cast<int>(std::min(a.x, b.x)) - 14;
    const int right = static_cast<int>(std::max(a.x, b.x)) + 14;
    const int bottom = static_cast<int>(std::min(a.y, b.y)) - 14;
    const int top = static_cast<int>(std::max(a.y, b.y)) + 14;
    int count = 0;
    for (int y = std::max(0, bottom); y <= std::min(picture->h - 1, top); ++y) {
        for (int x = std::max(0, left); x <= std::min(picture->w - 1, right); ++x) {
            const Uint8* p = testsupport::pixelAt(*picture, x, picture->h - 1 - y);
            count += (p[0] > 230 && p[1] > 190 && p[1] < 235 && p[2] < 110) ? 1 : 0;
        }
    }
    return count;
}

fs::path shoot(engine::Engine& engine, const testsupport::TempDir& dir, const std::string& name) {
    const fs::path shot = dir.path() / name;
    const auto error = app::saveHeadlessScreenshot(engine, shot);
    EXPECT_FALSE(error) << *error;
    if (const char* keep = std::getenv("MELORIX_KEEP_SHOTS")) {
        std::error_code ignored;
        fs::copy_file(shot, fs::path(keep) / name, fs::copy_options::overwrite_existing, ignored);
    }
    return shot;
}

TEST(FocusRingLook, TheMenuAndTheLoseDialogShowTheRingAroundTheLikelyButton) {
    struct Case {
        const char* name;
        int scene;
        bool lose;
    };
    const Case cases[] = {{"menu", melorix::scenes::kMenuScene, false}, {"lose", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game(c.scene);
        if (c.lose) {
            auto* gm = game.engine.findObjectOfType<melorix::Gm_Maneger>();
            ASSERT_NE(gm, nullptr);
            gm->start_Btn_Clicked();
            game.steps(120);
            gm->lose();
            game.steps(120);
        }
        const fs::path before = shoot(game.engine, game.dir, std::string(c.name) + "-mouse.png");
        game.press(Key::Down);  // the first key shows the ring where the focus starts
        ui::Button* focused = game.engine.keyboardFocus().focused();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused->focusFirst) << focused->object().path();
        ASSERT_TRUE(game.engine.keyboardFocus().ringVisible());
        const fs::path after = shoot(game.engine, game.dir, std::string(c.name) + "-keys.png");

        const testsupport::Picture withRing = testsupport::loadPicture(after);
        const testsupport::Picture withoutRing = testsupport::loadPicture(before);
        ASSERT_NE(withRing, nullptr);
        ASSERT_NE(withoutRing, nullptr);
        // The button's own art may hold some gold: the ring is what the key added.
        EXPECT_GT(ringPixelsAround(withRing, *focused) - ringPixelsAround(withoutRing, *focused),
                  200)
            << "no ring drawn in " << after;
    }
}

}  // namespace
