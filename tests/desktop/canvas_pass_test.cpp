// The SDL drawing passes into a software renderer: what lies on top of what, where turned and
// world-space elements land.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/sdl/draw_context.h"
#include "engine/ui.h"

namespace {

using engine::Color;
using engine::Engine;
using engine::Object;
using engine::Vec2;
namespace ui = engine::ui;

constexpr int kWidth = 108;
constexpr int kHeight = 192;  // camera half height 5: 19.2 pixels per world unit

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kYellow{1, 1, 0, 1};
constexpr Color kCyan{0, 1, 1, 1};
constexpr Color kMagenta{1, 0, 1, 1};

// A 108 × 192 screen drawn by the SDL passes: one tenth of the reference canvas.
class CanvasPassTest : public ::testing::Test {
  protected:
    CanvasPassTest() {
        e.screenSize({kWidth, kHeight});
        surface.reset(
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32));
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    }

    Object& canvas(const char* name, ui::RenderMode mode, int order) {
        Object& o = e.create(name);
        auto& c = o.add<ui::Canvas>();
        c.renderMode = mode;
        c.sortingOrder = order;
        c.worldSize = {2, 2};
        return o;
    }

    // A plain image with centred anchors, at a local position.
    Object& image(Object& parent, Vec2 position, Vec2 size, Color color) {
        Object& o = e.create("image", &parent);
        auto& rt = o.add<ui::RectTransform>();
        rt.sizeDelta = size;
        rt.anchoredPosition(position);
        o.add<ui::Image>().color = color;
        return o;
    }

    void sprite(Vec2 position, Vec2 size, Color color, int order) {
        Object& o = e.create("sprite");
        o.localPosition(position);
        auto& s = o.add<engine::SpriteRenderer>();
        s.shape = engine::SpriteShape::RoundedRect;
        s.cornerRadius = 0.0f;
        s.size = size;
        s.color = color;
        s.sortingOrder = order;
    }

    // Draws a frame over black and reads the pixel (origin top left).
    Color pixel(int x, int y) {
        if (!drawn) {
            engine::sdl::TextureCache textures(renderer.get());
            engine::sdl::TextRenderer texts(renderer.get());
            SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
            SDL_RenderClear(renderer.get());
            engine::sdl::drawFrame(
                {e, renderer.get(), textures, texts, {float(kWidth), float(kHeight)}});
            pixels.assign(std::size_t{kWidth} * kHeight, 0);
            SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                                 kWidth * 4);
            drawn = true;
        }
        Uint8 r, g, b, a;
        SDL_GetRGBA(pixels[static_cast<std::size_t>(y) * kWidth + x], surface->format, &r, &g, &b,
                    &a);
        return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
    }

    Engine e;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    std::vector<Uint32> pixels;
    bool drawn = false;
};

std::string name(const Color& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

TEST_F(CanvasPassTest, CanvasesDrawBehindAmongAndAboveTheWorld) {
    using ui::RenderMode;
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    // Behind the world: red over the whole screen.
    image(canvas("background", RenderMode::BehindWorld, 100), {0, 0}, {1080, 1920}, kRed);
    // The world: a green square of 2 units at the centre, pixels 35–73 across.
    sprite({0, 0}, {2, 2}, kGreen, 0);
    // Above everything: a blue overlay over the right half, whatever its sorting order.
    image(canvas("overlay", RenderMode::ScreenOverlay, -100), {270, 0}, {540, 1920}, kBlue);
    // World space, 2 units left (pixel column 15): 3 units up (pixel row 38) a yellow square
    // over a magenta sprite; 3 units down (pixel row 154) a cyan one under a smaller sprite.
    Object& above = canvas("above", RenderMode::WorldSpace, 5);
    above.localPosition({-2, 3});
    image(above, {0, 0}, {1, 1}, kYellow);
    sprite({-2, 3}, {1.5f, 1.5f}, kMagenta, 0);
    Object& below = canvas("below", RenderMode::WorldSpace, -5);
    below.localPosition({-2, -3});
    image(below, {0, 0}, {1, 1}, kCyan);
    sprite({-2, -3}, {0.5f, 0.5f}, kMagenta, 0);

    struct Case {
        const char* name;
        int x, y;
        Color expected;
    };
    const Case cases[] = {
        {"background where nothing else is", 5, 5, kRed},
        {"world sprite over the background", 40, 96, kGreen},
        {"overlay over the world sprite", 60, 96, kBlue},
        {"world-space canvas over a lower sprite", 15, 38, kYellow},
        {"lower sprite around the world-space canvas", 3, 38, kMagenta},
        {"sprite over a world-space canvas ordered under it", 15, 154, kMagenta},
        {"that canvas where the sprite leaves it", 8, 154, kCyan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(name(pixel(c.x, c.y)), name(c.expected));
    }
}

// A 400 × 40 bar turned a quarter stands 4 pixels wide and 40 tall around (27, 144).
TEST_F(CanvasPassTest, ATurnedImageDrawsTurned) {
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    Object& bar =
        image(canvas("overlay", ui::RenderMode::ScreenOverlay, 0), {-270, -480}, {400, 40}, kCyan);
    bar.localRotation(90.0f);
    struct Case {
        int x, y;
        Color expected;
    };
    const Case cases[] = {
        {27, 144, kCyan},          {27, 128, kCyan},          {27, 160, kCyan},
        {40, 144, Color::black()}, {14, 144, Color::black()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(name(pixel(c.x, c.y)), name(c.expected));
    }
}

}  // namespace
