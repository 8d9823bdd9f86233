// The mix's peak limiter on plain buffers: nothing past its ceiling comes out, sound under it
// passes unchanged (only delayed), the gain ramps rather than steps, both channels move
// together, and the way a stream is cut into callbacks does not matter.

#include "engine/peak_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using engine::PeakLimiter;

constexpr int kRate = 44100;

// Interleaved stereo: the same sine on both channels.
std::vector<float> sine(double seconds, double hz, float amplitude) {
    std::vector<float> out;
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
        out.push_back(v);
        out.push_back(v);
    }
    return out;
}

float peakOf(const std::vector<float>& s, std::size_t from = 0) {
    float peak = 0.0f;
    for (std::size_t i = from; i < s.size(); ++i)
        peak = std::max(peak, std::abs(s[i]));
    return peak;
}

double rmsDb(const std::vector<float>& s) {
    double sum = 0.0;
    for (const float v : s)
        sum += static_cast<double>(v) * v;
    return 10.0 * std::log10(sum / static_cast<double>(s.size()));
}

std::vector<float> limited(std::vector<float> s, PeakLimiter limiter = PeakLimiter(2, kRate)) {
    limiter.process(s);
    return s;
}

TEST(PeakLimiter, SoundUnderTheCeilingOnlyComesOutLater) {
    PeakLimiter limiter(2, kRate);
    const std::vector<float> in = sine(0.2, 440.0, 0.8f);  // -1.9 dBFS, under -1.2
    std::vector<float> out = in;
    limiter.process(out);
    const std::size_t delay = limiter.latencyFrames() * 2;
    ASSERT_GT(delay, 0u);
    for (std::size_t i = 0; i < delay; ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
    for (std::size_t i = delay; i < out.size(); ++i)
        ASSERT_EQ(out[i], in[i - delay]) << i;
}

// Whatever goes in, nothing past the ceiling comes out: loud tones, a lone spike, a mix of
// two full-scale tones, the largest finite floats and things that are not numbers.
TEST(PeakLimiter, NothingPastTheCeilingComesOut) {
    struct Case {
        const char* name;
        std::vector<float> sound;
    };
    std::vector<float> spike = sine(0.3, 220.0, 0.3f);
    spike[spike.size() / 2] = 4.0f;
    std::vector<float> twoTones = sine(0.5, 110.0, 0.95f);
    const std::vector<float> other = sine(0.5, 173.0, 0.95f);
    for (std::size_t i = 0; i < twoTones.size(); ++i)
        twoTones[i] += other[i];
    std::vector<float> odd = sine(0.1, 440.0, 0.5f);
    odd[10] = std::numeric_limits<float>::max();
    odd[11] = -std::numeric_limits<float>::max();
    odd[500] = std::numeric_limits<float>::infinity();
    odd[501] = std::numeric_limits<float>::quiet_NaN();
    // Noise whose level jumps about every few frames: the look-ahead's minimum keeps changing.
    std::vector<float> jumpy(2 * kRate);
    std::uint32_t state = 12345;
    float level = 1.0f;
    for (std::size_t i = 0; i < jumpy.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        if (state % 7 == 0)
            level = 0.2f + 2.8f * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
        jumpy[i] = level * (static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f);
    }
    const Case cases[] = {
        {"noise jumping between 0.2 and 3", jumpy}, {"a tone at 1.6", sine(0.5, 440.0, 1.6f)},
        {"a tone at 20", sine(0.5, 50.0, 20.0f)},   {"a spike of 4", spike},
        {"two full-scale tones", twoTones},         {"huge and non-finite samples", odd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeakLimiter limiter(2, kRate);
        const std::vector<float> out = limited(c.sound, limiter);
        for (const float v : out)
            ASSERT_TRUE(std::isfinite(v));
        EXPECT_LE(peakOf(out), limiter.ceiling());
    }
}

// A limiter, not a mute: a steady loud tone comes out just under the ceiling, without its
// waveform flattened (its peaks stay as round as the tone's).
TEST(PeakLimiter, ALoudToneIsTurnedDownToTheCeilingNotClipped) {
    PeakLimiter limiter(2, kRate);
    const std::vector<float> out = limited(sine(1.0, 100.0, 1.6f), limiter);
    const std::size_t settled = out.size() / 2;
    EXPECT_GT(peakOf(out, settled), 0.97f * limiter.ceiling());
    // Clipping would hold a third of the samples at the ceiling; a turned-down sine touches it
    // only at its crests.
    std::size_t atCeiling = 0;
    for (std::size_t i = settled; i < out.size(); i += 2)
        atCeiling += std::abs(out[i]) >= 0.9999f * limiter.ceiling() ? 1 : 0;
    EXPECT_LT(atCeiling, (out.size() - settled) / 2 / 20);
}

// A lone peak turns the gain down in a ramp before it and back up after it: no sample-to-sample
// gain step, and the sound well after it is as loud as before.
TEST(PeakLimiter, APeakRampsTheGainDownAndBackUp) {
    PeakLimiter limiter(1, kRate);
    std::vector<float> in(kRate, 0.5f);  // a steady level: the output is the gain times 0.5
    const std::size_t peak = kRate / 4;
    in[peak] = 2.0f;
    std::vector<float> out = in;
    limiter.process(out);
    const std::size_t delay = limiter.latencyFrames();
    EXPECT_NEAR(out[peak + delay], limiter.ceiling(), 1e-4f);
    float biggestStep = 0.0f;
    for (std::size_t i = delay + 1; i < out.size(); ++i) {
        if (i != peak + delay && i != peak + delay + 1)
            biggestStep = std::max(biggestStep, std::abs(out[i] - out[i - 1]));
    }
    // Down to 0.87 / 2 of the level over the look-ahead (66 frames): about 0.004 a frame.
    EXPECT_LT(biggestStep, 0.01f);
    EXPECT_FLOAT_EQ(out[peak - 1], 0.5f) << "the ramp starts only a look-ahead before the peak";
    EXPECT_LT(out[peak], 0.5f);
    EXPECT_GT(out.back(), 0.499f) << "the gain is back after the release";
    EXPECT_LT(out[peak + delay + kRate / 100], 0.49f) << "and not at once";
}

// One gain for every channel of a frame: a peak on the left turns the right down as much.
TEST(PeakLimiter, ChannelsAreTurnedDownTogether) {
    PeakLimiter limiter(2, kRate);
    std::vector<float> in(2 * 2000, 0.4f);
    in[2 * 1000] = 1.8f;  // the left sample of frame 1000
    std::vector<float> out = in;
    limiter.process(out);
    for (std::size_t f = limiter.latencyFrames(); f < 2000; ++f) {
        const float gainRight = out[2 * f + 1] / 0.4f;
        const float left = in[2 * (f - limiter.latencyFrames())];
        ASSERT_NEAR(out[2 * f], left * gainRight, 1e-6f) << f;
    }
    EXPECT_LT(out[2 * (1000 + limiter.latencyFrames()) + 1], 0.2f);
}

// The audio device hands the mix over in buffers of its own size: cutting the same sound into
// other pieces gives the same samples.
TEST(PeakLimiter, TheWayTheSoundIsCutDoesNotMatter) {
    std::vector<float> in = sine(0.5, 330.0, 1.3f);
    for (std::size_t i = 0; i < in.size(); i += 997)
        in[i] *= 2.0f;
    const std::vector<float> whole = limited(in);
    for (const std::size_t piece : {1u, 7u, 64u, 1024u, 4096u}) {
        SCOPED_TRACE(piece);
        PeakLimiter limiter(2, kRate);
        std::vector<float> cut = in;
        for (std::size_t at = 0; at < cut.size(); at += 2 * piece) {
            const std::size_t n = std::min(2 * piece, cut.size() - at);
            limiter.process(std::span<float>(cut).subspan(at, n));
        }
        ASSERT_EQ(cut, whole);
    }
}

// A mix that only now and then goes over keeps its loudness: the limiter works on the peaks.
TEST(PeakLimiter, AMixThatPeaksNowAndThenKeepsItsLoudness) {
    std::vector<float> mix = sine(4.0, 110.0, 0.5f);
    const std::vector<float> hits = sine(4.0, 1760.0, 0.8f);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const std::size_t frame = i / 2;
        if (frame % (kRate / 2) < kRate / 40)  // a 25 ms hit every half second
            mix[i] += hits[i] * std::exp(-static_cast<float>(frame % (kRate / 2)) / 300.0f);
    }
    ASSERT_GT(peakOf(mix), 1.0f);
    PeakLimiter limiter(2, kRate);
    const std::vector<float> out = limited(mix, limiter);
    EXPECT_LE(peakOf(out), limiter.ceiling());
    EXPECT_NEAR(rmsDb(out), rmsDb(mix), 1.0);
}

TEST(PeakLimiter, ASettingWithoutChannelsRateOrCeilingIsRefused) {
    EXPECT_THROW(PeakLimiter(0, kRate), std::invalid_argument);
    EXPECT_THROW(PeakLimiter(2, 0), std::invalid_argument);
    EXPECT_THROW(PeakLimiter(2, kRate, {.ceiling = 0.0f}), std::invalid_argument);
    EXPECT_THROW(PeakLimiter(2, kRate, {.ceiling = std::numeric_limits<float>::quiet_NaN()}),
                 std::invalid_argument);
}

}  // namespace
