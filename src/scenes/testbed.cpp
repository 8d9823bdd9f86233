/*
 * Lays out the testbed scene and reads its counters back. The scene's root holds one TestbedStats,
 * and the components that count clicks, sensor contacts and animator events are handed its
 * address, so testbedReport can read the totals from a single place. buildTestbed makes the stats
 * and the canvas texts first, because buildWorld and the later components keep pointers to them.
 * It then builds the world, attaches the key handling to the finished ring pivot, and adds the
 * extra interface and the ads last.
 */
#include "scenes/testbed.h"

#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/clip_builder.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/audio/sound_names.h"
#include "scenes/kit/clips.h"
#include "scenes/kit/elements.h"
#include "scenes/kit/world.h"
#include "scenes/testbed_ads.h"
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
namespace kit = melorix::scenes::kit;

// World layout (camera half height 5 units): the ring and its orbiting trail above, a row of
// shapes in the middle, the falling bodies and their sensor below.
constexpr Vec2 kRingCentre{0.0f, 1.2f};
constexpr float kRowY = -1.1f;
// A body of half size 0.225 starting here has its lower edge at -2.125, which is 0.665 above the
// sensor's top edge at -2.79. Each fall therefore begins clear of the trigger and counts as a new
// contact.
constexpr float kDropStartY = -1.9f;
constexpr float kSensorY = -2.9f;
constexpr float kRespawnY = -3.2f;

// A ring of four, turned a quarter at a time.
constexpr Color kRingColours[] = {{0.90f, 0.62f, 0.0f, 1.0f},
                                  {0.34f, 0.71f, 0.91f, 1.0f},
                                  {0.0f, 0.62f, 0.45f, 1.0f},
                                  {0.94f, 0.89f, 0.26f, 1.0f}};
// One segment of the four-colour ring: 360 / 4 = 90, so the number of colours and this angle
// change together. RingTurner builds its triggers from its own stepDegrees, which is not set here
// and has to agree with this value.
constexpr float kTurnDegrees = 90.0f;

// Shorthand for positional arguments. It returns the renderer so that the caller can still set
// what only some shapes use, such as cornerRadius or image.
SpriteRenderer& sprite(Object& object, SpriteShape shape, Vec2 size, Color color, int order = 0) {
    return kit::sprite(object, {.shape = shape, .size = size, .color = color, .order = order});
}

// A two-second loop that ends on the colour and scale it began with, so the repeat shows no jump.
// The colour goes out and back once while the scale swells twice, peaking at 0.5 s and 1.5 s. The
// events at 0 s and 1 s reach PhaseText through the name "showPhase", which must match the name it
// offers.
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

// Creates the world objects. SensorReport keeps the addresses of stats and sensorLabel, so both
// must live as long as the sensor does; here they belong to objects of the same scene.
void buildWorld(Engine& engine, TestbedStats& stats, ui::Text& sensorLabel) {
    // The ring turns with its parent, whose animator adds a quarter turn per press.
    Object& pivot = engine.create("RingPivot");
    pivot.localPosition(kRingCentre);
    Object& ring = kit::ring(engine, "Ring", {}, kRingColours, {}, &pivot);
    sprite(engine.create("Hub", &ring), SpriteShape::Circle, {0.6f, 0.6f},
           {0.92f, 0.94f, 1.0f, 0.9f});
    // The animator sits on the pivot and not on the ring, because RingTurner, added to the pivot
    // later, looks for it on its own object. The hub is a child of the ring and turns along.
    kit::animator(pivot, kit::turner(kTurnDegrees));

    Object& comet = engine.create("Comet");
    auto& orbit = comet.add<Orbiter>();
    // Orbiter writes world positions, so it is given the ring's centre directly instead of being
    // parented to the pivot; turning the ring leaves the comet's path alone.
    orbit.centre = kRingCentre;
    orbit.radius = 1.6f;
    orbit.periodSeconds = 2.5f;
    sprite(comet, SpriteShape::Circle, {0.18f, 0.18f}, Color::white(), 6);
    auto& trail = comet.add<engine::TrailRenderer>();
    // At one orbit in 2.5 s, 0.7 s of trail covers 0.7 / 2.5 = 0.28 of the circle, about 101
    // degrees, so the comet does not run into its own tail.
    trail.time = 0.7f;
    trail.width = 0.16f;
    // One below the comet's order of 6, which keeps the comet drawn over its trail.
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
    // Burster finds the particle system and the audio player on its own object, so the three stay
    // together. The clip is heard on a key press only; timed bursts are silent.
    burst.add<Burster>();
    burst.add<engine::AudioPlayer>().clip(std::string(sound_names::pathOf("win vfx")));

    Object& music = engine.create("Music");
    auto& song = music.add<engine::AudioPlayer>();
    song.clip(std::string(sound_names::pathOf("game_song")));
    song.loop(true);
    song.volume(0.6f);
    music.add<PlayOnStart>();

    Object& sensor = engine.create("Sensor");
    sensor.localPosition({0.0f, kSensorY});
    sprite(sensor, SpriteShape::RoundedRect, {4.6f, 0.22f}, {0.4f, 1.0f, 0.5f, 0.45f})
        .cornerRadius = 0.1f;
    // The same size as the sprite, so contacts happen where the bar is drawn. As a trigger it
    // reports bodies without stopping them, which lets them fall on to the respawn height.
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
        // The collider follows the drawn shape: radius 0.225 is half of the 0.45 sprite.
        if (f.shape == SpriteShape::Circle) {
            body.add<engine::CircleCollider2D>(0.225f);
        } else {
            body.add<engine::BoxCollider2D>(Vec2{0.45f, 0.45f});
            // A spin shows on the box but would not on a plain disc. Respawner resets the angle
            // and the linear velocity but not this, so the box is not given its spin again after a
            // fall.
            rb.angularVelocity(120.0f);
        }
        auto& respawn = body.add<Respawner>();
        // Equal to the position set above, so later falls start where the first one did.
        respawn.start = {f.x, kDropStartY};
        respawn.floorY = kRespawnY;
    }

    Object& pointer = engine.create("Pointer");
    // Order 20 puts the marker above the other world sprites built here. PointerMarker decides in
    // each frame whether it is visible.
    sprite(pointer, SpriteShape::Circle, {0.3f, 0.3f}, {1.0f, 1.0f, 1.0f, 0.5f}, 20);
    pointer.add<PointerMarker>();
}

}  // namespace

// Only records the builder under its index; the objects are made when buildTestbed runs.
void registerTestbed(Engine& engine) {
    engine.registerScene(kTestbedScene, "testbed", buildTestbed);
}

void buildTestbed(Engine& engine) {
    // Half the visible height: the view spans y from -5 to 5, and the world layout constants are
    // chosen for that.
    engine.camera().orthographicSize = 5.0f;
    engine.camera().position = {0.0f, 0.0f};
    engine.camera().background = {0.07f, 0.08f, 0.14f, 1.0f};

    Object& root = engine.create("Testbed");
    // Created before anything that counts, since PhaseText, SensorReport and ClickCounter each
    // receive its address.
    auto& stats = root.add<TestbedStats>();

    Object& canvas = kit::canvas(engine, "Canvas", 0);
    kit::text(canvas, "Title", "Melorix engine testbed",
              kit::fromCorner({540.0f, 1840.0f}, {1000.0f, 90.0f}), {.size = 60.0f});

    const kit::TextStyle info{.size = 40.0f, .align = ui::TextAlign::Left};
    const kit::TextStyle help{
        .size = 34.0f, .align = ui::TextAlign::Left, .color = {0.75f, 0.8f, 0.9f, 1.0f}};
    const Vec2 line{760.0f, 60.0f};
    ui::Text& phase = kit::text(canvas, "AnimatorText", "Animator event: none",
                                kit::fromCorner({440.0f, 1750.0f}, line), info);
    // PhaseText writes to the Text on its own object and is called by the animator's events, so
    // text, receiver and animator share this object.
    phase.object().add<PhaseText>().stats = &stats;
    kit::animator(phase.object(), pulseController());

    auto& sensorLabel = kit::text(canvas, "SensorText", "Sensor contacts: 0",
                                  kit::fromCorner({440.0f, 1690.0f}, line), info);
    kit::text(canvas, "KeysHelp", "Left/Right turn the ring, B bursts, Esc quits",
              kit::fromCorner({440.0f, 1630.0f}, line), help);
    // Starts empty; RingTurner fills it when it starts.
    auto& keyLabel =
        kit::text(canvas, "KeyText", "", kit::fromCorner({440.0f, 1575.0f}, line), help);
    kit::image(canvas, "Icon", "buttons/rock_button",
               kit::fromCorner({930.0f, 1680.0f}, {190.0f, 190.0f}));

    Object& bar =
        kit::image(canvas, "GradientBar", "", kit::fromCorner({540.0f, 330.0f}, {960.0f, 36.0f}))
            .object();
    auto& gradient = bar.add<HorizontalGradient>();
    gradient.left = {0.2f, 0.5f, 1.0f, 1.0f};
    gradient.right = {1.0f, 0.3f, 0.6f, 1.0f};

    const Vec2 buttonSize{440.0f, 140.0f};
    ui::Button& clicker = kit::button(canvas, std::string(kClickButton), "Clicks: 0",
                                      kit::fromCorner({300.0f, 170.0f}, buttonSize));
    // ClickCounter subscribes to the Button on its own object, so it must be added to the button's
    // object and not to the label's.
    auto& counter = clicker.object().add<ClickCounter>();
    counter.label = kit::labelOf(clicker);
    counter.stats = &stats;
    kit::button(canvas, "DisabledButton", "Disabled", kit::fromCorner({780.0f, 170.0f}, buttonSize),
                {.color = {0.95f, 0.4f, 0.3f, 1.0f}})
        .interactable = false;

    buildWorld(engine, stats, sensorLabel);
    // Must follow buildWorld, which creates "RingPivot": the result of find is used without a
    // check, so renaming the pivot means changing this name too.
    engine.find("RingPivot")->add<RingTurner>().label = &keyLabel;
    buildTestbedUi(engine);
    addTestbedAds(canvas);
}

// Gives a copy of the counts, which does not follow later changes. The result is empty when
// another scene is active or when no TestbedStats exists.
std::optional<TestbedReport> testbedReport(const engine::Engine& engine) {
    if (engine.activeSceneIndex() != kTestbedScene)
        return std::nullopt;
    const auto* stats = engine.findObjectOfType<TestbedStats>();
    if (stats == nullptr)
        return std::nullopt;
    return TestbedReport{stats->clicks, stats->contacts, stats->animationEvents};
}

}  // namespace melorix::scenes
