#include "scenes/testbed.h"

#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/clip_builder.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "scenes/testbed_behaviours.h"
#include "scenes/testbed_ui.h"

namespace melorix::scenes {
namespace {

using engine::Color;
using engine::Engine;
using engine::Object;
using engine::SpriteRenderer;
using engine::SpriteShape;
using engine::Vec2;
namespace ui = engine::ui;

// World layout (camera half height 5 units): the ring and its orbiting trail above, a row of
// shapes in the middle, the falling bodies and their sensor below.
constexpr Vec2 kRingCentre{0.0f, 1.2f};
constexpr float kRowY = -1.1f;
constexpr float kDropStartY = -1.9f;
constexpr float kSensorY = -2.9f;
constexpr float kRespawnY = -3.2f;

constexpr Color kRingColours[6] = {{0.95f, 0.30f, 0.35f, 1.0f}, {0.98f, 0.65f, 0.20f, 1.0f},
                                   {0.98f, 0.90f, 0.30f, 1.0f}, {0.35f, 0.85f, 0.45f, 1.0f},
                                   {0.30f, 0.60f, 0.98f, 1.0f}, {0.70f, 0.40f, 0.95f, 1.0f}};

SpriteRenderer& sprite(Object& object, SpriteShape shape, Vec2 size, Color color, int order = 0) {
    auto& s = object.add<SpriteRenderer>();
    s.shape = shape;
    s.size = size;
    s.color = color;
    s.sortingOrder = order;
    return s;
}

// A canvas element centred at a point of the 1080 × 1920 canvas.
Object& element(Engine& engine, Object& parent, std::string name, Vec2 centre, Vec2 size) {
    Object& o = engine.create(std::move(name), &parent);
    auto& rt = o.add<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = {0.0f, 0.0f};
    rt.anchoredPosition(centre);
    rt.sizeDelta = size;
    return o;
}

ui::Text& text(Object& object, std::string value, float fontSize, ui::TextAlign align,
               Color color = Color::white()) {
    auto& t = object.add<ui::Text>();
    t.text = std::move(value);
    t.fontSize = fontSize;
    t.align = align;
    t.color = color;
    return t;
}

// A button with a label filling it.
Object& button(Engine& engine, Object& canvas, std::string name, Vec2 centre, Color color,
               const std::string& caption) {
    Object& b = element(engine, canvas, std::move(name), centre, {440.0f, 140.0f});
    b.add<ui::Image>().color = color;
    b.add<ui::Button>();
    Object& label = engine.create("Label", &b);
    auto& rt = label.add<ui::RectTransform>();
    rt.anchorMin = {0.0f, 0.0f};
    rt.anchorMax = {1.0f, 1.0f};
    rt.sizeDelta = {0.0f, 0.0f};
    text(label, caption, 52.0f, ui::TextAlign::Center);
    return b;
}

std::shared_ptr<const engine::AnimatorController> pulseController() {
    const Color warm{1.0f, 0.85f, 0.35f, 1.0f};
    const Color cool{0.45f, 0.90f, 1.0f, 1.0f};
    return engine::controller().state("Pulse", engine::clip("pulse", 2.0f)
                                                   .loop()
                                                   .color("", warm, cool, {0.0f, 1.0f})
                                                   .color("", cool, warm, {1.0f, 2.0f})
                                                   .scale("", 1.0f, 1.06f, {0.0f, 0.5f})
                                                   .scale("", 1.06f, 1.0f, {0.5f, 1.0f})
                                                   .scale("", 1.0f, 1.06f, {1.0f, 1.5f})
                                                   .scale("", 1.06f, 1.0f, {1.5f, 2.0f})
                                                   .event(0.0f, "showPhase", std::string("tick"))
                                                   .event(1.0f, "showPhase", std::string("tock")));
}

void buildWorld(Engine& engine, TestbedStats& stats, ui::Text& sensorLabel) {
    Object& ring = engine.create("Ring");
    ring.localPosition(kRingCentre);
    for (int i = 0; i < 6; ++i) {
        Object& segment = engine.create("Segment" + std::to_string(i), &ring);
        segment.localRotation(60.0f * static_cast<float>(i) + 2.0f);
        auto& s = sprite(segment, SpriteShape::RingSegment, {2.3f, 2.3f}, kRingColours[i]);
        s.thickness = 0.32f;
        s.sweepDegrees = 56.0f;
    }
    sprite(engine.create("Hub", &ring), SpriteShape::Circle, {0.6f, 0.6f},
           {0.92f, 0.94f, 1.0f, 0.9f});

    Object& comet = engine.create("Comet");
    auto& orbit = comet.add<Orbiter>();
    orbit.centre = kRingCentre;
    orbit.radius = 1.6f;
    orbit.periodSeconds = 2.5f;
    sprite(comet, SpriteShape::Circle, {0.18f, 0.18f}, Color::white(), 6);
    auto& trail = comet.add<engine::TrailRenderer>();
    trail.time = 0.7f;
    trail.width = 0.16f;
    trail.sortingOrder = 5;
    trail.colorGradient.colorKeys = {{{1.0f, 0.95f, 0.5f, 1.0f}, 0.0f},
                                     {{1.0f, 0.3f, 0.4f, 1.0f}, 1.0f}};
    trail.colorGradient.alphaKeys = {{1.0f, 0.0f}, {0.0f, 1.0f}};

    Object& panel = engine.create("RoundedPanel");
    panel.localPosition({-1.85f, kRowY});
    sprite(panel, SpriteShape::RoundedRect, {1.3f, 0.8f}, {0.25f, 0.75f, 0.7f, 0.85f})
        .cornerRadius = 0.22f;
    Object& picture = engine.create("Picture");
    picture.localPosition({1.85f, kRowY});
    sprite(picture, SpriteShape::Image, {1.1f, 1.1f}, Color::white()).image = "backgrounds/sfondo";

    Object& burst = engine.create("Burst");
    burst.localPosition({0.0f, kRowY});
    auto& particles = burst.add<engine::ParticleSystem>();
    particles.burstCount = 40;
    particles.lifetime = 1.0f;
    particles.speedMin = 0.8f;
    particles.speedMax = 2.2f;
    particles.sizeMin = 0.05f;
    particles.sizeMax = 0.14f;
    particles.startColor = {1.0f, 0.9f, 0.3f, 1.0f};
    particles.endColor = {1.0f, 0.3f, 0.1f, 0.0f};
    burst.add<Burster>();

    Object& sensor = engine.create("Sensor");
    sensor.localPosition({0.0f, kSensorY});
    sprite(sensor, SpriteShape::RoundedRect, {4.6f, 0.22f}, {0.4f, 1.0f, 0.5f, 0.45f})
        .cornerRadius = 0.1f;
    sensor.add<engine::BoxCollider2D>(Vec2{4.6f, 0.22f}).isTrigger(true);
    auto& report = sensor.add<SensorReport>();
    report.label = &sensorLabel;
    report.stats = &stats;

    struct Faller {
        const char* name;
        float x;
        SpriteShape shape;
        Color color;
    };
    for (const Faller& f :
         {Faller{"Ball", -0.9f, SpriteShape::Circle, {1.0f, 0.55f, 0.25f, 1.0f}},
          Faller{"Box", 0.9f, SpriteShape::RoundedRect, {0.55f, 0.6f, 1.0f, 1.0f}}}) {
        Object& body = engine.create(f.name);
        body.localPosition({f.x, kDropStartY});
        sprite(body, f.shape, {0.45f, 0.45f}, f.color, 2).cornerRadius = 0.08f;
        auto& rb = body.add<engine::Rigidbody2D>(engine::BodyType::Dynamic);
        if (f.shape == SpriteShape::Circle) {
            body.add<engine::CircleCollider2D>(0.225f);
        } else {
            body.add<engine::BoxCollider2D>(Vec2{0.45f, 0.45f});
            rb.angularVelocity(120.0f);
        }
        auto& respawn = body.add<Respawner>();
        respawn.start = {f.x, kDropStartY};
        respawn.floorY = kRespawnY;
    }

    Object& pointer = engine.create("Pointer");
    sprite(pointer, SpriteShape::Circle, {0.3f, 0.3f}, {1.0f, 1.0f, 1.0f, 0.5f}, 20);
    pointer.add<PointerMarker>();
}

}  // namespace

void registerTestbed(Engine& engine) {
    engine.registerScene(kTestbedScene, "testbed", buildTestbed);
}

void buildTestbed(Engine& engine) {
    engine.camera().orthographicSize = 5.0f;
    engine.camera().position = {0.0f, 0.0f};
    engine.camera().background = {0.07f, 0.08f, 0.14f, 1.0f};

    Object& root = engine.create("Testbed");
    auto& stats = root.add<TestbedStats>();

    Object& canvas = engine.create("Canvas");
    canvas.add<ui::Canvas>().sortingOrder = 0;
    text(element(engine, canvas, "Title", {540.0f, 1840.0f}, {1000.0f, 90.0f}),
         "Melorix engine testbed", 60.0f, ui::TextAlign::Center);

    Object& phase = element(engine, canvas, "AnimatorText", {440.0f, 1750.0f}, {760.0f, 60.0f});
    text(phase, "Animator event: none", 40.0f, ui::TextAlign::Left);
    phase.add<PhaseText>().stats = &stats;
    phase.add<engine::Animator>(pulseController());

    auto& sensorLabel =
        text(element(engine, canvas, "SensorText", {440.0f, 1690.0f}, {760.0f, 60.0f}),
             "Sensor contacts: 0", 40.0f, ui::TextAlign::Left);
    text(element(engine, canvas, "KeysHelp", {440.0f, 1630.0f}, {760.0f, 60.0f}),
         "Left/Right turn the ring, B bursts, Esc quits", 34.0f, ui::TextAlign::Left,
         {0.75f, 0.8f, 0.9f, 1.0f});
    auto& keyLabel = text(element(engine, canvas, "KeyText", {440.0f, 1575.0f}, {760.0f, 60.0f}),
                          "", 34.0f, ui::TextAlign::Left, {0.75f, 0.8f, 0.9f, 1.0f});
    element(engine, canvas, "Icon", {930.0f, 1680.0f}, {190.0f, 190.0f}).add<ui::Image>().sprite =
        "buttons/rock_button";

    Object& bar = element(engine, canvas, "GradientBar", {540.0f, 330.0f}, {960.0f, 36.0f});
    bar.add<ui::Image>();
    auto& gradient = bar.add<HorizontalGradient>();
    gradient.left = {0.2f, 0.5f, 1.0f, 1.0f};
    gradient.right = {1.0f, 0.3f, 0.6f, 1.0f};

    Object& clicker = button(engine, canvas, std::string(kClickButton), {300.0f, 170.0f},
                             {0.2f, 0.55f, 0.95f, 1.0f}, "Clicks: 0");
    auto& counter = clicker.add<ClickCounter>();
    counter.label = clicker.child(0).get<ui::Text>();
    counter.stats = &stats;
    button(engine, canvas, "DisabledButton", {780.0f, 170.0f}, {0.95f, 0.4f, 0.3f, 1.0f},
           "Disabled")
        .get<ui::Button>()
        ->interactable = false;

    buildWorld(engine, stats, sensorLabel);
    engine.find("Ring")->add<RingTurner>().label = &keyLabel;
    buildTestbedUi(engine);
}

std::optional<TestbedReport> testbedReport(const engine::Engine& engine) {
    if (engine.activeSceneIndex() != kTestbedScene)
        return std::nullopt;
    const auto* stats = engine.findObjectOfType<TestbedStats>();
    if (stats == nullptr)
        return std::nullopt;
    return TestbedReport{stats->clicks, stats->contacts, stats->animationEvents};
}

}  // namespace melorix::scenes
