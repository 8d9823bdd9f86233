#pragma once
// The instruments: each renders one note (or chord) into a fresh buffer that starts at the
// note's onset and runs until the sound has died away. Drums ignore the pitch.

#include <vector>

#include "dsp.h"

namespace audiogen {

enum class Instrument {
    Kick,        // pitch-swept sine with a click: the dance and rock kick
    TightKick,   // a shorter, clickier kick for double-kick runs
    Snare,       // tone plus band-passed noise
    Clap,        // three quick noise bursts and a short tail
    HatClosed,   // high-passed noise, a few tens of milliseconds
    HatOpen,     // the same, ringing for a beat
    Crash,       // long bright noise wash
    Bass808,     // long sine with a pitch punch, saturated so it carries on small speakers
    SynthBass,   // saw and square through a closing low-pass
    DeepBass,    // round sine-and-triangle bass, low-passed
    PowerChord,  // root, fifth and octave of detuned saws through heavy distortion
    PalmMute,    // the same chord choked: a short dark chug
    Pad,         // detuned saws, slow attack, soft low-pass
    BrightPad,   // the pad with the filter open
    Piano,       // decaying harmonics with a hammer attack
    Strings,     // detuned saws with a bowed attack and a late vibrato
    Organ,       // drawbar-style harmonics, short and high-passed: the off-beat chop
    Lead,        // saw and square with vibrato and a filter sweep
    Bell,        // two-operator FM with a bright, decaying index
    Pluck,       // saw through a fast-closing filter
    Whoosh,      // noise through a sweeping band-pass; pitch sets the start, glide the sweep
};

struct Note {
    std::vector<float> pitches;  // MIDI notes sounding together
    float hold = 0.25f;          // seconds the note is held
    float velocity = 1.0f;       // 0..1
    float glide = 0.0f;          // semitones the pitch moves over the held time
};

// The note's sound, starting at its onset.
std::vector<float> renderNote(Instrument instrument, const Note& note, Rng& rng);

}  // namespace audiogen
