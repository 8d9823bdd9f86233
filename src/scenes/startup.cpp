#include "scenes/startup.h"

#include <array>
#include <string>

#include "engine/animator.h"
#include "engine/clip_builder.h"
#include "engine/ui.h"
#include "game/gameplay/gm_maneger.h"
#include "game/gameplay/interface_bits.h"
#include "game/menus/intro.h"
#include "scenes/kit/elements.h"
#include "scenes/kit/world.h"
#include "scenes/session_services.h"

namespace melorix::scenes {
namespace {

using engine::Color;
using engine::Engine;
using engine::Object;
using engine::Vec2;

// Okabe-Ito: the colours the levels' rings draw from.
constexpr std::array<Color, 6> kRingColours{{
    {0.902f, 0.624f, 0.0f, 1.0f},    // orange
    {0.337f, 0.706f, 0.914f, 1.0f},  // sky blue
    {0.0f, 0.620f, 0.451f, 1.0f},    // bluish green
    {0.941f, 0.894f, 0.259f, 1.0f},  // yellow
    {0.0f, 0.447f, 0.698f, 1.0f},    // blue
    {0.835f, 0.369f, 0.0f, 1.0f},    // vermillion
}};
constexpr Color kBackground{0.05f, 0.06f, 0.11f, 1.0f};
constexpr Vec2 kRingCentre{0.0f, -0.4f};

// The segments grow in one after another while the ring turns home and settles with a small
// pulse; the clip's last moment opens the menu.
std::shared_ptr<const engine::AnimatorController> introAnimation() {
    constexpr float kTurnEnd = 2.1f;
    constexpr float kSegmentSeconds = 0.45f;
    constexpr float kSegmentStagger = 0.22f;
    auto clip = engine::clip("intro", kIntroSeconds);
    clip.ease(engine::Ease::OutCubic).rotate("ring", -300.0f, 0.0f, {0.0f, kTurnEnd});
    clip.ease(engine::Ease::Out);
    for (std::size_t i = 0; i < kRingColours.size(); ++i) {
        const float start = kSegmentStagger * static_cast<float>(i);
        clip.scale("ring/Segment" + std::to_string(i), 0.0f, 1.0f,
                   {start, start + kSegmentSeconds});
    }
    clip.ease(engine::Ease::InOut)
        .scale("ring", 1.0f, 1.08f, {kTurnEnd, kTurnEnd + 0.15f})
        .scale("ring", 1.08f, 1.0f, {kTurnEnd + 0.15f, kIntroSeconds});
    clip.event(kIntroSeconds, "goToLevel");
    return engine::controller().state("Intro", clip);
}

// The title fades in over the first second, the tagline a little later.
std::shared_ptr<const engine::AnimatorController> titleAnimation() {
    auto clip = engine::clip("title", kIntroSeconds);
    clip.ease(engine::Ease::Out)
        .fade("Title", 0.0f, 1.0f, {0.1f, 1.0f})
        .scale("Title", 0.85f, 1.0f, {0.1f, 1.0f})
        .fade("Tagline", 0.0f, 1.0f, {0.8f, 1.6f});
    return engine::controller().state("Title", clip);
}

void buildIntro(Engine& e) {
    Object& intro = e.create("intro");
    Object& ring = kit::ring(e, "ring", kRingCentre, kRingColours,
                             {.diameter = 3.4f, .thickness = 0.3f, .gapDegrees = 5.0f}, &intro);
    for (const auto& segment : ring.children())
        segment->localScale({0.0f, 0.0f});  // grown in by the clip
    intro.add<Intro>();
    kit::animator(intro, introAnimation());
}

void buildTitle(Engine& e) {
    Object& canvas = kit::canvas(e, "IntroCanvas", 10);
    kit::text(canvas, "Title", "Melorix", kit::fromCorner({540.0f, 1500.0f}, {1000.0f, 220.0f}),
              {.size = 168.0f});
    kit::text(canvas, "Tagline", "Turn the ring. Catch every colour.",
              kit::fromCorner({540.0f, 1330.0f}, {1000.0f, 80.0f}),
              {.size = 46.0f, .color = {0.85f, 0.88f, 0.95f, 1.0f}});
    kit::animator(canvas, titleAnimation());
}

void buildController(Engine& e) {
    Object& gm = e.create("gm_maneger");
    gm.tag("gm_maneger");
    auto& controller = gm.add<Gm_Maneger>();
    // No run is played here; valid thresholds keep its start quiet about them.
    controller.num_for_step_2 = 10;
    controller.num_for_step_3 = 20;
    controller.num_for_step_4 = 30;
    controller.num_for_step_5 = 40;
    controller.num_for_step_6 = 50;
    controller.delta_number_for_random = 0;
}

}  // namespace

void buildStartup(Engine& e) {
    e.camera().position = {0.0f, 0.0f};
    e.camera().orthographicSize = 5.0f;
    e.camera().background = kBackground;
    // Intro first: it subscribes to the remote answer before the controller asks for it.
    buildIntro(e);
    buildTitle(e);
    buildController(e);
    Object& carrier = e.create("dont_destroy");
    carrier.add<DontDestroyThis>();
    Object& services = e.create("session_services");
    startSessionServices(e, services, &carrier);
}

void registerStartup(Engine& engine) {
    engine.registerScene(kStartupScene, "Startup", &buildStartup);
}

}  // namespace melorix::scenes
