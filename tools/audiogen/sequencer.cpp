/*
 * Turns step patterns and timed hits into sample buffers, and sets the level of finished ones. For
 * a song, each pattern character becomes a Note through the bar's chord, is rendered, and is mixed
 * into a dry or a ducked buffer and, if wanted, a reverb send; ducking, the room and the seam
 * swell follow once all parts are in. Songs wrap round their end, while hits are cut off and
 * faded. One rng is drawn from note by note, so changing the order of parts or notes changes the
 * render.
 */
#include "sequencer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "seam.h"

namespace audiogen {
namespace {

std::array<int, 7> intervals(Scale scale) {
    switch (scale) {
        case Scale::Major:
            return {0, 2, 4, 5, 7, 9, 11};
        case Scale::Minor:
            return {0, 2, 3, 5, 7, 8, 10};
        case Scale::HarmonicMinor:
            return {0, 2, 3, 5, 7, 8, 11};
        case Scale::Phrygian:
            return {0, 1, 3, 5, 7, 8, 10};
        case Scale::Dorian:
            return {0, 2, 3, 5, 7, 9, 10};
    }
    // Reached only by a value that is none of the enumerators above, which then plays as Major.
    return {0, 2, 4, 5, 7, 9, 11};
}

// Semitones above the key's root of scale degree `degree` (0-based, any octave up).
int degreeSemitones(Scale scale, int degree) {
    // Degree 9 in Major is 12 * 1 + 4 = 16 semitones. The degree must not be negative, as its
    // remainder would index outside the array.
    return 12 * (degree / 7) + intervals(scale)[static_cast<std::size_t>(degree % 7)];
}

// The chord of bar `bar`, as semitones above the key's root, lowest first.
std::vector<int> chordOf(const Song& song, int bar) {
    // The progression repeats when the song has more bars than it has entries; an empty one stays
    // on the key's root chord.
    const int degree =
        song.progression.empty()
            ? 0
            : song.progression[static_cast<std::size_t>(bar) % song.progression.size()];
    std::vector<int> tones;
    for (int i = 0; i < (song.sevenths ? 4 : 3); ++i) {
        // Stacks every other scale degree: degree 4 in Major takes degrees 4, 6 and 8, giving 7,
        // 11 and 14 semitones.
        tones.push_back(degreeSemitones(song.scale, degree + 2 * i));
    }
    return tones;
}

int stepValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'e') {
        return 10 + (c - 'a');
    }
    return 0;  // 'x' and 'o'
}

// The MIDI notes a hit `c` of `part` plays in bar `bar`.
std::vector<float> pitchesOf(const Song& song, const Part& part, int bar, char c) {
    // Key 0 in octave 4 gives 12 * 5 = 60, middle C.
    const float base = static_cast<float>(12 * (part.octave + 1) + song.key);
    const std::vector<int> chord = chordOf(song, bar);
    const int n = stepValue(c);
    const auto at = [&](int semitones) {
        return std::vector<float>{base + static_cast<float>(semitones)};
    };
    switch (part.pitch) {
        case PitchSource::None:
            return {};
        case PitchSource::Root:
            return at(chord.front());
        case PitchSource::Chord: {
            std::vector<float> all;
            for (const int t : chord) {
                all.push_back(base + static_cast<float>(t));
            }
            return all;
        }
        case PitchSource::ChordTone: {
            const int size = static_cast<int>(chord.size());
            // Steps past the top of the chord go on an octave higher: with three tones, 4 picks
            // the second tone plus 12 semitones.
            return at(chord[static_cast<std::size_t>(n % size)] + 12 * (n / size));
        }
        case PitchSource::Degree:
            // Counted from the key's root, so unlike the other pitched sources it does not move
            // with the progression.
            return at(degreeSemitones(song.scale, n));
        case PitchSource::Semitone:
            return at(chord.front() + n);
    }
    return {};
}

bool isKick(Instrument i) {
    return i == Instrument::Kick || i == Instrument::TightKick;
}

// Gain over the loop for ducked parts: dips by `depth` at each kick and recovers.
std::vector<float> duckEnvelope(const std::vector<std::size_t>& kicks, std::size_t length,
                                float depth) {
    std::vector<float> gain(length, 1.0f);
    // The dip deepens over about 88 samples instead of at once, which would click.
    const auto fall = static_cast<std::size_t>(0.004f * kSampleRate);
    // After 0.35 s the exponential is down to about 4% of the depth, so the dip can end there
    // unheard.
    const auto span = static_cast<std::size_t>(0.35f * kSampleRate);
    for (const std::size_t k : kicks) {
        for (std::size_t i = 0; i < span; ++i) {
            const float t = static_cast<float>(i) * kDt;
            const float dip = depth * std::exp(-t / 0.11f) *
                              std::min(1.0f, static_cast<float>(i) / static_cast<float>(fall));
            // Wraps, so a kick near the end also ducks the start of the next lap.
            float& g = gain[(k + i) % length];
            // Where dips overlap the deeper one wins; they do not add up.
            g = std::min(g, 1.0f - dip);
        }
    }
    return gain;
}

// Leaves values up to half the ceiling alone and bends larger ones towards it. The curve leaves
// the knee with slope 1, so there is no corner: with a ceiling of 0.8, an input of 0.8 comes out
// near 0.70. The ceiling must be above zero.
float soften(float v, float ceiling) {
    const float knee = 0.5f * ceiling;
    const float a = std::abs(v);
    if (a <= knee) {
        return v;
    }
    const float over = knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
    return v < 0 ? -over : over;
}

double rmsOf(const std::vector<float>& s) {
    double sum = 0;
    for (const float v : s) {
        sum += static_cast<double>(v) * v;
    }
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

}  // namespace

std::size_t loopSamples(const Song& song) {
    // Eight bars of four beats at 120 bpm last 16 s, or 352800 samples.
    const double seconds = song.bars * song.beatsPerBar * 60.0 / song.bpm;
    return static_cast<std::size_t>(std::lround(seconds * kSampleRate));
}

std::vector<float> renderSong(const Song& song, Rng& rng) {
    const std::size_t length = loopSamples(song);
    std::vector<float> dry(length, 0.0f), ducked(length, 0.0f), send(length, 0.0f);
    std::vector<std::size_t> kicks;
    const double barSeconds = song.beatsPerBar * 60.0 / song.bpm;
    for (const Part& part : song.parts) {
        // The test for less than 1 must come first, since the remainder would otherwise divide by
        // zero.
        if (part.barsPerPattern < 1 ||
            part.pattern.size() % static_cast<std::size_t>(part.barsPerPattern) != 0) {
            throw std::invalid_argument("a pattern of " + std::to_string(part.pattern.size()) +
                                        " steps does not split into whole bars");
        }
        // The pattern's length sets its resolution: 32 characters over two bars make 16 steps a
        // bar.
        const auto perBar = part.pattern.size() / static_cast<std::size_t>(part.barsPerPattern);
        const double stepSeconds = barSeconds / static_cast<double>(perBar);
        for (int bar = 0; bar < song.bars; ++bar) {
            if (!part.bars.empty() &&
                part.bars[static_cast<std::size_t>(bar) % part.bars.size()] == '.') {
                continue;
            }
            // Taken from the song's bar number, so muted bars still move the pattern on.
            const std::size_t first = static_cast<std::size_t>(bar % part.barsPerPattern) * perBar;
            for (std::size_t step = 0; step < perBar; ++step) {
                const char c = part.pattern[first + step];
                if (c == '.' || c == '-') {
                    continue;
                }
                // Each '-' after a hit lengthens it by a step, across bar lines too, but not past
                // the pattern's end into its next round.
                std::size_t held = 1;
                while (first + step + held < part.pattern.size() &&
                       part.pattern[first + step + held] == '-') {
                    ++held;
                }
                Note note;
                note.pitches = pitchesOf(song, part, bar, c);
                note.hold =
                    static_cast<float>(stepSeconds * static_cast<double>(held)) * part.legato;
                note.velocity = (c == 'o' ? 0.55f : 1.0f) * (0.95f + 0.05f * rng.noise());
                // Delays the odd steps by a share of a step: a swing of 0.5 puts them half a step
                // late.
                const double late = (step % 2 == 1) ? song.swing * stepSeconds : 0.0;
                const double at = bar * barSeconds + static_cast<double>(step) * stepSeconds + late;
                const auto start = static_cast<std::size_t>(std::lround(at * kSampleRate));
                const std::vector<float> sound = renderNote(part.instrument, note, rng);
                mixWrapped(part.ducked ? ducked : dry, start, sound, part.gain);
                if (part.reverb > 0) {
                    // The send is taken before ducking, so kicks do not dip the reverb.
                    mixWrapped(send, start, sound, part.gain * part.reverb);
                }
                if (isKick(part.instrument)) {
                    kicks.push_back(start);
                }
            }
        }
    }
    // Must wait until all parts are placed, because a kick in a later part also ducks earlier
    // ones.
    const std::vector<float> duck = duckEnvelope(kicks, length, song.duck);
    for (std::size_t i = 0; i < length; ++i) {
        dry[i] += ducked[i] * duck[i];
    }
    // Round the loop twice so the room already rings at the start of the lap that is kept.
    Reverb room(song.room, 0.35f, 0.82f);
    for (int lap = 0; lap < 2; ++lap) {
        for (std::size_t i = 0; i < length; ++i) {
            const float wet = room.process(send[i]);
            if (lap == 1) {
                dry[i] += 0.6f * wet;
            }
        }
    }
    // Comes last so that the levels at the seam are measured with ducking and reverb included.
    flowIntoHead(dry, static_cast<float>(60.0 / song.bpm), rng);
    return dry;
}

std::vector<float> renderHits(const std::vector<Hit>& hits, float seconds, float reverb, Rng& rng) {
    const auto length = static_cast<std::size_t>(seconds * kSampleRate);
    std::vector<float> dry(length, 0.0f), send(length, 0.0f);
    for (const Hit& hit : hits) {
        const auto start = static_cast<std::size_t>(hit.at * kSampleRate);
        const std::vector<float> sound = renderNote(hit.instrument, hit.note, rng);
        // Sound past the clip's length is dropped, not wrapped as in a song.
        for (std::size_t i = 0; i < sound.size() && start + i < length; ++i) {
            dry[start + i] += sound[i];
            send[start + i] += sound[i] * reverb;
        }
    }
    if (reverb > 0) {
        Reverb room(0.6f, 0.3f, 0.75f);
        for (std::size_t i = 0; i < length; ++i) {
            dry[i] += 0.6f * room.process(send[i]);
        }
    }
    // Fades the last 30 ms to exactly zero, since a note or reverb tail cut off at the end would
    // click.
    const auto fade = std::min(length, static_cast<std::size_t>(0.03f * kSampleRate));
    for (std::size_t i = 0; i < fade; ++i) {
        dry[length - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return dry;
}

void masterLoop(std::vector<float>& loop, float rms, float ceiling) {
    const double start = rmsOf(loop);
    // A silent or empty loop has no level to scale from and is left unchanged.
    if (start <= 0) {
        return;
    }
    // The soft ceiling takes a little off the loudness, so the gain is found in a few rounds.
    double gain = rms / start;
    std::vector<float> out(loop.size());
    for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < loop.size(); ++i) {
            out[i] = soften(static_cast<float>(gain) * loop[i], ceiling);
        }
        // If the target is 0.2 and the softened loop measures 0.16, the gain grows by 1.25 for the
        // next round.
        gain *= rms / rmsOf(out);
    }
    loop = std::move(out);
}

void normalisePeak(std::vector<float>& clip, float peak) {
    float top = 0.0f;
    for (const float v : clip) {
        top = std::max(top, std::abs(v));
    }
    // Silence is left alone, as there is no peak to divide by.
    if (top > 0) {
        for (float& v : clip) {
            v *= peak / top;
        }
    }
}

}  // namespace audiogen
