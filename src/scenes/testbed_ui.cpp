#include "scenes/testbed_ui.h"

#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace melorix::scenes {
namespace {

using engine::Color;
using engine::Keyframe;
using engine::Object;
using engine::TrackProperty;
using engine::Vec2;
namespace ui = engine::ui;

// A looping controller of one clip.
std::shared_ptr<const engine::AnimatorController> loop(std::string name, float length,
                                                       std::vector<engine::Track> tracks) {
    auto clip = std::make_shared<engine::AnimationClip>(engine::AnimationClip{
        .name = name, .length = length, .loop = true, .tracks = std::move(tracks)});
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->layers.push_back({.name = "Base", .states = {{.name = name, .clip = clip}}});
    return controller;
}

Object& element(engine::Engine& engine, Object& parent, std::string name, Vec2 position,
                Vec2 size) {
    Object& o = engine.create(std::move(name), &parent);
    auto& rt = o.add<ui::RectTransform>();
    rt.sizeDelta = size;
    rt.anchoredPosition(position);
    return o;
}

// A label stretched over its parent.
void label(engine::Engine& engine, Object& parent, std::string text, float fontSize) {
    Object& o = engine.create("Label", &parent);
    auto& rt = o.add<ui::RectTransform>();
    rt.anchorMin = {0.0f, 0.0f};
    rt.anchorMax = {1.0f, 1.0f};
    rt.sizeDelta = {0.0f, 0.0f};
    auto& t = o.add<ui::Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
}

// The level backgrounds' place: a dimmed picture over the whole screen, under the ring.
void buildBackdrop(engine::Engine& engine) {
    Object& canvas = engine.create(kBackdropCanvas);
    auto& c = canvas.add<ui::Canvas>();
    c.renderMode = ui::RenderMode::BehindWorld;
    Object& picture = engine.create("Backdrop", &canvas);
    auto& rt = picture.add<ui::RectTransform>();
    rt.anchorMin = {0.0f, 0.0f};
    rt.anchorMax = {1.0f, 1.0f};
    rt.sizeDelta = {0.0f, 0.0f};
    auto& image = picture.add<ui::Image>();
    image.sprite = "backgrounds/sfondo";
    image.color = {0.45f, 0.45f, 0.6f, 1.0f};
}

// A dialog-like panel sliding to and fro above the ring, tilting as it goes.
void buildSlidingPanel(engine::Engine& engine) {
    Object& canvas = engine.create("PanelCanvas");
    canvas.add<ui::Canvas>().sortingOrder = 10;
    Object& panel = element(engine, canvas, kSlidingPanel, {-220.0f, 500.0f}, {360.0f, 90.0f});
    panel.add<ui::Image>().color = {0.95f, 0.45f, 0.55f, 0.9f};
    label(engine, panel, "Sliding panel", 40.0f);
    panel.add<engine::Animator>(
        loop("Slide", 4.0f,
             {{.property = TrackProperty::Position,
               .keys = {Keyframe{0.0f, Vec2{-220.0f, 500.0f}}, Keyframe{2.0f, Vec2{220.0f, 500.0f}},
                        Keyframe{4.0f, Vec2{-220.0f, 500.0f}}}},
              {.property = TrackProperty::Rotation,
               .keys = {Keyframe{0.0f, 12.0f}, Keyframe{1.0f, 0.0f}, Keyframe{2.0f, -12.0f},
                        Keyframe{3.0f, 0.0f}, Keyframe{4.0f, 12.0f}}}}));
}

// A small play area in world units beside the falling bodies, turning slowly.
void buildWorldCanvas(engine::Engine& engine) {
    Object& canvas = engine.create(kWorldCanvas);
    canvas.localPosition({-1.95f, -2.25f});
    auto& c = canvas.add<ui::Canvas>();
    c.renderMode = ui::RenderMode::WorldSpace;
    c.worldSize = {1.1f, 0.55f};
    c.sortingOrder = 1;
    Object& area = engine.create("Area", &canvas);
    auto& rt = area.add<ui::RectTransform>();
    rt.anchorMin = {0.0f, 0.0f};
    rt.anchorMax = {1.0f, 1.0f};
    rt.sizeDelta = {0.0f, 0.0f};
    area.add<ui::Image>().color = {0.98f, 0.8f, 0.3f, 0.95f};
    Object& note = element(engine, area, "Note", {0.0f, 0.0f}, {0.9f, 0.35f});
    note.add<ui::Image>().color = {0.15f, 0.18f, 0.3f, 1.0f};
    label(engine, note, "World UI", 0.2f);
    canvas.add<engine::Animator>(
        loop("Turn", 6.0f,
             {{.property = TrackProperty::Rotation,
               .keys = {Keyframe{0.0f, -15.0f}, Keyframe{3.0f, 15.0f}, Keyframe{6.0f, -15.0f}}}}));
}

}  // namespace

void buildTestbedUi(engine::Engine& engine) {
    buildBackdrop(engine);
    buildSlidingPanel(engine);
    buildWorldCanvas(engine);
}

}  // namespace melorix::scenes
