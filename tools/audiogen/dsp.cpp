/*
 * Implements the reverb's delay lines and the wrapped mixing of notes into a loop.
 */
#include "dsp.h"

namespace audiogen {

Reverb::Reverb(float size, float damping, float feedback) : damping_(damping), feedback_(feedback) {
    // Mutually prime delays (in samples at 44.1 kHz), scaled to the rate and the room size.
    const float scale = size * static_cast<float>(kSampleRate) / 44100.0f;
    const int combLengths[4] = {1557, 1617, 1491, 1422};
    const int allpassLengths[2] = {556, 441};
    for (int i = 0; i < 4; ++i) {
        // At size 1 the scale is 0.5, so 1557 becomes 778 samples. Each length must stay at least
        // 1, because process indexes the line and wraps by its size.
        combs_[i].line.assign(static_cast<std::size_t>(static_cast<float>(combLengths[i]) * scale),
                              0.0f);
    }
    for (int i = 0; i < 2; ++i) {
        allpasses_[i].line.assign(
            static_cast<std::size_t>(static_cast<float>(allpassLengths[i]) * scale), 0.0f);
    }
}

float Reverb::process(float x) {
    float wet = 0.0f;
    for (Comb& c : combs_) {
        const float out = c.line[c.at];
        // This low-pass in the loop makes highs fade sooner than lows. Feedback must stay below 1
        // for the tail to die away.
        c.store = out * (1.0f - damping_) + c.store * damping_;
        c.line[c.at] = x + c.store * feedback_;
        c.at = (c.at + 1) % c.line.size();
        wet += out;
    }
    wet *= 0.25f;
    for (Allpass& a : allpasses_) {
        const float delayed = a.line[a.at];
        const float out = delayed - 0.5f * wet;
        a.line[a.at] = wet + 0.5f * delayed;
        a.at = (a.at + 1) % a.line.size();
        wet = out;
    }
    return wet;
}

void mixWrapped(std::vector<float>& out, std::size_t start, const std::vector<float>& source,
                float gain) {
    if (out.empty()) {
        return;
    }
    // start may exceed the loop: 250 in a loop of 100 begins at 50. A source longer than the loop
    // wraps repeatedly.
    std::size_t at = start % out.size();
    for (const float v : source) {
        out[at] += gain * v;
        if (++at == out.size()) {
            at = 0;
        }
    }
}

}  // namespace audiogen
