/*
 * Synthesises single notes. renderNote picks a voice by instrument, and the voice hands generate a
 * lambda that turns the time since onset into one sample. Oscillators and filters are declared
 * outside the lambda and captured by reference, so they carry their state from one sample to the
 * next and depend on being called in time order. Noise voices draw from the caller's Rng, so the
 * order in which notes are rendered affects the result. Several voices read pitches.front()
 * unchecked and rely on renderNote having filled in a pitch.
 */
#include "instruments.h"

#include <algorithm>

namespace audiogen {
namespace {

// Drops any fraction of a sample. Negative lengths are clamped to zero because converting them to
// an unsigned size could be undefined.
std::size_t samplesFor(float seconds) {
    return static_cast<std::size_t>(std::max(seconds, 0.0f) * static_cast<float>(kSampleRate));
}

// The pitch of a note at time t: it moves by `glide` semitones over the held time.
float pitchAt(const Note& n, float base, float t) {
    // The fraction stops at 1, so a release tail stays on the final pitch. With glide 12 and hold
    // 0.5, t = 0.25 gives base + 6 and everything from 0.5 on gives base + 12. The 1e-3 floor
    // avoids dividing by a zero hold.
    return base + n.glide * std::min(t / std::max(n.hold, 1e-3f), 1.0f);
}

// Calls `sample(t)` for each sample of `seconds` and stores the results.
template <typename F>
std::vector<float> generate(float seconds, F&& sample) {
    std::vector<float> out(samplesFor(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Time comes from the index rather than a running sum, so rounding errors do not pile up
        // over a long note.
        out[i] = sample(static_cast<float>(i) * kDt);
    }
    return out;
}

std::vector<float> kick(const Note& n, Rng& rng, float tau, float click) {
    Osc body(Wave::Sine);
    Svf clickFilter;
    // The length follows tau: 0.11 gives 0.44 s and 0.045 gives 0.18 s.
    return generate(tau * 4.0f, [&](float t) {
        // The sweep starts at 164 Hz and settles towards 44 Hz; after 28 ms it is near 88 Hz.
        const float hz = 44.0f + 120.0f * std::exp(-t / 0.028f);
        const float tone = body.next(hz) * decayEnv(t, tau, 0.001f);
        const float hit = clickFilter.low(rng.noise(), 3000.0f) * std::exp(-t / 0.004f);
        // Velocity is applied after the saturation, so a softer hit is quieter but equally
        // distorted.
        return n.velocity * saturate(1.6f * tone + click * hit);
    });
}

std::vector<float> snare(const Note& n, Rng& rng) {
    Osc tone(Wave::Sine);
    Svf body, air;
    return generate(0.32f, [&](float t) {
        const float ring = tone.next(185.0f + 40.0f * std::exp(-t / 0.01f)) * decayEnv(t, 0.045f);
        // One draw feeds both filters, so the two bands are cut from the same noise and the Rng
        // advances once a sample.
        const float x = rng.noise();
        const float rattle = (0.7f * body.band(x, 2200.0f, 0.2f) + 0.5f * air.high(x, 5000.0f)) *
                             decayEnv(t, 0.09f, 0.001f);
        return n.velocity * (0.55f * ring + rattle);
    });
}

std::vector<float> clap(const Note& n, Rng& rng) {
    Svf band;
    return generate(0.3f, [&](float t) {
        // Three hands a few milliseconds apart, then the room.
        float env = std::exp(-t / 0.07f) * 0.6f;
        // The bursts overlap and add up. When the next one starts, 11 ms later, the previous has
        // fallen to about 16 percent.
        for (const float at : {0.0f, 0.011f, 0.022f}) {
            if (t >= at) {
                env += std::exp(-(t - at) / 0.006f);
            }
        }
        // The half-millisecond ramp makes the first sample zero, so the burst does not start with
        // a jump.
        return n.velocity * 1.2f * band.band(rng.noise(), 1300.0f, 0.35f) * env *
               std::min(t / 0.0005f, 1.0f);
    });
}

// Serves the closed hat, open hat and crash, which differ only in tau and filter frequency. Five
// tau gives 0.09 s, 0.6 s and 2.25 s.
std::vector<float> hat(const Note& n, Rng& rng, float tau, float hz) {
    Svf high;
    return generate(tau * 5.0f, [&](float t) {
        return n.velocity * 0.5f * high.high(rng.noise(), hz, 0.2f) * decayEnv(t, tau, 0.0007f);
    });
}

std::vector<float> bass808(const Note& n) {
    Osc body(Wave::Sine);
    const float release = 0.08f;
    return generate(n.hold + release, [&](float t) {
        // Adds an octave at the onset, down to about 4.4 semitones after 12 ms. It is added to the
        // MIDI note, so the punch is the same interval at any pitch.
        const float punch = 12.0f * std::exp(-t / 0.012f);
        const float hz = midiToHz(pitchAt(n, n.pitches.front(), t) + punch);
        // Full level while held, then a straight line that reaches zero at the end of the buffer;
        // 40 ms into the release it is 0.5.
        const float tail = t < n.hold ? 1.0f : std::max(0.0f, 1.0f - (t - n.hold) / release);
        const float env = decayEnv(t, 0.9f, 0.003f) * tail;
        // The envelope multiplies after the saturation, so the drive stays constant while the note
        // fades.
        return n.velocity * 0.8f * saturate(2.2f * body.next(hz)) * env;
    });
}

std::vector<float> synthBass(const Note& n) {
    Osc saw(Wave::Saw), square(Wave::Square);
    Svf filter;
    const Adsr env{0.003f, 0.15f, 0.65f, 0.05f};
    // The buffer length and env.at below must be given the same hold, or the release would not fit
    // the buffer.
    return generate(env.length(n.hold), [&](float t) {
        const float hz = midiToHz(pitchAt(n, n.pitches.front(), t));
        // The square runs at half the frequency, an octave under the saw.
        const float raw = 0.6f * saw.next(hz) + 0.4f * square.next(hz * 0.5f);
        // Velocity also opens the filter: the cutoff starts at 1780 Hz at full velocity and 980 Hz
        // at half, closing towards 180 Hz.
        const float cutoff = 180.0f + 1600.0f * n.velocity * std::exp(-t / 0.09f);
        return n.velocity * 0.9f * filter.low(raw, cutoff, 0.35f) * env.at(t, n.hold);
    });
}

std::vector<float> deepBass(const Note& n) {
    Osc sine(Wave::Sine), tri(Wave::Triangle);
    Svf filter;
    const Adsr env{0.012f, 0.4f, 0.8f, 0.09f};
    return generate(env.length(n.hold), [&](float t) {
        const float hz = midiToHz(pitchAt(n, n.pitches.front(), t));
        const float raw = sine.next(hz) + 0.35f * tri.next(hz);
        // The cutoff is fixed, so velocity changes only the level here, not the tone as in
        // synthBass.
        return n.velocity * 0.9f * filter.low(raw, 420.0f) * env.at(t, n.hold);
    });
}

// Builds the chord from the first pitch alone; other pitches and the glide are ignored.
std::vector<float> guitar(const Note& n, bool muted) {
    const float root = n.pitches.front();
    const float voices[3] = {root, root + 7.0f, root + 12.0f};
    // Offsets in semitones, since they are added to MIDI notes.
    const float detune[2] = {-0.08f, 0.07f};
    std::vector<Osc> oscs;
    for (int i = 0; i < 6; ++i) {
        oscs.emplace_back(Wave::Saw, 0.13f * static_cast<float>(i));
    }
    Svf tone, lowCut;
    const Adsr env = muted ? Adsr{0.002f, 0.06f, 0.0f, 0.03f} : Adsr{0.002f, 0.5f, 0.75f, 0.07f};
    // A palm mute is held for at most 0.12 s however long the written note. This shortened hold
    // must serve both the buffer length and the envelope.
    const float hold = muted ? std::min(n.hold, 0.12f) : n.hold;
    return generate(env.length(hold) + 0.02f, [&](float t) {
        float raw = 0.0f;
        for (int v = 0; v < 3; ++v) {
            for (int d = 0; d < 2; ++d) {
                raw +=
                    oscs[static_cast<std::size_t>(v * 2 + d)].next(midiToHz(voices[v] + detune[d]));
            }
        }
        // The six saws are summed before the saturation, so they distort against each other as one
        // signal; the filters after it trim the harmonics this adds.
        const float driven = saturate(3.5f * raw);
        const float cutoff = muted ? 900.0f + 1200.0f * std::exp(-t / 0.03f) : 3200.0f;
        const float shaped = lowCut.high(tone.low(driven, cutoff, 0.2f), 90.0f);
        return n.velocity * 0.55f * shaped * env.at(t, hold);
    });
}

// Shared by Pad, BrightPad and Strings, which differ in cutoff, envelope and vibrato. The glide is
// not used.
std::vector<float> pad(const Note& n, float cutoff, const Adsr& env, bool vibrato) {
    std::vector<Osc> oscs;
    for (std::size_t i = 0; i < n.pitches.size() * 3; ++i) {
        oscs.emplace_back(Wave::Saw, 0.37f * static_cast<float>(i));
    }
    Svf filter;
    // Dividing by the number of pitches keeps a chord from growing louder with each added note.
    const float gain = 0.5f / static_cast<float>(std::max<std::size_t>(n.pitches.size(), 1));
    Osc lfo(Wave::Sine);
    return generate(env.length(n.hold), [&](float t) {
        // The vibrato waits 0.3 s, then grows to its full 0.12 semitones by 0.7 s, so short notes
        // stay steady.
        const float wobble =
            vibrato ? 0.12f * std::min(std::max(t - 0.3f, 0.0f) / 0.4f, 1.0f) * lfo.next(5.5f)
                    : 0.0f;
        float raw = 0.0f;
        for (std::size_t p = 0; p < n.pitches.size(); ++p) {
            for (std::size_t d = 0; d < 3; ++d) {
                // Gives -0.09, 0 and 0.09 for the three saws of a pitch. The unit is semitones,
                // because the value is added to a MIDI note.
                const float cents = (static_cast<float>(d) - 1.0f) * 0.09f;
                raw += oscs[p * 3 + d].next(midiToHz(n.pitches[p] + cents + wobble));
            }
        }
        return n.velocity * gain * filter.low(raw, cutoff, 0.1f) * env.at(t, n.hold);
    });
}

std::vector<float> piano(const Note& n) {
    const float release = 0.18f;
    std::vector<Osc> partials;
    for (std::size_t i = 0; i < n.pitches.size() * 6; ++i) {
        partials.emplace_back(Wave::Sine);
    }
    // Divides by the square root of the count, a gentler cut than in pad: four notes get 0.225
    // each rather than 0.1125.
    const float gain =
        0.45f / std::sqrt(static_cast<float>(std::max<std::size_t>(n.pitches.size(), 1)));
    const float length = std::min(n.hold, 2.5f) + release;
    return generate(length, [&](float t) {
        const float tail = t < n.hold ? 1.0f : std::max(0.0f, 1.0f - (t - n.hold) / release);
        float v = 0.0f;
        for (std::size_t p = 0; p < n.pitches.size(); ++p) {
            const float f0 = midiToHz(n.pitches[p]);
            // Low notes ring longer; upper partials fade first.
            const float ring = 1.6f * std::exp2((60.0f - n.pitches[p]) / 24.0f);
            for (std::size_t h = 1; h <= 6; ++h) {
                const float hf = static_cast<float>(h);
                // Stretches the upper partials slightly, as stiff strings do: the sixth lies 1.44
                // percent above six times the fundamental.
                const float hz = f0 * hf * (1.0f + 0.0004f * hf * hf);
                // Partials close to half the sample rate are left out, since above it they would
                // alias. The pitch is constant here, so a partial is skipped for the whole note or
                // not at all.
                if (hz > 0.45f * static_cast<float>(kSampleRate)) {
                    continue;
                }
                // Both level and ring time shrink with the partial number. At MIDI 60 ring is 1.6
                // s, so the fourth partial gets a quarter of the level and 0.4 s.
                v += partials[p * 6 + h - 1].next(hz) / hf * decayEnv(t, ring / hf, 0.002f);
            }
        }
        return n.velocity * gain * v * tail;
    });
}

std::vector<float> organ(const Note& n) {
    std::vector<Osc> oscs;
    for (std::size_t i = 0; i < n.pitches.size() * 3; ++i) {
        oscs.emplace_back(Wave::Sine);
    }
    Svf lowCut;
    const Adsr env{0.003f, 0.05f, 0.45f, 0.035f};
    const float gain = 0.6f / static_cast<float>(std::max<std::size_t>(n.pitches.size(), 1));
    return generate(env.length(n.hold), [&](float t) {
        float v = 0.0f;
        for (std::size_t p = 0; p < n.pitches.size(); ++p) {
            const float hz = midiToHz(n.pitches[p]);
            // Fundamental, octave and twelfth, each with its own oscillator at p * 3 onwards.
            v += oscs[p * 3].next(hz) + 0.6f * oscs[p * 3 + 1].next(2 * hz) +
                 0.4f * oscs[p * 3 + 2].next(3 * hz);
        }
        return n.velocity * gain * lowCut.high(v, 300.0f) * env.at(t, n.hold);
    });
}

std::vector<float> lead(const Note& n) {
    Osc saw(Wave::Saw), square(Wave::Square), lfo(Wave::Sine);
    Svf filter;
    const Adsr env{0.01f, 0.2f, 0.75f, 0.12f};
    return generate(env.length(n.hold), [&](float t) {
        // Vibrato fades in over 0.35 s to 0.15 semitones.
        const float vib = 0.15f * std::min(t / 0.35f, 1.0f) * lfo.next(5.8f);
        const float note = pitchAt(n, n.pitches.front(), t) + vib;
        // The square sits a tenth of a semitone below the saw, so the two beat slowly against each
        // other.
        const float raw =
            0.7f * saw.next(midiToHz(note)) + 0.3f * square.next(midiToHz(note - 0.1f));
        const float cutoff = 1500.0f + 2500.0f * std::exp(-t / 0.25f);
        return n.velocity * 0.5f * filter.low(raw, cutoff, 0.3f) * env.at(t, n.hold);
    });
}

std::vector<float> bell(const Note& n) {
    Osc carrier(Wave::Sine), modulator(Wave::Sine);
    const float length = std::max(n.hold, 0.25f) + 0.5f;
    return generate(length, [&](float t) {
        const float hz = midiToHz(pitchAt(n, n.pitches.front(), t));
        const float index = 2.5f * std::exp(-t / 0.15f);
        // The 3.5 ratio is not a whole number, which puts the sidebands off the harmonic series
        // and gives the metallic sound. The shrinking index dulls it as it rings.
        const float mod = modulator.next(hz * 3.5f) * index;
        const float v = carrier.next(hz * (1.0f + 0.5f * mod));
        // The last 20 ms ramp towards zero so that a still ringing note does not end in a step.
        return n.velocity * 0.5f * v * decayEnv(t, 0.35f, 0.002f) *
               std::min(1.0f, (length - t) / 0.02f);
    });
}

std::vector<float> pluck(const Note& n) {
    std::vector<Osc> oscs;
    for (std::size_t i = 0; i < n.pitches.size() * 2; ++i) {
        oscs.emplace_back(Wave::Saw, 0.29f * static_cast<float>(i));
    }
    Svf filter;
    const Adsr env{0.002f, 0.18f, 0.15f, 0.1f};
    const float gain = 0.55f / static_cast<float>(std::max<std::size_t>(n.pitches.size(), 1));
    return generate(env.length(n.hold), [&](float t) {
        float raw = 0.0f;
        for (std::size_t p = 0; p < n.pitches.size(); ++p) {
            raw += oscs[p * 2].next(midiToHz(n.pitches[p] - 0.06f)) +
                   oscs[p * 2 + 1].next(midiToHz(n.pitches[p] + 0.06f));
        }
        // Harder notes start brighter: 4600 Hz at full velocity, 2500 Hz at half.
        const float cutoff = 400.0f + 4200.0f * n.velocity * std::exp(-t / 0.07f);
        return n.velocity * gain * filter.low(raw, cutoff, 0.25f) * env.at(t, n.hold);
    });
}

std::vector<float> whoosh(const Note& n, Rng& rng) {
    Svf band;
    // The first two times scale with the hold, so the swell keeps its proportions at any length.
    const Adsr env{n.hold * 0.4f, n.hold, 0.8f, 0.08f};
    return generate(env.length(n.hold), [&](float t) {
        // The pitch steers the filter rather than an oscillator; a glide of 24 moves the band up
        // two octaves, to four times the frequency.
        const float hz = midiToHz(pitchAt(n, n.pitches.front(), t));
        return n.velocity * 1.4f * band.band(rng.noise(), hz, 0.6f) * env.at(t, n.hold);
    });
}

}  // namespace

std::vector<float> renderNote(Instrument instrument, const Note& note, Rng& rng) {
    Note n = note;
    // Drum parts arrive with no pitches, and front() on an empty vector is undefined. The default
    // goes into a copy because the caller's note is const.
    if (n.pitches.empty()) {
        n.pitches.push_back(60.0f);
    }
    switch (instrument) {
        case Instrument::Kick:
            return kick(n, rng, 0.11f, 0.35f);
        case Instrument::TightKick:
            return kick(n, rng, 0.045f, 0.7f);
        case Instrument::Snare:
            return snare(n, rng);
        case Instrument::Clap:
            return clap(n, rng);
        case Instrument::HatClosed:
            return hat(n, rng, 0.018f, 7000.0f);
        case Instrument::HatOpen:
            return hat(n, rng, 0.12f, 6500.0f);
        case Instrument::Crash:
            return hat(n, rng, 0.45f, 4500.0f);
        case Instrument::Bass808:
            return bass808(n);
        case Instrument::SynthBass:
            return synthBass(n);
        case Instrument::DeepBass:
            return deepBass(n);
        case Instrument::PowerChord:
            return guitar(n, false);
        case Instrument::PalmMute:
            return guitar(n, true);
        case Instrument::Pad:
            return pad(n, 1600.0f, Adsr{0.25f, 0.6f, 0.85f, 0.45f}, false);
        case Instrument::BrightPad:
            return pad(n, 4200.0f, Adsr{0.02f, 0.4f, 0.7f, 0.3f}, false);
        case Instrument::Piano:
            return piano(n);
        case Instrument::Strings:
            return pad(n, 2400.0f, Adsr{0.2f, 0.3f, 0.9f, 0.4f}, true);
        case Instrument::Organ:
            return organ(n);
        case Instrument::Lead:
            return lead(n);
        case Instrument::Bell:
            return bell(n);
        case Instrument::Pluck:
            return pluck(n);
        case Instrument::Whoosh:
            return whoosh(n, rng);
    }
    // Reached only by a value outside the enumerators; the empty buffer holds no sound.
    return {};
}

}  // namespace audiogen
