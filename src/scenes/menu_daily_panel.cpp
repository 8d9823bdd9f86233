#include "scenes/menu_daily_panel.h"

#include "engine/ui.h"
#include "game/menus/rewards_manager.h"
#include "game/util/ui_gradient.h"
#include "scenes/kit/contrast.h"
#include "scenes/kit/elements.h"

namespace melorix::scenes {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
namespace ui = engine::ui;

// Seven cards in four rows of two inside the panel art's frame: under its title band (and the
// close button), above the double button, which sits on the frame's lower edge.
constexpr Vec2 kCardSize{390.0f, 205.0f};
constexpr int kColumns = 2;
constexpr float kCardSpacing = 16.0f;
constexpr float kTop = 205.0f;     // from the panel's top edge
constexpr float kSides = 70.0f;    // each side
constexpr float kBottom = 270.0f;  // from the panel's bottom edge
constexpr Vec2 kDoubleSize{640.0f, 120.0f};
constexpr float kDoubleLift = 128.0f;

// A light card face: dark ink reads on it, and on it half-transparent over any panel (even a
// black one: 4.5:1 and more).
constexpr Color kCardFace{1.0f, 0.98f, 0.93f, 1.0f};
constexpr Color kDoubleFace{0.98f, 0.74f, 0.18f, 1.0f};

// The menu's buttons carry a light top-to-bottom shade; the double button too. The cards stay
// flat: today's card is half-transparent over the dark panel, and a shade would take its ink
// below 4.5:1.
constexpr Color kShade{0.86f, 0.84f, 0.80f, 1.0f};

void shade(Object& o) {
    auto& gradient = o.add<UIGradient>();
    gradient.m_color1 = Color::white();
    gradient.m_color2 = kShade;
}

// One card: a button with an image on its root; child 0 the title, child 1 the value, child 2
// the reward's picture (the generated art is 250 × 300).
void buildCard(Object& root) {
    root.add<ui::RectTransform>().sizeDelta = kCardSize;
    root.add<ui::Image>().color = kCardFace;
    root.add<ui::Button>();
    const Color ink = kit::kInk;
    const kit::Box titleBand{.anchorMin = {0.0f, 1.0f},
                             .anchorMax = {1.0f, 1.0f},
                             .pivot = {0.5f, 1.0f},
                             .position = {0.0f, -8.0f},
                             .size = {-20.0f, 56.0f}};
    kit::text(root, "Title", "Day 1", titleBand, {.size = 32.0f, .color = ink});
    const kit::Box valueBox{.anchorMin = {0.5f, 0.0f},
                            .anchorMax = {1.0f, 0.0f},
                            .pivot = {0.5f, 0.0f},
                            .position = {0.0f, 20.0f},
                            .size = {-20.0f, 110.0f}};
    kit::text(root, "Value", "", valueBox, {.size = 64.0f, .color = ink});
    const kit::Box pictureBox{.anchorMin = {0.25f, 0.0f},
                              .anchorMax = {0.25f, 0.0f},
                              .pivot = {0.5f, 0.0f},
                              .position = {0.0f, 12.0f},
                              .size = {105.0f, 126.0f}};
    kit::image(root, "Reward", "", pictureBox).enabled(false);
}

}  // namespace

void fillDailyRewardPanel(Object& panel, Object& gmObject) {
    const kit::Box gridBox{.anchorMin = {0.0f, 0.0f},
                           .anchorMax = {1.0f, 1.0f},
                           .pivot = {0.5f, 1.0f},
                           .position = {0.0f, -kTop},
                           .size = {-2.0f * kSides, -(kTop + kBottom)}};
    ui::LayoutGroup& grid =
        kit::grid(panel, "ParentPanel", gridBox, kCardSize, kColumns,
                  {.spacing = kCardSpacing, .align = ui::ChildAlignment::UpperCenter});

    const kit::Box doubleBox{.anchorMin = {0.5f, 0.0f},
                             .anchorMax = {0.5f, 0.0f},
                             .pivot = {0.5f, 0.0f},
                             .position = {0.0f, kDoubleLift},
                             .size = kDoubleSize};
    ui::Button& doubleButton = kit::button(
        panel, daily_buttons::kDouble, "Double with a video", doubleBox,
        {.color = kDoubleFace, .label = {.size = 46.0f, .color = kit::inkOn(kDoubleFace)}});

    shade(doubleButton.object());

    auto& manager = panel.add<RewardsManager>();
    manager.ParentPanel = grid.object();
    manager.btnTemplate = buildCard;
    manager.gm_manager = gmObject;
    manager.btnDoubleReward = doubleButton.object();
    ui::bindClick(doubleButton, manager, &RewardsManager::btnDoubleReward_Clicked);
}

}  // namespace melorix::scenes
