// Drawing with no display: the offscreen backend draws the frame as the window does, into memory,
// and saves it as PNG.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/engine.h"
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

}  // namespace
