// Drawing with no display: the offscreen backend draws the frame as the window does, into memory,
// and saves it as PNG.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "engine/engine.h"
#include "engine/sdl/draw_context.h"
#include "engine/sdl/offscreen.h"
#include "engine/ui.h"
#include "support/temp_dir.h"

namespace {

using engine::Color;
using engine::Engine;
using engine::Object;
using engine::Vec2;
namespace fs = std::filesystem;
namespace sdl = engine::sdl;
namespace ui = engine::ui;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A saved picture, read back as RGBA.
SurfacePtr load(const fs::path& file) {
    SurfacePtr loaded(IMG_Load(file.c_str()));
    if (!loaded)
        return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

std::string rgbAt(const SDL_Surface& picture, int x, int y) {
    const auto* row = static_cast<const Uint8*>(picture.pixels) + y * picture.pitch;
    const Uint8* p = row + x * 4;
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// A dark blue world with a red square of 216 × 384 reference pixels (a fifth of the canvas
// each way) at the canvas centre.
void buildScene(Engine& e) {
    e.camera().background = {0, 0, 0.5f, 1};
    Object& canvas = e.create("canvas");
    canvas.add<ui::Canvas>();
    Object& square = e.create("square", &canvas);
    square.add<ui::RectTransform>().sizeDelta = {216, 384};
    square.add<ui::Image>().color = {1, 0, 0, 1};
}

// The picture has the backend's size; the 9:16 screen sits centred in it with the window's bars
// beside it, and the canvas is fitted to that screen as in a window.
TEST(OffscreenRender, CapturesTheFrameAsTheWindowWouldDrawIt) {
    struct Case {
        const char* name;
        int width, height;
        // Pixels: the canvas centre, just outside the square, and a corner (bars or world).
        int centreX, centreY, besideX, besideY;
        const char* corner;
    };
    const Case cases[] = {
        {"window size", 540, 960, 270, 480, 270 + 60, 480, "0,0,128"},
        {"square: bars left and right", 400, 400, 200, 200, 200 + 25, 200, "12,12,14"},
    };
    const sdl::OffscreenSession session;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        Engine e;
        buildScene(e);
        const Vec2 screenBefore = e.screenSize();
        auto backend = std::make_shared<sdl::OffscreenRenderBackend>(c.width, c.height);
        e.renderBackend(backend);
        const auto written = e.captureScreen(dir.path() / "shot.png");
        ASSERT_TRUE(written);
        EXPECT_EQ(e.screenSize(), screenBefore) << "taking a picture leaves the run's screen";

        const SurfacePtr picture = load(*written);
        ASSERT_NE(picture, nullptr) << IMG_GetError();
        EXPECT_EQ(picture->w, c.width);
        EXPECT_EQ(picture->h, c.height);
        EXPECT_EQ(rgbAt(*picture, c.centreX, c.centreY), "255,0,0");
        EXPECT_EQ(rgbAt(*picture, c.besideX, c.besideY), "0,0,128");
        EXPECT_EQ(rgbAt(*picture, 0, 0), c.corner);
    }
}

// A picture that cannot be written is told, and the engine says none was taken.
TEST(OffscreenRender, AnUnwritablePictureIsRefused) {
    const sdl::OffscreenSession session;
    testsupport::TempDir dir;
    std::ofstream(dir.path() / "file") << "not a folder";
    Engine e;
    buildScene(e);
    e.renderBackend(std::make_shared<sdl::OffscreenRenderBackend>());
    EXPECT_FALSE(e.captureScreen(dir.path() / "file" / "shot.png"));
}

// SDL's software renderer overflows on a textured triangle whose pixel area times its texture's
// size is too large (a full-screen 1080 × 1920 backdrop on a 540 × 960 picture crashed it).
// Such triangles are drawn in pieces; the pieces must meet without gaps or double-blended seams,
// so a half-transparent texture gives one colour all over the quad.
TEST(OffscreenRender, LargeTexturedTrianglesDrawWholeAndSeamless) {
    struct Case {
        const char* name;
        int textureWidth, textureHeight;
        std::array<SDL_FPoint, 4> corners;  // lower left, upper left, upper right, lower right
    };
    const Case cases[] = {
        {"full-screen backdrop", 1080, 1920, {{{0, 960}, {0, 0}, {540, 0}, {540, 960}}}},
        {"overhanging the picture",
         1024,
         1024,
         {{{-700, 2000}, {-700, -900}, {1300, -900}, {1300, 2000}}}},
        {"turned", 2048, 512, {{{270, 1000}, {-200, 480}, {270, -40}, {740, 480}}}},
    };
    constexpr int kWidth = 540;
    constexpr int kHeight = 960;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr target(
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.get());
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SurfacePtr image(SDL_CreateRGBSurfaceWithFormat(0, c.textureWidth, c.textureHeight, 32,
                                                        SDL_PIXELFORMAT_RGBA32));
        SDL_FillRect(image.get(), nullptr, SDL_MapRGBA(image->format, 0, 255, 0, 128));
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image.get());
        ASSERT_NE(texture, nullptr) << SDL_GetError();
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        const std::array<SDL_FPoint, 4> uv{{{0, 1}, {0, 0}, {1, 0}, {1, 1}}};
        std::array<SDL_Vertex, 4> vertices{};
        for (std::size_t i = 0; i < 4; ++i)
            vertices[i] = {c.corners[i], {255, 255, 255, 255}, uv[i]};
        const std::array<int, 6> indices{0, 1, 2, 0, 2, 3};
        sdl::drawTriangles(renderer, vertices, indices, texture);

        // Every pixel whose centre lies well inside the quad has the one blended colour.
        std::set<Uint32> inside;
        const auto within = [&](float x, float y) {
            for (std::size_t i = 0; i < 4; ++i) {
                const SDL_FPoint a = c.corners[i];
                const SDL_FPoint b = c.corners[(i + 1) % 4];
                const float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
                const float length = std::hypot(b.x - a.x, b.y - a.y);
                if (cross < 2.0f * length)  // two pixels in from every edge
                    return false;
            }
            return true;
        };
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (within(x + 0.5f, y + 0.5f))
                    inside.insert(*reinterpret_cast<const Uint32*>(
                        static_cast<const Uint8*>(target->pixels) + y * target->pitch + x * 4));
        ASSERT_EQ(inside.size(), 1u) << "gaps or seams inside the quad";
        EXPECT_EQ(rgbAt(*target, kWidth / 2, kHeight / 2), "0,128,0");
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
    }
}

}  // namespace
