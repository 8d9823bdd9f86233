#pragma once
// The synthesis building blocks: a seeded noise source, band-limited oscillators, envelopes,
// filters, a soft saturator and a small room reverb. Everything works on mono floats at
// kSampleRate and keeps no hidden state, so a render is the same on every run.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>
#include <vector>

#include "catalogue.h"
#include "common/rng.h"

namespace audiogen {

inline constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
inline constexpr float kDt = 1.0f / static_cast<float>(kSampleRate);

// Frequency in hertz of a MIDI note number (69 = A4 = 440 Hz); fractions bend the pitch.
inline float midiToHz(float note) {
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

// The only source of randomness, seeded from the clip's path.
using Rng = tools::Rng;

// The polyBLEP correction that takes the aliasing edge off a saw or square at phase t (0..1)
// stepping by dt a sample.
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

enum class Wave { Sine, Triangle, Saw, Square };

// A phase accumulator with a band-limited waveform.
class Osc {
  public:
    explicit Osc(Wave wave, float phase = 0.0f) : wave_(wave), phase_(phase) {}
    float next(float hz) {
        const float dt = hz * kDt;
        float v = 0.0f;
        switch (wave_) {
            case Wave::Sine:
                v = std::sin(kTwoPi * phase_);
                break;
            case Wave::Triangle:
                v = 1.0f - 4.0f * std::abs(phase_ - 0.5f);
                break;
            case Wave::Saw:
                v = 2.0f * phase_ - 1.0f - polyBlep(phase_, dt);
                break;
            case Wave::Square: {
                float second = phase_ + 0.5f;
                second -= std::floor(second);
                v = (phase_ < 0.5f ? 1.0f : -1.0f) + polyBlep(phase_, dt) - polyBlep(second, dt);
                break;
            }
        }
        phase_ += dt;
        phase_ -= std::floor(phase_);
        return v;
    }

  private:
    Wave wave_;
    float phase_;
};

// Attack, decay to a sustain level while held, release after `hold` seconds. `at(t)` is the
// level t seconds after the note starts.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 1.0f;
    float release = 0.05f;

    float at(float t, float hold) const {
        const auto held = [&](float u) {
            if (u < attack) {
                return u / attack;
            }
            const float d = (u - attack) / decay;
            return sustain + (1.0f - sustain) * std::exp(-3.0f * d);
        };
        if (t < hold) {
            return held(t);
        }
        return held(hold) * std::max(0.0f, 1.0f - (t - hold) / release);
    }
    // How long after the start the note is silent.
    float length(float hold) const { return hold + release; }
};

// Exponential decay from 1 with the given time constant, after a short linear attack that
// keeps the start click-free.
inline float decayEnv(float t, float tau, float attack = 0.002f) {
    return (t < attack ? t / attack : 1.0f) * std::exp(-t / tau);
}

// A state-variable filter (topology-preserving form): stable at any cutoff under Nyquist.
class Svf {
  public:
    struct Out {
        float low, band, high;
    };
    Out next(float x, float cutoffHz, float resonance) {
        const float g = std::tan(std::numbers::pi_v<float> *
                                 std::min(cutoffHz, 0.45f * static_cast<float>(kSampleRate)) * kDt);
        const float k = 2.0f - 2.0f * std::min(resonance, 0.98f);
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float v3 = x - ic2_;
        const float v1 = a1 * ic1_ + g * a1 * v3;
        const float v2 = ic2_ + g * v1;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1, x - k * v1 - v2};
    }
    float low(float x, float hz, float res = 0.0f) { return next(x, hz, res).low; }
    float band(float x, float hz, float res = 0.0f) { return next(x, hz, res).band; }
    float high(float x, float hz, float res = 0.0f) { return next(x, hz, res).high; }

  private:
    float ic1_ = 0.0f;
    float ic2_ = 0.0f;
};

// A smooth saturator: linear near zero, approaching ±1.
inline float saturate(float x) {
    return std::tanh(x);
}

// A Schroeder room: four damped combs in parallel and two allpasses in series. `process`
// returns only the wet signal.
class Reverb {
  public:
    explicit Reverb(float size = 1.0f, float damping = 0.3f, float feedback = 0.8f);
    float process(float x);

  private:
    struct Comb {
        std::vector<float> line;
        std::size_t at = 0;
        float store = 0.0f;
    };
    struct Allpass {
        std::vector<float> line;
        std::size_t at = 0;
    };
    Comb combs_[4];
    Allpass allpasses_[2];
    float damping_;
    float feedback_;
};

// Adds `source` into `out` starting at `start`, wrapping past the end of `out` back to its start:
// a loop's notes that ring past the last bar sound again under the first.
void mixWrapped(std::vector<float>& out, std::size_t start, const std::vector<float>& source,
                float gain);

}  // namespace audiogen
