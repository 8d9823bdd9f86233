#pragma once
// Counts large-area flashes in a series of pictures, after the general-flash idea of the web's
// accessibility guidelines: a flash is a pair of opposing changes of relative luminance of at
// least 0.1 (on the 0-1 scale), the darker side below 0.8, made together by at least a quarter
// of the pixels of one field of the picture. Nothing large may flash more than three times in
// any one second.
//
// Each pixel is followed on its own: it makes a change when its luminance has moved by the step
// from its last turning point, against the direction it moved before (a slow fade counts once,
// when it has moved far enough). The pixels of a field that change the same way within a few
// frames of one another change together. The fields are rectangles of half the picture's width
// and half its height, overlapping by half (nine fields; a field is about what the eye takes in
// at once on a phone held in the hand), or one field of the whole picture.

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Relative luminance (0-1) of an sRGB colour given as 8-bit channels.
float relativeLuminance(std::uint8_t r, std::uint8_t g, std::uint8_t b);

struct FlashMeterSettings {
    float luminanceStep = 0.1f;
    float darkerBelow = 0.8f;
    float areaShare = 0.25f;
    // Pixels of a field that change the same way within this many frames change together.
    int gatherFrames = 6;
    int framesPerSecond = 60;
    bool wholePicture = false;  // one field: the whole picture
};

struct FlashReport {
    std::int64_t frames = 0;
    std::int64_t flashes = 0;  // in the field that flashed most
    // The most flashes of one field in any one second (framesPerSecond frames in a row).
    std::int64_t mostInOneSecond = 0;
    // The largest share of a field's pixels that changed together one way, flash or not.
    float largestShare = 0.0f;
    // The frame (from 1) each flash of the field that flashed most completed in.
    std::vector<std::int64_t> flashFrames;
};

class FlashMeter {
  public:
    FlashMeter(int width, int height, FlashMeterSettings settings = {});

    // One picture's relative luminance, row by row, width × height values; a picture of
    // another size is not counted (false).
    bool add(std::span<const float> luminance);
    FlashReport report() const;

  private:
    struct Pixel {
        float turn = 0.0f;    // luminance at the last turning point, or the highest/lowest since
        std::int8_t way = 0;  // +1 rising, -1 falling, 0 not yet moved
        bool first = true;
        std::int64_t roseAt = -1'000'000;  // frame of its last change up
        std::int64_t fellAt = -1'000'000;
    };
    struct Field {
        int x0, y0, x1, y1;
        std::int64_t pixels;
        // Frame of the field's last change each way: a pixel's change counts towards the next
        // one only when it is later.
        std::int64_t roseAt = 0;
        std::int64_t fellAt = 0;
        std::int8_t unpaired = 0;  // way of the last change not yet in a flash
        std::int64_t unpairedFrame = -1;
        std::vector<std::int64_t> flashFrames;
    };

    int width_;
    int height_;
    FlashMeterSettings settings_;
    std::vector<Pixel> pixels_;
    std::vector<Field> fields_;
    std::int64_t frames_ = 0;
    float largestShare_ = 0.0f;
};

}  // namespace engine
