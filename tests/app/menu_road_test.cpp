// The whole road a player takes through the game's scenes, headless: the intro opens the menu,
// a level button starts its level, a lost run's menu button comes back to the menu, and the
// back key there asks whether to quit.

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "game/config/savings.h"
#include "game/menus/nuovo_level_manager.h"
#include "level_session.h"
#include "scenes/level.h"
#include "scenes/menu.h"

namespace {

using levelsession::idle;
using levelsession::kMinute;
using levelsession::press;
using levelsession::Session;
namespace level = melorix::scenes::level_buttons;

bool atScene(Session& s, int scene) {
    return s.engine.activeSceneIndex() == scene;
}

// Presses the button each frame until the press lands (it may still be sliding in) and the
// condition holds.
bool pressUntil(Session& s, const std::string& button, const std::function<bool()>& done,
                std::int64_t frames) {
    for (std::int64_t i = 0; i < frames && !done(); ++i) {
        if (!press(s, button))
            idle(s, 1);
    }
    return done();
}

bool panelShown(const Session& s, const char* name) {
    const engine::Object* panel = s.engine.find(name);
    return panel != nullptr && panel->activeInHierarchy();
}

TEST(MenuRoad, TheIntroOpensTheMenuALevelAndALostRunComeBackToIt) {
    Session s(0, 1);
    melorix::Savings::ADSEnabled(false);  // no interstitial between the scenes

    // The intro's clip and the remote answer (on the first frame, headless) open the menu.
    ASSERT_TRUE(s.playUntil([&] { return atScene(s, 1); }, 10 * 60));
    const auto answer = s.services.lastResponse();
    ASSERT_TRUE(answer.has_value());
    ASSERT_NE(s.engine.findObjectOfType<melorix::NuovoLevelManager>(), nullptr);

    // Pop's button starts Pop (scene 3).
    ASSERT_TRUE(pressUntil(
        s, "btnPop", [&] { return atScene(s, 3); }, 60));
    ASSERT_NE(s.gm(), nullptr);

    // The bot starts the run, closes the guide of a first start and catches a ball; left alone
    // then, the ring never turns, and the first ball of another colour loses.
    ASSERT_TRUE(s.playUntil(
        [&] { return s.gm() != nullptr && s.gm()->gm_runing && s.gm()->score >= 1; }, kMinute));
    ASSERT_TRUE(atScene(s, 3));
    for (std::int64_t i = 0; i < 2 * kMinute && !s.gm()->viewName.starts_with("view lose"); ++i)
        idle(s, 1);
    ASSERT_TRUE(s.gm()->viewName.starts_with("view lose"))
        << "the run did not end in a loss: " << s.gm()->viewName << " score " << s.gm()->score
        << " running " << s.gm()->gm_runing << " frame " << s.engine.time().frameCount;
    EXPECT_EQ(s.recorder.runs().back().outcome, "lost");

    // The lose dialog's menu button comes back to the menu.
    ASSERT_TRUE(pressUntil(
        s, std::string(level::kLoseMenu), [&] { return atScene(s, 1); }, 240));
    idle(s, 2);
    ASSERT_NE(s.engine.findObjectOfType<melorix::NuovoLevelManager>(), nullptr);
    EXPECT_FALSE(panelShown(s, "SurePanelQuit"));

    // The back key in the menu asks first; it never leaves at once.
    s.engine.input().inject({{engine::Key::Escape}, {}, {}, {}});
    idle(s, 2);
    EXPECT_TRUE(panelShown(s, "SurePanelQuit"));
    EXPECT_FALSE(s.engine.quitRequested());
    ASSERT_TRUE(pressUntil(
        s, std::string(melorix::scenes::menu_buttons::kQuitNo),
        [&] { return !panelShown(s, "SurePanelQuit"); }, 120));
    EXPECT_TRUE(atScene(s, 1));
    EXPECT_FALSE(s.engine.quitRequested());
}

}  // namespace
