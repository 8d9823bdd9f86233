// The flash meter on made-up picture series: what counts as a large-area flash (a pair of
// opposing luminance changes of 0.1 or more, darker side below 0.8, by a quarter of a field's
// pixels at once) and how many it finds in one second.

#include "engine/flash_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 80;

// The luminance of pixel (x, y) in frame f (from 0).
using Painter = std::function<float(int f, int x, int y)>;

engine::FlashReport measure(const Painter& paint, int frames, bool wholePicture = false) {
    engine::FlashMeterSettings settings;
    settings.wholePicture = wholePicture;
    engine::FlashMeter meter(kWidth, kHeight, settings);
    std::vector<float> picture(static_cast<std::size_t>(kWidth) * kHeight);
    for (int f = 0; f < frames; ++f) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                picture[static_cast<std::size_t>(y) * kWidth + x] = paint(f, x, y);
        }
        EXPECT_TRUE(meter.add(picture));
    }
    return meter.report();
}

// Dark and light by turns: `frames` frames of each.
Painter blinking(int frames, float dark, float light, const std::function<bool(int, int)>& inside) {
    return [=](int f, int x, int y) {
        if (!inside(x, y))
            return dark;
        return (f / frames) % 2 == 0 ? dark : light;
    };
}

const auto everywhere = [](int, int) { return true; };
// A twentieth of the picture: under a quarter of any field.
const auto smallPatch = [](int x, int y) { return x < 10 && y < 16; };
// The left half: more than a quarter of the fields it lies in.
const auto leftHalf = [](int x, int) { return x < kWidth / 2; };

TEST(FlashMeter, CountsLargeOpposingChangesPerSecond) {
    struct Case {
        std::string what;
        Painter paint;
        int frames;
        std::int64_t mostInOneSecond;
    };
    const Case cases[] = {
        // 10 frames dark, 10 light: a flash every 20 frames, three a second.
        {"three a second", blinking(10, 0.05f, 0.5f, everywhere), 120, 3},
        {"six a second", blinking(5, 0.05f, 0.5f, everywhere), 120, 6},
        {"half the picture six a second", blinking(5, 0.05f, 0.5f, leftHalf), 120, 6},
        {"a small patch", blinking(2, 0.0f, 1.0f, smallPatch), 120, 0},
        {"a swing under the step", blinking(3, 0.30f, 0.38f, everywhere), 120, 0},
        {"bright both ways (darker above 0.8)", blinking(3, 0.82f, 1.0f, everywhere), 120, 0},
        {"nothing changes", [](int, int, int) { return 0.4f; }, 120, 0},
        // Up over a second, down over the next: one flash, the steps on the way are no flashes.
        {"a slow fade up and down",
         [](int f, int, int) {
             return 0.1f + 0.5f * static_cast<float>(f < 60 ? f : 120 - f) / 60.0f;
         },
         150, 1},
    };
    for (const Case& c : cases) {
        const engine::FlashReport r = measure(c.paint, c.frames);
        EXPECT_EQ(r.mostInOneSecond, c.mostInOneSecond) << c.what;
        EXPECT_EQ(r.frames, c.frames) << c.what;
    }
}

TEST(FlashMeter, PixelsTurningWithinAFewFramesTurnTogether) {
    // A wipe: each light-up runs down the picture over four frames, then all goes dark at once.
    const Painter wipe = [](int f, int, int y) {
        const int phase = f % 20;
        const bool lit = phase >= 10 + (y * 4) / kHeight && phase < 20;
        return lit ? 0.6f : 0.05f;
    };
    const engine::FlashReport r = measure(wipe, 120, true);
    EXPECT_EQ(r.mostInOneSecond, 3);
    EXPECT_EQ(r.flashes, 5) << "the first light-up is at frame 11, the last dark at frame 101";
    EXPECT_FLOAT_EQ(r.largestShare, 1.0f);
}

TEST(FlashMeter, ASceneCutIsNoFlashAndTheWholePictureIsOneField) {
    // The left half goes light as the right half goes dark: two areas changing once each.
    const Painter cut = [](int f, int x, int) {
        const bool left = x < kWidth / 2;
        return (f < 30) == left ? 0.05f : 0.6f;
    };
    EXPECT_EQ(measure(cut, 60, true).flashes, 0);
    // Half the picture blinking is a quarter of the whole and counts there too, but a patch of a
    // twentieth counts in no field.
    EXPECT_EQ(measure(blinking(5, 0.05f, 0.5f, leftHalf), 120, true).mostInOneSecond, 6);
    const engine::FlashReport patch = measure(blinking(2, 0.0f, 1.0f, smallPatch), 60);
    EXPECT_EQ(patch.flashes, 0);
    EXPECT_NEAR(patch.largestShare, 160.0f / (20.0f * 40.0f), 1e-6f) << "its share of a field";
}

TEST(FlashMeter, APictureOfAnotherSizeIsNotCounted) {
    engine::FlashMeter meter(kWidth, kHeight);
    EXPECT_FALSE(meter.add(std::vector<float>(10, 0.5f)));
    EXPECT_EQ(meter.report().frames, 0);
}

TEST(FlashMeter, RelativeLuminanceFollowsTheSrgbCurve) {
    EXPECT_FLOAT_EQ(engine::relativeLuminance(0, 0, 0), 0.0f);
    EXPECT_NEAR(engine::relativeLuminance(255, 255, 255), 1.0f, 1e-6f);
    EXPECT_NEAR(engine::relativeLuminance(128, 128, 128), 0.2158605f, 1e-5f);
    EXPECT_NEAR(engine::relativeLuminance(0, 255, 0), 0.7152f, 1e-6f);
}

}  // namespace
