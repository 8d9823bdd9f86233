#include "engine/peak_limiter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

PeakLimiter::PeakLimiter(int channels, int sampleRate, Settings settings)
    : channels_(channels), ceiling_(settings.ceiling) {
    if (channels < 1 || sampleRate < 1 || !(settings.ceiling > 0.0f))
        throw std::invalid_argument("a limiter needs channels, a sample rate and a ceiling");
    lookahead_ = static_cast<std::size_t>(
        std::max(1.0, std::round(settings.lookaheadSeconds * static_cast<double>(sampleRate))));
    const double releaseFrames =
        std::max(1.0, settings.releaseSeconds * static_cast<double>(sampleRate));
    release_ = static_cast<float>(1.0 - std::exp(-1.0 / releaseFrames));
    delayed_.assign(latencyFrames() * static_cast<std::size_t>(channels_), 0.0f);
    queueFrame_.assign(lookahead_, 0);
    queueGain_.assign(lookahead_, 1.0f);
    held_.assign(lookahead_, 1.0f);
    heldSum_ = static_cast<double>(lookahead_);
}

float PeakLimiter::windowMinimum(float needed) {
    // Frames whose gain is no smaller than the new one's can never be the minimum again, and
    // the front leaves once it is lookahead_ frames old; then the queue has room for the new one.
    while (queueSize_ > 0 && queueGain_[(queueFront_ + queueSize_ - 1) % lookahead_] >= needed)
        --queueSize_;
    if (queueSize_ > 0 && queueFrame_[queueFront_] + lookahead_ <= frame_) {
        queueFront_ = (queueFront_ + 1) % lookahead_;
        --queueSize_;
    }
    const std::size_t back = (queueFront_ + queueSize_) % lookahead_;
    queueFrame_[back] = frame_;
    queueGain_[back] = needed;
    ++queueSize_;
    ++frame_;
    return queueGain_[queueFront_];
}

void PeakLimiter::process(std::span<float> interleaved) {
    const auto width = static_cast<std::size_t>(channels_);
    const std::size_t frames = interleaved.size() / width;
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = interleaved.data() + f * width;
        float loudest = 0.0f;
        for (std::size_t c = 0; c < width; ++c) {
            if (!std::isfinite(frame[c]))
                frame[c] = 0.0f;
            loudest = std::max(loudest, std::abs(frame[c]));
        }
        const float hold = windowMinimum(loudest > ceiling_ ? ceiling_ / loudest : 1.0f);
        released_ = std::min(hold, released_ + (1.0f - released_) * release_);
        heldSum_ += static_cast<double>(released_) - static_cast<double>(held_[at_]);
        held_[at_] = released_;
        at_ = (at_ + 1) % lookahead_;
        // Summed in doubles and recomputed whenever the ring comes round, so it never drifts.
        if (at_ == 0) {
            heldSum_ = 0.0;
            for (const float g : held_)
                heldSum_ += static_cast<double>(g);
        }
        const float gain = static_cast<float>(heldSum_ / static_cast<double>(lookahead_));

        for (std::size_t c = 0; c < width; ++c) {
            float out = frame[c];
            if (!delayed_.empty()) {
                std::swap(out, delayed_[delayAt_ + c]);
            }
            // The ramp has the peak under the ceiling already; the clamp only catches rounding.
            frame[c] = std::clamp(out * gain, -ceiling_, ceiling_);
        }
        if (!delayed_.empty())
            delayAt_ = (delayAt_ + width) % delayed_.size();
    }
}

}  // namespace engine
