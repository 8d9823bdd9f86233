#include "seam.h"

#include <algorithm>
#include <cmath>

namespace audiogen {
namespace {

// How far under the start the end may sit before the swell fills it in: well inside what a
// listener takes for one level, and what the written loops are held to.
constexpr double kMarginDb = 3.0;
constexpr float kLongWindow = 0.5f;
constexpr float kShortWindow = 0.05f;

double meanSquare(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return to > from ? sum / static_cast<double>(to - from) : 0.0;
}

std::size_t samplesFor(float seconds) {
    return static_cast<std::size_t>(seconds * static_cast<float>(kSampleRate));
}

// The swell alone, `length` samples: band-passed noise whose centre climbs from 1.5 to 7 kHz
// and whose level rises to full at the end, with a 3 ms fade so the loop's last sample is
// not a step into its first.
std::vector<float> swell(std::size_t length, Rng& rng) {
    std::vector<float> out(length);
    Svf band, air;
    const std::size_t fade = std::min(length, samplesFor(0.003f));
    for (std::size_t i = 0; i < length; ++i) {
        const float u = static_cast<float>(i + 1) / static_cast<float>(length);
        const float centre = 1500.0f * std::exp2(2.2f * u);
        const float x = rng.noise();
        const float tone = 0.8f * band.band(x, centre, 0.5f) + 0.35f * air.high(x, 6000.0f);
        const float end = i + fade >= length
                              ? static_cast<float>(length - 1 - i) / static_cast<float>(fade)
                              : 1.0f;
        out[i] = tone * u * end;
    }
    return out;
}

// The squared gain that lifts the end's window to within the margin of the start's, given
// the swell's own mean square over that window (noise adds its power to the music's).
double neededPower(const std::vector<float>& loop, const std::vector<float>& added, float window) {
    const SeamLevels levels = seamLevels(loop, window);
    const std::size_t n = std::min(samplesFor(window), added.size());
    const double own = meanSquare(added, added.size() - n, added.size()) * static_cast<double>(n) /
                       static_cast<double>(samplesFor(window));
    const double wanted = levels.head * std::pow(10.0, -kMarginDb / 10.0);
    return own > 0.0 && levels.tail < wanted ? (wanted - levels.tail) / own : 0.0;
}

}  // namespace

SeamLevels seamLevels(const std::vector<float>& loop, float windowSeconds) {
    const std::size_t n = std::min(samplesFor(windowSeconds), loop.size());
    return {meanSquare(loop, 0, n), meanSquare(loop, loop.size() - n, loop.size())};
}

void flowIntoHead(std::vector<float>& loop, float beatSeconds, Rng& rng) {
    const std::size_t length = std::min(samplesFor(std::max(beatSeconds, 0.6f)), loop.size());
    if (length == 0) {
        return;
    }
    const std::vector<float> added = swell(length, rng);
    const double power =
        std::max(neededPower(loop, added, kLongWindow), neededPower(loop, added, kShortWindow));
    if (power <= 0.0) {
        return;
    }
    const auto gain = static_cast<float>(std::sqrt(power));
    const std::size_t start = loop.size() - length;
    for (std::size_t i = 0; i < length; ++i) {
        loop[start + i] += gain * added[i];
    }
}

}  // namespace audiogen
