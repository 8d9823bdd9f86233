// Textures kept at the size they are drawn at: how the drawn size is measured, what a draw keeps,
// when a larger draw reloads, and that a small copy still looks like the picture.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/resources.h"
#include "engine/sdl/picture_decodes.h"
#include "engine/sdl/texture_cache.h"
#include "support/temp_dir.h"

namespace {

namespace sdl = engine::sdl;
namespace fs = std::filesystem;
using sdl::TexelSize;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

SDL_Vertex vertex(float x, float y, float u, float v) {
    return {{x, y}, {255, 255, 255, 255}, {u, v}};
}

// A quad as the passes submit one: lower left, upper left, upper right, lower right.
std::array<SDL_Vertex, 4> quad(std::array<SDL_FPoint, 4> at, float u0 = 0, float v0 = 0,
                               float u1 = 1, float v1 = 1) {
    return {vertex(at[0].x, at[0].y, u0, v1), vertex(at[1].x, at[1].y, u0, v0),
            vertex(at[2].x, at[2].y, u1, v0), vertex(at[3].x, at[3].y, u1, v1)};
}
constexpr std::array<int, 6> kQuadIndices{0, 1, 2, 0, 2, 3};

TEST(DrawnTexels, MeasuresTheTextureAlongItsOwnAxes) {
    struct Case {
        const char* name;
        std::array<SDL_Vertex, 4> vertices;
        TexelSize expected;
    };
    const Case cases[] = {
        {"upright 60 x 106", quad({{{10, 116}, {10, 10}, {70, 10}, {70, 116}}}), {60, 106}},
        // Turned a quarter: the texture's width runs down the screen.
        {"turned", quad({{{0, 0}, {106, 0}, {106, 60}, {0, 60}}}), {60, 106}},
        {"mirrored", quad({{{70, 116}, {70, 10}, {10, 10}, {10, 116}}}), {60, 106}},
        // A slice showing a quarter of the width over 30 pixels needs 120 texels across.
        {"slice", quad({{{0, 50}, {0, 0}, {30, 0}, {30, 50}}}, 0, 0, 0.25f, 0.5f), {120, 100}},
        {"fractional", quad({{{0, 10.5f}, {0, 0}, {20.25f, 0}, {20.25f, 10.5f}}}), {21, 11}},
        {"no extent in the texture",
         quad({{{0, 50}, {0, 0}, {30, 0}, {30, 50}}}, 0, 0, 0, 0),
         {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdl::drawnTexels(c.vertices, kQuadIndices), c.expected) << c.name;
}

TEST(DrawnTexels, TakesTheLargestOfSeveralQuadsAndSkipsBadIndices) {
    std::vector<SDL_Vertex> vertices;
    for (const auto& q : {quad({{{0, 20}, {0, 0}, {20, 0}, {20, 20}}}),
                          quad({{{0, 300}, {0, 0}, {200, 0}, {200, 300}}})})
        vertices.insert(vertices.end(), q.begin(), q.end());
    const std::vector<int> indices{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 0, 1, 99, -1, 2, 3};
    EXPECT_EQ(sdl::drawnTexels(vertices, indices), (TexelSize{200, 300}));
    EXPECT_EQ(sdl::drawnTexels(vertices, {}), (TexelSize{0, 0}));
}

TEST(KeptSize, NeverLargerThanTheFileAndFullWhenNotKnown) {
    struct Case {
        TexelSize wanted;
        TexelSize expected;
    };
    const TexelSize source{1080, 1920};
    const Case cases[] = {
        {{60, 106}, {60, 106}},  {{2000, 4000}, {1080, 1920}}, {{0, 0}, {1080, 1920}},
        {{540, 0}, {540, 1920}}, {{-5, 960}, {1080, 960}},     {{1080, 1920}, {1080, 1920}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdl::keptSize(source, c.wanted), c.expected)
            << c.wanted.width << " x " << c.wanted.height;
}

// A software renderer drawing into a surface, and an assets folder with pictures written by
// the test.
class TextureCacheTest : public ::testing::Test {
  protected:
    TextureCacheTest()
        : target(SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer(SDL_CreateSoftwareRenderer(target.get())),
          resources(dir.path()),
          cache(renderer.get()) {}

    // A width × height picture whose pixel (x, y) is colour(x, y), saved as <name>.png.
    template <typename Colour>
    void write(const std::string& name, int width, int height, Colour colour) {
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
        for (int y = 0; y < height; ++y) {
            auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < width; ++x) {
                const SDL_Color c = colour(x, y);
                Uint8* p = row + x * 4;
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        }
        ASSERT_EQ(IMG_SavePNG(s.get(), (dir.path() / (name + ".png")).c_str()), 0);
    }

    TexelSize textureSize(SDL_Texture* texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        return {w, h};
    }

    // The texture drawn 1:1 at the top left of the target, read back at (x, y).
    SDL_Color drawnAt(SDL_Texture* texture, int x, int y) {
        const TexelSize size = textureSize(texture);
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer.get());
        const SDL_Rect to{0, 0, size.width, size.height};
        SDL_RenderCopy(renderer.get(), texture, nullptr, &to);
        SDL_RenderPresent(renderer.get());
        const Uint8* p = static_cast<const Uint8*>(target->pixels) + y * target->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    testsupport::TempDir dir;
    SurfacePtr target;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    engine::Resources resources;
    sdl::TextureCache cache;
};

SDL_Color grey(int, int) {
    return {128, 128, 128, 255};
}

TEST_F(TextureCacheTest, KeepsTheDrawnSizeAndGrowsOnlyWhenDrawnLarger) {
    write("backdrop", 1080, 1920, grey);
    SDL_Texture* first = cache.image("backdrop", &resources, {60, 106});
    EXPECT_EQ(textureSize(first), (TexelSize{60, 106}));
    EXPECT_EQ(cache.keptSizeOf("backdrop"), (TexelSize{60, 106}));

    // Smaller draws and unchanged ones use the kept texture as it is.
    EXPECT_EQ(cache.image("backdrop", &resources, {30, 50}), first);
    EXPECT_EQ(cache.image("backdrop", &resources, {60, 106}), first);

    // A draw just past the kept size grows it by a quarter, not by one texel.
    EXPECT_EQ(textureSize(cache.image("backdrop", &resources, {61, 106})), (TexelSize{75, 132}));
    EXPECT_EQ(textureSize(cache.image("backdrop", &resources, {540, 960})), (TexelSize{540, 960}));
    // Never past the file's own size, and a full-size texture is never reloaded.
    SDL_Texture* full = cache.image("backdrop", &resources, {4000, 4000});
    EXPECT_EQ(textureSize(full), (TexelSize{1080, 1920}));
    EXPECT_EQ(cache.image("backdrop", &resources, {5000, 5000}), full);
}

TEST_F(TextureCacheTest, AnUnknownDrawnSizeKeepsTheWholePicture) {
    write("panel", 90, 120, grey);
    EXPECT_EQ(textureSize(cache.image("panel", &resources)), (TexelSize{90, 120}));
}

TEST_F(TextureCacheTest, MissingPicturesShowThePlaceholderWhateverTheSize) {
    EXPECT_EQ(cache.image("nowhere", &resources, {10, 10}), cache.placeholder());
    EXPECT_EQ(cache.image("nowhere", &resources, {500, 500}), cache.placeholder());
    EXPECT_EQ(cache.image("nowhere", nullptr), cache.placeholder());
    EXPECT_EQ(cache.keptSizeOf("nowhere"), (TexelSize{0, 0}));
}

TEST_F(TextureCacheTest, ASmallCopyAveragesFineDetailAndKeepsItsPlace) {
    // Two-pixel black and white stripes over the top half, solid blue below: a twentieth of the
    // size must show the stripes as grey (a sparse sample shows black or white) and keep the
    // blue at the bottom.
    write("stripes", 1080, 1920, [](int x, int y) {
        if (y >= 960)
            return SDL_Color{0, 0, 255, 255};
        return (x + 1) / 2 % 2 == 0 ? SDL_Color{255, 255, 255, 255} : SDL_Color{0, 0, 0, 255};
    });
    SDL_Texture* small = cache.image("stripes", &resources, {54, 96});
    ASSERT_EQ(textureSize(small), (TexelSize{54, 96}));
    for (const int x : {3, 20, 41}) {
        const SDL_Color top = drawnAt(small, x, 10);
        EXPECT_NEAR(top.r, 128, 24) << x;
        EXPECT_NEAR(top.g, 128, 24) << x;
        const SDL_Color bottom = drawnAt(small, x, 90);
        EXPECT_LT(bottom.r, 10) << x;
        EXPECT_GT(bottom.b, 245) << x;
    }
}

TEST_F(TextureCacheTest, KeepsTransparency) {
    write("ring", 400, 400, [](int x, int) {
        return x < 200 ? SDL_Color{255, 0, 0, 0} : SDL_Color{255, 0, 0, 255};
    });
    SDL_Texture* small = cache.image("ring", &resources, {40, 40});
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(small, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    // Drawn blended over black: the clear half stays black, the solid half is red.
    EXPECT_LT(drawnAt(small, 5, 20).r, 10);
    EXPECT_GT(drawnAt(small, 35, 20).r, 245);
}

// Pictures decoded on worker threads while the window opens: the first draw takes the decode
// in place of reading the file, once, and shows what a load from the file shows.
TEST_F(TextureCacheTest, APictureDecodedOnAWorkerThreadIsTakenOnceAndLooksTheSame) {
    write("backdrop", 400, 400, [](int x, int y) {
        return SDL_Color{static_cast<Uint8>(x % 256), static_cast<Uint8>(y % 256), 90, 255};
    });
    const fs::path file = dir.path() / "backdrop.png";
    sdl::TextureCache plain(renderer.get());
    engine::ConsoleCapture console;
    const auto ahead = std::make_shared<sdl::PictureDecodes>(
        resources, std::vector<std::string>{"backdrop", "nowhere", "backdrop"});
    cache.decodedAhead(ahead);

    SDL_Texture* fromAhead = cache.image("backdrop", &resources, {100, 100});
    EXPECT_FALSE(ahead->take(file)) << "the cache did not take the decode";
    SDL_Texture* fromFile = plain.image("backdrop", &resources, {100, 100});
    ASSERT_EQ(textureSize(fromAhead), textureSize(fromFile));
    for (const auto& [x, y] : {std::pair{0, 0}, {37, 81}, {99, 99}}) {
        const SDL_Color a = drawnAt(fromAhead, x, y);
        const SDL_Color b = drawnAt(fromFile, x, y);
        EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << x << ", " << y;
    }
    // A larger draw reads the file again, the decode being spent.
    EXPECT_EQ(textureSize(cache.image("backdrop", &resources, {300, 300})), (TexelSize{300, 300}));
    // A missing picture: the placeholder, and its error line once.
    EXPECT_EQ(cache.image("nowhere", &resources, {10, 10}), cache.placeholder());
    EXPECT_EQ(console.texts(engine::Channel::Error).size(), 1u);
}

// A decode is handed out once, whole; one that no draw takes is waited for, not left running
// past its owner.
TEST_F(TextureCacheTest, ADecodeOnAWorkerThreadIsHandedOutOnceOrWaitedFor) {
    write("unused", 800, 600, grey);
    const fs::path file = dir.path() / "unused.png";
    { const sdl::PictureDecodes never(resources, {"unused"}); }
    sdl::PictureDecodes ahead(resources, {"unused"});
    auto taken = ahead.take(file);
    ASSERT_TRUE(taken && taken->surface);
    EXPECT_EQ(taken->surface->w, 800);
    EXPECT_EQ(taken->surface->h, 600);
    EXPECT_FALSE(ahead.take(file));
    EXPECT_FALSE(ahead.take(dir.path() / "other.png"));
}

}  // namespace
