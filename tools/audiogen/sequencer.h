#pragma once
// Songs as data: a key, a chord progression and parts that play step patterns on instruments.
// `renderSong` turns one into a seamless loop.
//
// A part's pattern is a string of steps covering `barsPerPattern` bars (its length divided by
// the bars gives the grid: 16 is sixteenth notes, 32 thirty-seconds, 12 eighth triplets):
//   '.'  rest                     '-'  hold the note before one more step
//   'x'  hit, full velocity       'o'  ghost hit, soft
//   '0'-'9', 'a'-'e'  a pitched hit whose value (0..14) means, by the part's pitch source:
//        ChordTone: the n-th note of the bar's chord counted upwards (0 root, 1 third, 2
//                   fifth, 3 the root an octave up, ...); 'x' and 'o' play the root
//        Degree:    the n-th degree of the key's scale from the key's root
//        Semitone:  n semitones above the bar's chord root
//        Chord:     every hit plays the bar's whole chord
//        Root:      every hit plays the bar's chord root
// The loop's notes that ring past its end are added under its start, and the reverb runs
// round the loop twice, so the last sample leads into the first; an end quieter than the start
// gets a swell into the downbeat (seam.h).

#include <string_view>
#include <vector>

#include "instruments.h"

namespace audiogen {

enum class PitchSource { None, Root, Chord, ChordTone, Degree, Semitone };

struct Part {
    Instrument instrument = Instrument::Kick;
    std::string_view pattern = {};
    PitchSource pitch = PitchSource::None;
    int octave = 4;  // the key's root is moved into this octave (MIDI 12 × (octave + 1))
    float gain = 1.0f;
    float reverb = 0.0f;  // send to the room
    bool ducked = false;  // pumps under the kick (side-chain)
    int barsPerPattern = 1;
    std::string_view bars = {};  // which bars play, one char a bar, cycled: '.' silent; empty: all
    float legato = 0.9f;         // fraction of the written length a note is held
};

enum class Scale { Major, Minor, HarmonicMinor, Phrygian, Dorian };

struct Song {
    float bpm = 120.0f;
    int bars = 16;
    int beatsPerBar = 4;
    int key = 0;  // pitch class of the root, 0 = C
    Scale scale = Scale::Major;
    std::vector<int> progression = {};  // scale degree (0-based) of each bar's chord, cycled
    bool sevenths = false;              // chords get their seventh
    float swing = 0.0f;                 // delay of every second grid step, in steps
    float duck = 0.0f;                  // side-chain depth 0..1 on ducked parts, keyed by kicks
    float room = 1.0f;                  // reverb size
    std::vector<Part> parts = {};
};

// The loop's length in samples: a whole number of bars.
std::size_t loopSamples(const Song& song);

// The song as one loop of loopSamples(song) samples, unnormalised.
std::vector<float> renderSong(const Song& song, Rng& rng);

// A one-shot sound: notes at times, rendered into `seconds` with a short fade at the end.
struct Hit {
    float at;  // seconds from the start
    Instrument instrument;
    Note note;
};
std::vector<float> renderHits(const std::vector<Hit>& hits, float seconds, float reverb, Rng& rng);

// Scales a loop so its RMS reaches `rms`, rounding peaks softly under `ceiling`.
void masterLoop(std::vector<float>& loop, float rms, float ceiling);
// Scales a one-shot so its peak is `peak`.
void normalisePeak(std::vector<float>& clip, float peak);

}  // namespace audiogen
