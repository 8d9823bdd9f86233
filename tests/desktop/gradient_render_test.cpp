// A gradient mesh effect as it is drawn: the SDL canvas pass colours each vertex of an image
// and of a text, so the gradient shows across them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/sdl/offscreen.h"
#include "engine/ui.h"
#include "game/util/ui_gradient.h"

namespace {

using engine::Color;
using engine::Engine;
using engine::Object;
namespace sdl = engine::sdl;
namespace ui = engine::ui;

constexpr int kWidth = 108;
constexpr int kHeight = 192;  // a tenth of the reference canvas each way

// The red channel of a pixel of the drawn picture (origin top left); the tests draw greys.
int redAt(const SDL_Surface& picture, int x, int y) {
    Uint8 r = 0, g = 0, b = 0;
    const auto* row = static_cast<const Uint8*>(picture.pixels) + y * picture.pitch;
    SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + x * picture.format->BytesPerPixel),
               picture.format, &r, &g, &b);
    return r;
}

// An element filling `size` reference pixels at the canvas centre, black at the bottom and
// white at the top.
Object& graded(Engine& e, Object& canvas, engine::Vec2 size) {
    Object& o = e.create("graded", &canvas);
    o.add<ui::RectTransform>().sizeDelta = size;
    auto& gradient = o.add<melorix::UIGradient>();
    gradient.m_color2 = Color::black();
    gradient.m_color1 = Color::white();
    return o;
}

class GradientRender : public ::testing::Test {
  protected:
    GradientRender() {
        e.camera().background = Color::black();
        canvas.add<ui::Canvas>();
    }
    const SDL_Surface& draw() {
        backend->render(e);
        return *backend->surface();
    }

    const sdl::OffscreenSession session;
    std::shared_ptr<sdl::OffscreenRenderBackend> backend =
        std::make_shared<sdl::OffscreenRenderBackend>(kWidth, kHeight);
    Engine e;
    Object& canvas = e.create("canvas");
};

TEST_F(GradientRender, AnImageIsDarkAtTheBottomAndLightAtTheTop) {
    graded(e, canvas, {1080, 1920}).add<ui::Image>();
    const SDL_Surface& picture = draw();
    const int top = redAt(picture, kWidth / 2, kHeight / 10);
    const int middle = redAt(picture, kWidth / 2, kHeight / 2);
    const int bottom = redAt(picture, kWidth / 2, kHeight - 1 - kHeight / 10);
    EXPECT_GT(top, 200);
    EXPECT_NEAR(middle, 128, 12);
    EXPECT_LT(bottom, 55);
    // Across a row the colour stays: the gradient runs upwards only.
    EXPECT_NEAR(redAt(picture, 5, kHeight / 10), top, 3);
    EXPECT_NEAR(redAt(picture, kWidth - 6, kHeight / 10), top, 3);
}

// The glyphs of a white text take the colours of its box: its highest glyph rows are lighter
// than its lowest.
TEST_F(GradientRender, ATextIsDarkAtTheBottomAndLightAtTheTop) {
    auto& text = graded(e, canvas, {1000, 600}).add<ui::Text>();
    text.text = "HH";
    text.fontSize = 400;
    const SDL_Surface& picture = draw();
    // The brightest pixel of each row, and the rows the glyphs cover.
    int first = -1;
    int last = -1;
    int brightest[kHeight] = {};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            brightest[y] = std::max(brightest[y], redAt(picture, x, y));
        if (brightest[y] > 0) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    ASSERT_GE(first, 0) << "the text was not drawn";
    ASSERT_GT(last - first, 10) << "the glyphs are too short to compare";
    // A few rows in from the glyphs' top and bottom edges, where strokes cover whole pixels.
    const int upper = brightest[first + 3];
    const int lower = brightest[last - 3];
    EXPECT_GT(upper, lower + 60) << "rows " << first << " to " << last;
}

}  // namespace
