/*
 * Describes music as data: a builder fills a Song with tempo, bar count, key, scale, chord
 * progression and a list of parts, and songFor picks the builder from the path. The builders share
 * no mutable state, so songs can be built on several threads at once. Counts within a song have to
 * fit each other: the length of the progression, the length of a bars mask and barsPerPattern each
 * divide the bar count, so no phrase is cut off where the loop restarts. Designated initialisers
 * must keep the order in which the fields are declared, or the code does not compile.
 */
#include "genres.h"

#include <string>
#include <utility>

namespace audiogen {
namespace {

using I = Instrument;
using P = PitchSource;

// Rock: driving eighths on distorted power chords, backbeat snare, a lead in the second half.
Song rock(bool second, float bpm) {
    // Sixteen bars hold four passes through the four chords and four lengths of the lead's
    // four-bar phrase, so both are complete when the loop restarts.
    Song s{.bpm = bpm, .bars = 16, .key = second ? 9 : 4, .scale = Scale::Minor};
    // The vector type is spelled out on both sides because a bare braced list cannot be an operand
    // of the conditional operator. Chords count from 0, the home chord, and both variants end on
    // 6, which leads back to it.
    s.progression = second ? std::vector<int>{0, 6, 5, 6} : std::vector<int>{0, 0, 5, 6};
    // Guitar and bass start their notes on the same steps, so their patterns have to change
    // together. In the second variant both strike steps 0, 3, 6, 8, 11 and 14, a 3-3-2 grouping
    // played twice; in the first both play the even steps, the guitar holding through the gaps
    // that the bass leaves open. The lead's 64 characters over four bars give 16 steps a bar, like
    // the one-bar patterns. Its mask has one mark per bar and opens at the ninth, a multiple of
    // four, so the phrase enters at its beginning.
    s.parts = {
        {.instrument = I::Kick,
         .pattern = second ? "x.....x.x.x....." : "x.......x.x.....",
         .gain = 0.9f},
        {.instrument = I::Snare, .pattern = "....x.......x...", .gain = 0.8f, .reverb = 0.25f},
        {.instrument = I::HatClosed,
         .pattern = second ? "x.o.x.o.x.o.x.o." : "x.x.x.x.x.x.x.x.",
         .gain = 0.5f},
        {.instrument = I::Crash, .pattern = "x...............", .gain = 0.4f, .bars = "x..."},
        {.instrument = I::PowerChord,
         .pattern = second ? "x--x--x-x--x--x-" : "x-x-x-x-x-x-x-x-",
         .pitch = P::Root,
         .octave = 2,
         .gain = 0.5f,
         .reverb = 0.1f},
        {.instrument = I::SynthBass,
         .pattern = second ? "x--x--x-x--x--x-" : "x.x.x.x.x.x.x.x.",
         .pitch = P::Root,
         .octave = 1,
         .gain = 0.7f},
        {.instrument = I::Lead,
         .pattern = second ? "4---5---4-2-0---2-----4-5---7---4---2---0-2-4---2-----------...."
                           : "7-----5-4-----2-0-------2---4---5-----4-2-----0-2-----------....",
         .pitch = P::Degree,
         .octave = 4,
         .gain = 0.35f,
         .reverb = 0.3f,
         .barsPerPattern = 4,
         .bars = "........xxxxxxxx"},
    };
    return s;
}

// Pop: bright chords, syncopated plucks, a bell hook.
Song pop(bool second, float bpm) {
    // The duck amount belongs to the song, and a part has to set ducked as well to take part. Here
    // only the pad does, so the bass keeps its level when the kick strikes.
    Song s{.bpm = bpm, .bars = 16, .key = second ? 2 : 0, .scale = Scale::Major, .duck = 0.4f};
    // Both variants go round the same cycle of four chords. Starting 0, 4, 5, 3 at its third chord
    // gives 5, 3, 0, 4, so the second variant opens away from the home chord.
    s.progression = second ? std::vector<int>{5, 3, 0, 4} : std::vector<int>{0, 4, 5, 3};
    // The bell tune is written in scale degrees, so its notes stay put while the chords change
    // beneath it; the bass uses chord tones and moves with them. The tune's two-bar pattern has 32
    // characters, and its eight-mark mask leaves four bars without the hook before four bars with
    // it.
    s.parts = {
        {.instrument = I::Kick,
         .pattern = second ? "x.....x...x....." : "x.......x.......",
         .gain = 0.9f},
        {.instrument = I::Clap, .pattern = "....x.......x...", .gain = 0.6f, .reverb = 0.3f},
        {.instrument = I::HatClosed,
         .pattern = second ? "xoxoxoxoxoxoxoxo" : "..x...x...x...x.",
         .gain = 0.45f},
        {.instrument = I::BrightPad,
         .pattern = "x---------------",
         .pitch = P::Chord,
         .octave = 4,
         .gain = 0.35f,
         .reverb = 0.3f,
         .ducked = true},
        {.instrument = I::Pluck,
         .pattern = second ? "..x...x...x.x..x" : "x..x..x...x..x..",
         .pitch = P::Chord,
         .octave = 5,
         .gain = 0.35f,
         .reverb = 0.2f},
        {.instrument = I::SynthBass,
         .pattern = second ? "0.0.0..30.0.0..2" : "0..0..0.0..0..3.",
         .pitch = P::ChordTone,
         .octave = 2,
         .gain = 0.7f},
        {.instrument = I::Bell,
         .pattern =
             second ? "7-5-4-5-7---4-2-4-2-0-2-4---2---" : "4.4.5.4.2---0.2.4.4.5.7.5---4---",
         .pitch = P::Degree,
         .octave = 5,
         .gain = 0.45f,
         .reverb = 0.35f,
         .barsPerPattern = 2,
         .bars = "....xxxx"},
    };
    return s;
}

// Reggae: a one-drop (or steppers) kick, off-beat organ skank, deep round bass, triplet hats.
Song reggae(bool second, float bpm) {
    // Eight bars are enough for two passes of the four-chord progression or four passes of the
    // two-chord one, and they match the eight marks of the lead's mask exactly.
    Song s{.bpm = bpm,
           .bars = 8,
           .key = second ? 7 : 9,
           .scale = second ? Scale::Major : Scale::Minor,
           .room = 1.2f};
    s.progression = second ? std::vector<int>{0, 3, 0, 4} : std::vector<int>{0, 3};
    // The hat pattern has 12 characters where the other one-bar patterns have 16, which is what
    // makes it triplets: three steps to a beat instead of four, with hits on the first and last of
    // each three. Adding or removing a character would change the length of its steps, not just
    // one hit. The organ has the lowest legato value in these songs, 0.5, to keep the off-beat
    // chords short.
    s.parts = {
        {.instrument = I::Kick,
         .pattern = second ? "x...x...x...x..." : "........x.......",
         .gain = 0.9f},
        {.instrument = I::Snare,
         .pattern = second ? "....o.......x..." : "........x.......",
         .gain = 0.6f,
         .reverb = 0.4f},
        {.instrument = I::HatClosed, .pattern = "x.xx.xx.xx.x", .gain = 0.35f},
        {.instrument = I::Organ,
         .pattern = second ? "..x.o.x...x.o.x." : "..x...x...x...x.",
         .pitch = P::Chord,
         .octave = 4,
         .gain = 0.5f,
         .reverb = 0.35f,
         .legato = 0.5f},
        {.instrument = I::DeepBass,
         .pattern = second ? "0.0...2-3...2.1." : "0---..0.2-1-0...",
         .pitch = P::ChordTone,
         .octave = 1,
         .gain = 1.0f},
        {.instrument = I::Lead,
         .pattern =
             second ? "2---4-5-4---2-0-4---2-0-2-------" : "4---2-4-5---4-2-0---------------",
         .pitch = P::Degree,
         .octave = 4,
         .gain = 0.25f,
         .reverb = 0.4f,
         .barsPerPattern = 2,
         .bars = "....xxxx"},
    };
    return s;
}

// Classical: piano arpeggios over strings, no drums.
Song classical(bool second, float bpm) {
    // The variants differ in their number of bars and in which instrument carries the melody, so
    // they are two separate songs rather than one list with choices inside it.
    if (!second) {
        Song s{.bpm = bpm, .bars = 12, .key = 0, .scale = Scale::Major, .room = 1.4f};
        // One chord for each of the twelve bars, in three groups of four. The last group ends 4,
        // 0, so the piece closes on its home chord before it loops.
        s.progression = {0, 5, 3, 4, 0, 3, 4, 0, 5, 1, 4, 0};
        // The four-bar melody is heard three times but does not repeat note for note, because its
        // digits pick tones of the current chord. Its second bar falls on chords 5, 3 and 1 in
        // turn. The accompanying piano has a legato of 2.0, the highest here, so that its arpeggio
        // notes ring into each other.
        s.parts = {
            {.instrument = I::Piano,
             .pattern = "0212021202120212",
             .pitch = P::ChordTone,
             .octave = 3,
             .gain = 0.45f,
             .reverb = 0.4f,
             .legato = 2.0f},
            {.instrument = I::Piano,
             .pattern = "4-------3---2---3-----2-1-------2---1---0---1---2---------------",
             .pitch = P::ChordTone,
             .octave = 5,
             .gain = 0.5f,
             .reverb = 0.4f,
             .barsPerPattern = 4},
            {.instrument = I::Strings,
             .pattern = "x---------------",
             .pitch = P::Chord,
             .octave = 3,
             .gain = 0.3f,
             .reverb = 0.5f},
            {.instrument = I::Strings,
             .pattern = "x-------x-------",
             .pitch = P::Root,
             .octave = 2,
             .gain = 0.35f,
             .reverb = 0.3f},
        };
        return s;
    }
    Song s{.bpm = bpm, .bars = 8, .key = 9, .scale = Scale::HarmonicMinor, .room = 1.5f};
    // The harmonic minor scale raises the seventh degree, which makes the chord on 4 major and
    // gives it a strong pull home. The last two bars stay on that chord, so the loop resolves when
    // it returns to the opening 0.
    s.progression = {0, 3, 4, 0, 5, 3, 4, 4};
    // The strings take the tune here, and the 64-character phrase fits twice into the eight bars.
    // The piano runs up and down the chord beneath it, one octave setting lower.
    s.parts = {
        {.instrument = I::Strings,
         .pattern = "4-------3---4---5-------4-------3---2---1---2---3-------2-------",
         .pitch = P::ChordTone,
         .octave = 4,
         .gain = 0.45f,
         .reverb = 0.5f,
         .barsPerPattern = 4},
        {.instrument = I::Piano,
         .pattern = "0123432101234321",
         .pitch = P::ChordTone,
         .octave = 3,
         .gain = 0.45f,
         .reverb = 0.4f,
         .legato = 1.5f},
        {.instrument = I::Strings,
         .pattern = "x---------------",
         .pitch = P::Root,
         .octave = 2,
         .gain = 0.35f,
         .reverb = 0.3f},
    };
    return s;
}

// Disco: four-on-the-floor, octave bass, open hats on the off-beats, string chords.
Song disco(bool second, float bpm) {
    Song s{.bpm = bpm,
           .bars = 16,
           .key = second ? 2 : 9,
           .scale = second ? Scale::Dorian : Scale::Minor,
           .sevenths = true,
           .duck = 0.3f};
    // The two-chord variant depends on its scale: Dorian has a raised sixth, which makes the chord
    // on 3 major, while in the natural minor it would be minor. With sevenths on, chords have four
    // notes instead of three.
    s.progression = second ? std::vector<int>{0, 3} : std::vector<int>{0, 3, 6, 2};
    // The bass counts in semitones, so c stands for 12, the octave, and the 7 near the end of the
    // second variant is a fifth. In the first variant the closed hat rests on steps 2, 6, 10 and
    // 14, exactly where the open hat plays. Strings are listed twice: a ducked chord bed, and a
    // tune that is not ducked and enters for the last four bars of each eight.
    s.parts = {
        {.instrument = I::Kick, .pattern = "x...x...x...x...", .gain = 0.9f},
        {.instrument = I::Clap, .pattern = "....x.......x...", .gain = 0.6f, .reverb = 0.2f},
        {.instrument = I::HatOpen, .pattern = "..x...x...x...x.", .gain = 0.45f},
        {.instrument = I::HatClosed,
         .pattern = second ? "x.o.x.o.x.o.x.oo" : "xo.oxo.oxo.oxo.o",
         .gain = 0.25f},
        {.instrument = I::SynthBass,
         .pattern = second ? "0.c.0.c.0.c.7.c." : "0.c.0.c.0.c.0.c.",
         .pitch = P::Semitone,
         .octave = 2,
         .gain = 0.75f},
        {.instrument = I::Strings,
         .pattern = second ? "x-------....x---" : "x-------x-------",
         .pitch = P::Chord,
         .octave = 4,
         .gain = 0.3f,
         .reverb = 0.3f,
         .ducked = true},
        {.instrument = I::Pluck,
         .pattern = second ? ".x..x..x.x..x..x" : "..x..x....x..x..",
         .pitch = P::Chord,
         .octave = 4,
         .gain = 0.3f},
        {.instrument = I::Strings,
         .pattern =
             second ? "8-7-5-4-5---....7-5-4-2-4---...." : "4-3-2-1-0---....4-4-5-4-3-2-....",
         .pitch = P::ChordTone,
         .octave = 5,
         .gain = 0.3f,
         .reverb = 0.3f,
         .barsPerPattern = 2,
         .bars = "....xxxx"},
    };
    return s;
}

// Trap: half-time clap, long 808 bass, hi-hat rolls, a dark bell line.
Song trap(bool second, float bpm) {
    Song s{.bpm = bpm,
           .bars = 16,
           .key = second ? 6 : 0,
           .scale = second ? Scale::HarmonicMinor : Scale::Minor};
    // The second progression comes home in its last bar and starts there again, so chord 0 sounds
    // for two bars across the loop point.
    s.progression = second ? std::vector<int>{0, 5, 4, 0} : std::vector<int>{0, 0, 5, 6};
    // The 808 starts on the same steps as the kick in both variants: 0, 6 and 10 in the first, and
    // 0, 7, 9, 16, 22 and 30 over two bars in the second. Moving a hit in one means moving it in
    // the other, and each pattern's length must agree with its barsPerPattern. The hats divide the
    // bar more finely: 64 characters over two bars give eight steps a beat, and 48 give six, which
    // turns the rolls into triplets.
    s.parts = {
        {.instrument = I::Kick,
         .pattern = second ? "x......x.x......x.....x.......x." : "x.....x...x.....",
         .gain = 0.8f,
         .barsPerPattern = second ? 2 : 1},
        {.instrument = I::Clap, .pattern = "........x.......", .gain = 0.7f, .reverb = 0.25f},
        {.instrument = I::HatClosed,
         .pattern = second ? "x..x..x..x..x..x..x.xxxxx..x..x..xxxxxx..x..x..x"
                           : "x...x...x...x...x...x...x.x.xxxxx...x...x.xxx...x...x...xxxxxxxx",
         .gain = 0.35f,
         .barsPerPattern = 2},
        {.instrument = I::Bass808,
         .pattern = second ? "x------x.x------x-----x-------x-" : "x-----x---x-----",
         .pitch = P::Root,
         .octave = 2,
         .gain = 0.8f,
         .barsPerPattern = second ? 2 : 1,
         .legato = 0.95f},
        {.instrument = I::Bell,
         .pattern =
             second ? "4..3..2.0..2..1.0..4..3.2..1...." : "0..2..4.3..2..0.0..2..4.5..4....",
         .pitch = P::ChordTone,
         .octave = 5,
         .gain = 0.3f,
         .reverb = 0.4f,
         .barsPerPattern = 2},
        {.instrument = I::Pad,
         .pattern = "x---------------",
         .pitch = P::Chord,
         .octave = 4,
         .gain = 0.2f,
         .reverb = 0.3f},
    };
    return s;
}

// Electro: four-on-the-floor, saw lead, pads and bass pumping under the kick.
Song electro(bool second, float bpm) {
    // This duck amount is the largest of these songs; the pumping is part of the style here, where
    // the menu song uses only 0.2.
    Song s{.bpm = bpm, .bars = 16, .key = second ? 2 : 5, .scale = Scale::Minor, .duck = 0.75f};
    s.progression = second ? std::vector<int>{5, 6, 0, 0} : std::vector<int>{0, 5, 2, 6};
    // In the first variant the bass plays steps 2, 6, 10 and 14 and the kick 0, 4, 8 and 12, so
    // they never strike together. The masks of the pluck and the lead are opposites: both sit at
    // octave 5, and one hands over to the other every four bars. The lead is the one pitched part
    // that is not ducked, so the tune stays steady over the pumping.
    s.parts = {
        {.instrument = I::Kick,
         .pattern = second ? "x...x...x...x..x" : "x...x...x...x...",
         .gain = 0.9f},
        {.instrument = I::Clap, .pattern = "....x.......x...", .gain = 0.6f, .reverb = 0.2f},
        {.instrument = I::HatOpen, .pattern = "..x...x...x...x.", .gain = 0.35f},
        {.instrument = I::HatClosed, .pattern = "oooooooooooooooo", .gain = 0.25f},
        {.instrument = I::Pad,
         .pattern = "x---------------",
         .pitch = P::Chord,
         .octave = 4,
         .gain = 0.5f,
         .reverb = 0.3f,
         .ducked = true},
        {.instrument = I::SynthBass,
         .pattern = second ? "..0.0.0...0.0.3." : "..x...x...x...x.",
         .pitch = P::ChordTone,
         .octave = 2,
         .gain = 0.7f,
         .ducked = true},
        {.instrument = I::Pluck,
         .pattern = second ? "0.12.30.12.3.4.3" : "0123012301230123",
         .pitch = P::ChordTone,
         .octave = 5,
         .gain = 0.25f,
         .reverb = 0.3f,
         .ducked = true,
         .bars = "xxxx...."},
        {.instrument = I::Lead,
         .pattern =
             second ? "5-4-3---2-3-4---5-4-3-2-0-------" : "3-3-4-3-2---0-2-3-3-4-6-4---3---",
         .pitch = P::ChordTone,
         .octave = 5,
         .gain = 0.4f,
         .reverb = 0.3f,
         .barsPerPattern = 2,
         .bars = "....xxxx"},
    };
    return s;
}

// Metal: double kick, palm-muted riff with open power-chord accents, fast ride.
Song metal(bool second, float bpm) {
    Song s{.bpm = bpm,
           .bars = 20,
           .key = second ? 2 : 4,
           .scale = second ? Scale::Minor : Scale::Phrygian};
    // In the Phrygian scale the second degree is one semitone above the first, so the move from
    // chord 0 to chord 1 is the smallest step possible.
    s.progression = second ? std::vector<int>{0, 5, 6, 0} : std::vector<int>{0, 0, 1, 0};
    // Guitar and bass share this two-bar riff one octave apart, so an edit reaches both. The view
    // refers to a string literal, which outlives the function, so the parts may keep it. Digits
    // are semitones: counted from the keynote, the 1, 3 and 5 of the first variant all belong to
    // Phrygian.
    const std::string_view riff =
        second ? "0.000.000.000.3.0.000.000.005.3." : "0.0.0.0.00.0.1.30.0.0.0.00.0.5.3";
    // In the second variant the kick lands with each note of the riff and adds one more hit on
    // step 15, so riff and kick have to be edited together. The lead's mask has 20 marks, one per
    // bar, and opens after ten; ten is a multiple of its two-bar pattern, so the tune starts from
    // its first note.
    s.parts = {
        {.instrument = I::TightKick,
         .pattern = second ? "x.xox.xox.xox.xo" : "xoooxoooxoooxooo",
         .gain = 0.6f},
        {.instrument = I::Snare, .pattern = "....x.......x...", .gain = 0.85f, .reverb = 0.2f},
        {.instrument = I::HatClosed, .pattern = "x.x.x.x.x.x.x.x.", .gain = 0.35f},
        {.instrument = I::Crash, .pattern = "x...............", .gain = 0.4f, .bars = "x..."},
        {.instrument = I::PalmMute,
         .pattern = riff,
         .pitch = P::Semitone,
         .octave = 2,
         .gain = 0.55f,
         .barsPerPattern = 2},
        {.instrument = I::PowerChord,
         .pattern = "x-----..........",
         .pitch = P::Root,
         .octave = 2,
         .gain = 0.45f,
         .reverb = 0.1f},
        {.instrument = I::SynthBass,
         .pattern = riff,
         .pitch = P::Semitone,
         .octave = 1,
         .gain = 0.5f,
         .barsPerPattern = 2},
        {.instrument = I::Lead,
         .pattern =
             second ? "4-3-2-3-4---3-2-1-2-3-2-1-0-----" : "0-1-2-3-4-----3-2-3-2-1-0-------",
         .pitch = P::ChordTone,
         .octave = 4,
         .gain = 0.3f,
         .reverb = 0.3f,
         .barsPerPattern = 2,
         .bars = "..........xxxxxxxxxx"},
    };
    return s;
}

// The menu song: light and friendly, plucks and a bell tune over a soft beat.
Song menuSong(float bpm) {
    Song s{.bpm = bpm, .bars = 12, .key = 7, .scale = Scale::Major, .duck = 0.2f};
    // The progression ends on 3 rather than 0, so the loop leads on instead of stopping. It fits
    // three times into twelve bars.
    s.progression = {0, 3, 4, 3};
    // No part has a bars mask, so the arrangement stays the same throughout. Variety comes from
    // the bell, whose two-bar tune picks chord tones: it falls first on chords 0 and 3, then on 4
    // and 3.
    s.parts = {
        {.instrument = I::Kick, .pattern = "x.......x.......", .gain = 0.6f},
        {.instrument = I::Clap, .pattern = "....x.......x...", .gain = 0.45f, .reverb = 0.3f},
        {.instrument = I::HatClosed, .pattern = "o.x.o.x.o.x.o.x.", .gain = 0.3f},
        {.instrument = I::Pluck,
         .pattern = "x..x..x...x.x...",
         .pitch = P::Chord,
         .octave = 4,
         .gain = 0.35f,
         .reverb = 0.2f},
        {.instrument = I::Bell,
         .pattern = "0.1.2.4.3...2...1.2.3.4.2-------",
         .pitch = P::ChordTone,
         .octave = 5,
         .gain = 0.4f,
         .reverb = 0.35f,
         .barsPerPattern = 2},
        {.instrument = I::SynthBass,
         .pattern = "x.....x.x.....x.",
         .pitch = P::Root,
         .octave = 2,
         .gain = 0.6f},
        {.instrument = I::Pad,
         .pattern = "x---------------",
         .pitch = P::Chord,
         .octave = 4,
         .gain = 0.2f,
         .reverb = 0.3f,
         .ducked = true},
    };
    return s;
}

// Under dialogs: calm pad, slow piano arpeggio, a few bell notes; no drums.
Song dialogSong(float bpm) {
    Song s{.bpm = bpm, .bars = 12, .key = 5, .scale = Scale::Major, .room = 1.4f};
    s.progression = {0, 5, 3, 4};
    // The bell plays just two notes in its 32 steps, at 0 and 12, and then rings on, which leaves
    // room for speech or reading. With no kick to duck under, the pad is left at a constant level.
    s.parts = {
        {.instrument = I::Pad,
         .pattern = "x---------------",
         .pitch = P::Chord,
         .octave = 4,
         .gain = 0.35f,
         .reverb = 0.4f},
        {.instrument = I::Piano,
         .pattern = "0.2.3.2.1.2.3.2.",
         .pitch = P::ChordTone,
         .octave = 4,
         .gain = 0.4f,
         .reverb = 0.4f,
         .legato = 1.6f},
        {.instrument = I::Bell,
         .pattern = "4-----------3-------------------",
         .pitch = P::ChordTone,
         .octave = 5,
         .gain = 0.2f,
         .reverb = 0.5f,
         .barsPerPattern = 2},
        {.instrument = I::DeepBass,
         .pattern = "x-------x-------",
         .pitch = P::Root,
         .octave = 2,
         .gain = 0.5f},
    };
    return s;
}

}  // namespace

std::optional<Song> songFor(std::string_view path, float bpm) {
    using Genre = Song (*)(bool, float);
    // The table holds only builders that take a variant flag. The two single songs have a
    // different signature, so they are matched by name before the table is searched.
    const std::pair<std::string_view, Genre> genres[] = {
        {"Rock", rock},   {"Pop", pop},   {"Reggae", reggae},   {"Classical", classical},
        {"Disco", disco}, {"Trap", trap}, {"Electro", electro}, {"Metal", metal},
    };
    constexpr std::string_view folder = "musics/";
    if (!path.starts_with(folder)) {
        return std::nullopt;
    }
    const std::string_view name = path.substr(folder.size());
    if (name == "game_song") {
        return menuSong(bpm);
    }
    if (name == "meno_background") {
        return dialogSong(bpm);
    }
    for (const auto& [genre, build] : genres) {
        // The whole name has to match, including case, so Rock3 and Rock10 both find nothing. The
        // genre is copied into a string because a string_view cannot be joined with +.
        if (name == std::string(genre) + "1" || name == std::string(genre) + "2") {
            // A match has ended in 1 or 2, so the name is not empty here and its last character
            // decides the variant: musics/Rock2 calls rock with true.
            return build(name.back() == '2', bpm);
        }
    }
    return std::nullopt;
}

}  // namespace audiogen
