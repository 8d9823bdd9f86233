/*
 * Measures flashing in two stages: each pixel's luminance is reduced to discrete rises and falls,
 * then each field counts how many of its pixels changed the same way recently. Pictures go through
 * add() in display order, since the running frame number is the only clock. Opposing field changes
 * are paired into flashes there, and report() only reads the stored flash frames, so it can be
 * called at any point in the series.
 */
#include "engine/flash_meter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float linear(std::uint8_t channel) {
    const float c = static_cast<float>(channel) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Slides a window over ascending frame numbers. With span 60, frames 10, 40 and 70 give 2, because
// 70 - 10 is already a full span. The span must be at least 1, or first would run past last.
std::int64_t mostWithin(const std::vector<std::int64_t>& frames, std::int64_t span) {
    std::int64_t most = 0;
    std::size_t first = 0;
    for (std::size_t last = 0; last < frames.size(); ++last) {
        while (frames[last] - frames[first] >= span)
            ++first;
        most = std::max<std::int64_t>(most, static_cast<std::int64_t>(last - first + 1));
    }
    return most;
}

}  // namespace

float relativeLuminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

FlashMeter::FlashMeter(int width, int height, FlashMeterSettings settings)
    : width_(std::max(1, width)), height_(std::max(1, height)), settings_(settings) {
    // With less than 1, not even a change made in the current frame would count as recent.
    settings_.gatherFrames = std::max(1, settings_.gatherFrames);
    settings_.framesPerSecond = std::max(1, settings_.framesPerSecond);
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    const auto addField = [&](int x0, int y0, int x1, int y1) {
        Field f{};
        f.x0 = x0;
        f.y0 = y0;
        f.x1 = x1;
        f.y1 = y1;
        f.pixels = static_cast<std::int64_t>(x1 - x0) * (y1 - y0);
        fields_.push_back(std::move(f));
    };
    if (settings_.wholePicture) {
        addField(0, 0, width_, height_);
        return;
    }
    // Half the picture each way, stepped by a quarter: three fields across, three down.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int x0 = width_ * column / 4;
            const int y0 = height_ * row / 4;
            // A width of 8 gives columns 0-4, 2-6 and 4-8. The max keeps at least one pixel in a
            // field of a tiny picture, so the share never divides by zero.
            addField(x0, y0, std::max(x0 + 1, width_ * (column + 2) / 4),
                     std::max(y0 + 1, height_ * (row + 2) / 4));
        }
    }
}

bool FlashMeter::add(std::span<const float> luminance) {
    if (luminance.size() != pixels_.size())
        return false;
    ++frames_;
    const float step = settings_.luminanceStep;
    const float darker = settings_.darkerBelow;
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        Pixel& p = pixels_[i];
        const float l = luminance[i];
        std::int8_t change = 0;
        if (p.first) {
            p.turn = l;
            p.first = false;
        } else if (p.way > 0 && l > p.turn) {
            p.turn = l;  // still rising: the turning point moves up
        } else if (p.way < 0 && l < p.turn) {
            // Small moves against the direction leave turn alone, so a slow fade adds up: after a
            // peak of 0.5, 0.45 does nothing and 0.38 is a fall.
            p.turn = l;
        } else if (p.way >= 0 && p.turn - l >= step && l < darker) {
            change = -1;
        } else if (p.way <= 0 && l - p.turn >= step && p.turn < darker) {
            // The darker side of a rise is the old turning point; for a fall it is the new value.
            change = 1;
        }
        if (change != 0) {
            p.way = change;
            p.turn = l;
            (change > 0 ? p.roseAt : p.fellAt) = frames_;
        }
    }
    const std::int64_t gathered = frames_ - settings_.gatherFrames;
    for (Field& f : fields_) {
        // Pixels that changed each way within the last frames, each counted once however often
        // it changed, and none counted again after its field's change took it.
        const std::int64_t riseFrom = std::max(gathered, f.roseAt);
        const std::int64_t fallFrom = std::max(gathered, f.fellAt);
        std::int64_t rising = 0;
        std::int64_t falling = 0;
        for (int y = f.y0; y < f.y1; ++y) {
            const Pixel* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
            for (int x = f.x0; x < f.x1; ++x) {
                rising += row[x].roseAt > riseFrom ? 1 : 0;
                falling += row[x].fellAt > fallFrom ? 1 : 0;
            }
        }
        for (std::int8_t way : {std::int8_t{-1}, std::int8_t{1}}) {
            const std::int64_t together = way > 0 ? rising : falling;
            const float share = static_cast<float>(together) / static_cast<float>(f.pixels);
            largestShare_ = std::max(largestShare_, share);
            if (share < settings_.areaShare)
                continue;
            (way > 0 ? f.roseAt : f.fellAt) = frames_;
            // A pair of opposing changes is a flash; two changes of one frame are two areas
            // changing, not one area flashing.
            if (f.unpaired == -way && f.unpairedFrame < frames_) {
                f.flashFrames.push_back(frames_);
                f.unpaired = 0;
            } else {
                // A repeated change the same way replaces the waiting one. A completed flash
                // clears it, so up, down, up, down makes two flashes, not three.
                f.unpaired = way;
                f.unpairedFrame = frames_;
            }
        }
    }
    return true;
}

FlashReport FlashMeter::report() const {
    FlashReport r;
    r.frames = frames_;
    r.largestShare = largestShare_;
    for (const Field& f : fields_) {
        const std::int64_t most = mostWithin(f.flashFrames, settings_.framesPerSecond);
        const auto count = static_cast<std::int64_t>(f.flashFrames.size());
        // The worst second decides, and the total breaks ties.
        if (most > r.mostInOneSecond || (most == r.mostInOneSecond && count > r.flashes)) {
            r.mostInOneSecond = most;
            r.flashes = count;
            r.flashFrames = f.flashFrames;
        }
    }
    return r;
}

}  // namespace engine
