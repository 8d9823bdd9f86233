// Whether the desktop renderer draws a frame: only when what it would draw changed since the
// frame last shown. Driven headless through the software renderer into memory.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/sdl/frame_fingerprint.h"
#include "engine/sdl/session.h"
#include "engine/ui.h"

namespace {

using engine::Color;
using engine::Engine;
using engine::Object;
using engine::Vec2;
namespace sdl = engine::sdl;
namespace ui = engine::ui;

// The fixture builds a small scene, and each test steps the engine and asks a RedrawGate whether
// the screen's fingerprint calls for a new picture. The answer is all that is checked; the memory
// surface and its renderer are there for the texture and text helpers that the fingerprint takes.
// The gate remembers the fingerprint it was last asked about, so every question also moves its
// state on. Most tests therefore settle first, make a change and then look at the next answer.
constexpr int kWidth = 108;
constexpr int kHeight = 192;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

// A small scene with one of everything that draws: a world sprite, an overlay canvas with an
// image, a text and a button, and an idle particle system.
class RedrawGateTest : public ::testing::Test {
  protected:
    RedrawGateTest()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer(SDL_CreateSoftwareRenderer(surface.get())),
          textures(renderer.get()),
          texts(renderer.get()) {
        e.screenSize({kWidth, kHeight});
        ball = &e.create("ball");
        ball->add<engine::SpriteRenderer>().color = Color{1, 0, 0, 1};
        ball->add<engine::ParticleSystem>();

        Object& canvas = e.create("Canvas");
        canvas.add<ui::Canvas>().renderMode = ui::RenderMode::ScreenOverlay;
        // The same shape as the 108 by 192 screen, ten times as large on both sides.
        canvas.add<ui::RectTransform>().sizeDelta = {1080, 1920};
        panel = &element(canvas, "panel", {0, 600}, {600, 300});
        panel->add<ui::Image>().color = Color{0, 0, 1, 1};
        Object& score = element(canvas, "score", {0, -200}, {600, 200});
        label = &score.add<ui::Text>();
        label->text = "12";
        Object& play = element(canvas, "play", {0, -600}, {600, 300});
        play.add<ui::Image>().color = Color{0, 1, 0, 1};
        button = &play.add<ui::Button>();
    }

    Object& element(Object& parent, const char* name, Vec2 position, Vec2 size) {
        Object& o = e.create(name, &parent);
        auto& rt = o.add<ui::RectTransform>();
        rt.sizeDelta = size;
        rt.anchoredPosition(position);
        return o;
    }

    // Steps one frame and says whether the renderer would draw it.
    bool drawsNext() {
        // The step comes first, so that the fingerprint covers what the scene did with a change or
        // an injected input. Asking twice is not neutral: a single change answers true, then
        // false.
        e.step();
        return gate.needsDrawing(
            sdl::fingerprintScreen(e, {0, 0, kWidth, kHeight}, textures, texts));
    }
    // Steps until a frame is not drawn (at most a few seconds of frames).
    void settle() {
        // Leaves at the first frame that is not drawn, so on return the gate holds the fingerprint
        // of the present picture.
        for (int i = 0; i < 300; ++i) {
            if (!drawsNext())
                return;
        }
        // FAIL returns from settle only, and needs a function returning void; the calling test is
        // marked as failed but runs on.
        FAIL() << "the scene never settled";
    }
    // The screen point of an element's centre.
    Vec2 centreOf(const Object& o) const {
        // The object must have a RectTransform, as the result is used without a check.
        const auto* rt = o.get<ui::RectTransform>();
        // The centre is in the element's own coordinates until localToScreen maps it to the
        // screen, where touches are given.
        return ui::localToScreen(*rt).apply(rt->localRect().center());
    }

    // Declaration order matters: members are built from the top and destroyed from the bottom. The
    // renderer needs the surface, and both helpers need the renderer, so the helpers go first,
    // then the renderer, its surface, the session and last the engine.
    Engine e;
    sdl::OffscreenSession session;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    sdl::TextureCache textures;
    sdl::TextRenderer texts;
    sdl::RedrawGate gate;
    Object* ball = nullptr;
    Object* panel = nullptr;
    ui::Text* label = nullptr;
    ui::Button* button = nullptr;
};

TEST_F(RedrawGateTest, AnUntouchedSceneDrawsOnlyItsFirstFrame) {
    EXPECT_TRUE(drawsNext());
    // The first frame was used up above, so i = 0 is frame 2.
    for (int i = 0; i < 120; ++i)
        ASSERT_FALSE(drawsNext()) << "frame " << i + 2;
}

TEST_F(RedrawGateTest, EachVisibleChangeDrawsTheNextFrameOnce) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes pile up, since the scene is not reset between cases. The image's alpha must come
    // before the panel is hidden, or it would change nothing visible. The text goes from "12" to
    // "13" so that a fingerprint built on the text's size alone would fail.
    const std::vector<Case> cases{
        {"a moved object",
         [this] {
             ball->localPosition({0.25f, 0});
         }},
        {"a turned object", [this] { ball->localRotation(30.0f); }},
        {"a scaled object",
         [this] {
             ball->localScale({2, 2});
         }},
        {"a sprite's colour", [this] { ball->get<engine::SpriteRenderer>()->color.g = 1; }},
        {"an image's alpha", [this] { panel->get<ui::Image>()->color.a = 0.5f; }},
        {"a text of the same width", [this] { label->text = "13"; }},
        {"a hidden element", [this] { panel->setActive(false); }},
        {"the camera's background",
         [this] {
             e.camera().background = Color{0, 0, 0.2f, 1};
         }},
        {"the camera moved",
         [this] {
             e.camera().position = {0, 1};
         }},
        {"particles played", [this] { ball->get<engine::ParticleSystem>()->play(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ends whatever the previous case left moving, so that the next draw can only come from
        // this change.
        settle();
        c.change();
        EXPECT_TRUE(drawsNext());
        // Gives a change that plays on, such as the particles, up to 300 frames to come to rest.
        settle();
    }
}

TEST_F(RedrawGateTest, APlayingAnimatorDrawsEveryFrameUntilItsClipEnds) {
    auto clip = std::make_shared<const engine::AnimationClip>(
        engine::AnimationClip{.name = "slide",
                              .length = 0.5f,
                              .loop = false,
                              .tracks = {{.path = "",
                                          .property = engine::TrackProperty::Position,
                                          .keys = {{0, Vec2{0, 0}}, {0.5f, Vec2{2, 0}}}}}});
    auto controller = std::make_shared<const engine::AnimatorController>(engine::AnimatorController{
        .layers = {{.name = "base", .states = {{.name = "slide", .clip = clip}}}}});
    ball->add<engine::Animator>(controller);
    // At sixty steps a second, 25 frames are about 0.42 s, still inside the 0.5 s clip, so the
    // object moves in each of them.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(drawsNext()) << "frame " << i + 1;
    settle();
    // The clip does not loop, so the object stays at its last key, x = 2.
    EXPECT_FLOAT_EQ(ball->localPosition().x, 2.0f);
    // The animator is still attached here; having one must not by itself cause drawing.
    for (int i = 0; i < 30; ++i)
        ASSERT_FALSE(drawsNext());
}

TEST_F(RedrawGateTest, APressDrawsTheButtonPressedAndTheReleaseDrawsItAgain) {
    settle();
    // All three inputs use this one point, so the touch never leaves the button and its deltas are
    // zero.
    const Vec2 at = centreOf(button->object());
    engine::FrameInput press;
    press.touches.push_back(
        {.position = at, .deltaPosition = {}, .phase = engine::TouchPhase::Began});
    e.input().inject(press);
    EXPECT_TRUE(drawsNext());
    engine::FrameInput hold;
    hold.touches.push_back(
        {.position = at, .deltaPosition = {}, .phase = engine::TouchPhase::Stationary});
    e.input().inject(hold);
    EXPECT_FALSE(drawsNext()) << "held still, the pressed button looks the same";
    engine::FrameInput release;
    release.touches.push_back(
        {.position = at, .deltaPosition = {}, .phase = engine::TouchPhase::Ended});
    // The click is added by hand in the frame of the Ended touch, because injected input does not
    // pass through the mouse code that would produce it.
    release.clicks.push_back(at);
    e.input().inject(release);
    // The click keeps the button drawn pressed for a few frames; then it is drawn released.
    int drawn = 0;
    // Counts draws over 30 frames instead of naming the frame in which the button changes back, so
    // the length of the pressed look can vary.
    for (int i = 0; i < 30; ++i)
        drawn += drawsNext() ? 1 : 0;
    EXPECT_GE(drawn, 1);
    settle();
}

TEST_F(RedrawGateTest, InvalidatingOrResizingDrawsAnUnchangedFrame) {
    settle();
    // Makes the gate draw the same picture again, but only once: the next unchanged frame is
    // refused.
    gate.invalidate();
    EXPECT_TRUE(drawsNext());
    EXPECT_FALSE(drawsNext());
    // Steps by hand because drawsNext passes a fixed screen size. Only the width differs here, 216
    // instead of 108, and that alone must cause a draw.
    e.step();
    EXPECT_TRUE(
        gate.needsDrawing(sdl::fingerprintScreen(e, {0, 0, kWidth * 2, kHeight}, textures, texts)));
}

}  // namespace
