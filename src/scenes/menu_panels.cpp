#include "scenes/menu_panels.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/animator.h"
#include "engine/clip_builder.h"
#include "game/util/ui_gradient.h"
#include "scenes/kit/contrast.h"
#include "scenes/kit/world.h"

namespace melorix::scenes {
namespace {

using engine::Color;
using engine::Ease;
using engine::Object;
using engine::Span;
using engine::Vec2;
namespace ui = engine::ui;

constexpr float kBackdropAlpha = 0.72f;
constexpr float kAppearSeconds = 0.25f;
constexpr const char* kAppear = "Appear";
constexpr float kButtonHeight = 110.0f;
// A button's face darkens to this much of itself towards its bottom edge.
constexpr float kButtonShade = 0.9f;
// Where the panel art's title line and inner frame lie, as fractions of its height.
constexpr float kTitleBand = 0.11f;
constexpr float kFrameBottom = 0.075f;

// The panel's appearance: the backdrop darkens while the dialog grows to its size.
std::shared_ptr<const engine::AnimatorController> appearController() {
    static const std::shared_ptr<const engine::AnimatorController> controller =
        engine::controller()
            .layer("appear")
            .state(kAppear, engine::clip(kAppear, kAppearSeconds)
                                .ease(Ease::Out)
                                .fade("", 0.0f, kBackdropAlpha, Span{0.0f, kAppearSeconds})
                                .ease(Ease::OutCubic)
                                .scale("Dialog", 0.82f, 1.0f, Span{0.0f, kAppearSeconds}))
            .build();
    return controller;
}

// Plays the appearance each time the panel is shown.
class PanelAppear : public engine::Component {
  protected:
    void onEnable() override {
        if (auto* animator = object().get<engine::Animator>())
            animator->play(kAppear);
    }
};

void addGradient(Object& object, Color top, Color bottom) {
    auto& gradient = object.add<UIGradient>();
    gradient.m_color1 = top;
    gradient.m_color2 = bottom;
    gradient.m_angle = 0.0f;
}

}  // namespace

MenuPanel menuPanel(Object& canvas, std::string name, std::string title, std::string message,
                    Vec2 size) {
    Object& root =
        kit::image(canvas, std::move(name), "", kit::fill(), {0.02f, 0.02f, 0.07f, 0.0f}).object();
    // The panel art has a title band above a gold line (its top ninth) and an inner frame that
    // ends a thirteenth above its bottom edge: the title sits in the band, the buttons in the
    // frame.
    const float band = std::max(90.0f, size.y * kTitleBand);
    const kit::Panel panel = kit::panel(root, "Dialog", kit::centred({0.0f, 40.0f}, size),
                                        {.color = Color::white(),
                                         .sprite = "panel",
                                         .title = std::move(title),
                                         .titleStyle = {.size = std::min(64.0f, band * 0.56f),
                                                        .color = {0.99f, 0.97f, 0.90f, 1.0f}},
                                         .titleHeight = band});
    addGradient(panel.object, Color::white(), {0.78f, 0.80f, 0.92f, 1.0f});
    ui::Text* text = nullptr;
    if (!message.empty()) {
        text = &kit::text(panel.object, "Message", std::move(message),
                          kit::centred({0.0f, 0.5f * band}, {size.x - 140.0f, 160.0f}),
                          {.size = 44.0f, .color = {0.92f, 0.93f, 1.0f, 1.0f}});
    }
    const kit::Box row{.anchorMin = {0.5f, 0.0f},
                       .anchorMax = {0.5f, 0.0f},
                       .pivot = {0.5f, 0.0f},
                       .position = {0.0f, size.y * kFrameBottom + 30.0f},
                       .size = {size.x - 160.0f, kButtonHeight}};
    ui::LayoutGroup& buttons = kit::row(panel.object, "Buttons", row);
    kit::animator(root, appearController(), engine::Animator::UpdateMode::Unscaled);
    root.add<PanelAppear>();
    root.setActive(false);
    return {root, panel.object, text, buttons};
}

ui::Button& menuButton(Object& parent, std::string_view name, std::string label,
                       const kit::Box& box, Color face, float labelSize) {
    ui::Button& button =
        kit::button(parent, std::string(name), std::move(label), box,
                    {.color = face, .label = {.size = labelSize, .color = kit::inkOn(face)}});
    const Color shade{kButtonShade, kButtonShade, kButtonShade, 1.0f};
    addGradient(button.object(), Color::white(), shade);
    return button;
}

}  // namespace melorix::scenes
