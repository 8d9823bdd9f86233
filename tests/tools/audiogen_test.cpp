// The audio generator: every clip the game names is a WAV file of the right kind and length,
// the same bytes on every run; music loops join without a click, sit at one loudness and keep
// their tempo; effects are short, distinct and shaped like what they mark.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue.h"
#include "generate_audio.h"
#include "seam.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using audiogen::ClipEntry;
using audiogen::ClipKind;

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, which
// readWav then turns down as too short.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// WAV numbers are little-endian, so byte i is shifted up by 8 * i bits: 44 AC 00 00 in hex gives
// 0xAC44 = 44100. The cast to unsigned char keeps bytes above 127 from being sign-extended over
// the others. The caller must make sure four bytes are there.
std::uint32_t u32At(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    }
    return v;
}

std::uint16_t u16At(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

// A decoded WAV file: its format fields and its samples as integers.
struct Wav {
    // Stays false unless the whole header was accepted; the other fields may be partly filled by
    // then.
    bool ok = false;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int> samples;

    // Counts one sample per moment, so it is right for mono clips only. A rate of 0, as in a file
    // that was turned down, gives 0.
    double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0; }
};

// Accepts only the plain layout: a 44-byte header with the data chunk directly after the format
// chunk. A file with extra chunks is turned down, even if a player would take it.
Wav readWav(const fs::path& file) {
    const std::string b = bytesOf(file);
    Wav w;
    // The size test comes first, so the header reads after it stay inside the string. Format 1 at
    // offset 20 is uncompressed PCM.
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0 ||
        b.compare(36, 4, "data") != 0 || u16At(b, 20) != 1) {
        return w;
    }
    w.channels = u16At(b, 22);
    w.rate = static_cast<int>(u32At(b, 24));
    w.bits = u16At(b, 34);
    const std::size_t bytes = u32At(b, 40);
    // Both sizes in the header must agree with the file: 1000 bytes of samples make a file of 1044
    // bytes and a RIFF size of 1036. A truncated file or trailing bytes fail here.
    if (bytes + 44 != b.size() || u32At(b, 4) + 8 != b.size()) {
        return w;
    }
    // Two bytes are taken per sample whatever the header says; the format test checks separately
    // that the depth is 16.
    w.samples.resize(bytes / 2);
    for (std::size_t i = 0; i < w.samples.size(); ++i) {
        // The cast to a signed type brings back negative samples: 0xFFFF becomes -1.
        w.samples[i] = static_cast<std::int16_t>(u16At(b, 44 + 2 * i));
    }
    w.ok = true;
    return w;
}

// Root mean square of samples from up to but not including to, scaled so that 1.0 is full scale.
// An empty range gives 0. The caller keeps to within the clip's size.
double rmsOf(const std::vector<int>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) / 32767.0 : 0;
}

// Converts an amplitude ratio: 1 gives 0 dB and 0.5 about -6 dB. A ratio of 0 gives minus
// infinity, so callers that may meet silence add a small floor first.
double db(double ratio) {
    return 20.0 * std::log10(ratio);
}

// Zero crossings per second over a stretch: a rough pitch and brightness measure.
double crossingRate(const std::vector<int>& s, std::size_t from, std::size_t to, int rate) {
    // Counts changes of sign, with zero taken as positive. A pure tone crosses twice a cycle, so
    // 440 Hz reads as about 880; noise and overtones push the figure up.
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((s[i - 1] < 0) != (s[i] < 0)) {
            ++crossings;
        }
    }
    return to > from ? crossings * static_cast<double>(rate) / static_cast<double>(to - from) : 0;
}

// The beat period of a loop, in quarter notes a minute, from the circular autocorrelation of
// its onset strength (rises in level over 10 ms frames). Searched from 50 to 220.
double measuredTempo(const Wav& w) {
    // A hundredth of a second of samples, so there are 100 frames a second. Samples left over
    // after the last full frame are ignored.
    const std::size_t hop = static_cast<std::size_t>(w.rate) / 100;
    const std::size_t frames = w.samples.size() / hop;
    std::vector<double> energy(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        energy[f] = rmsOf(w.samples, f * hop, (f + 1) * hop);
    }
    std::vector<double> onset(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        // Only rises count, because a beat is where sound begins, not where it fades. The first
        // frame is compared with the last one, as the clip plays in a loop.
        onset[f] = std::max(0.0, energy[f] - energy[(f + frames - 1) % frames]);
    }
    // With the mean removed, a steady level adds nothing; otherwise it would add the same amount
    // at every lag and blur the peaks.
    const double mean = std::accumulate(onset.begin(), onset.end(), 0.0) / frames;
    for (double& o : onset) {
        o -= mean;
    }
    double bestScore = -1e300;
    double bestBpm = 0;
    // 341 candidates in half-beat steps. The step is exact in binary, so the count does not drift.
    for (double bpm = 50; bpm <= 220; bpm += 0.5) {
        // The lag in frames for one beat, interpolated, and its multiples up to a bar.
        double score = 0;
        for (int beats = 1; beats <= 4; ++beats) {
            // At 100 frames a second a minute has 6000, so 120 beats a minute puts 50 frames
            // between beats. At 128 it is 46.875, split into 46 whole frames and a part of 0.875.
            const double lag = beats * 6000.0 / bpm;
            const auto whole = static_cast<std::size_t>(lag);
            const double part = lag - static_cast<double>(whole);
            for (std::size_t f = 0; f < frames; ++f) {
                // Blends the two frames on either side of the lag, so tempi that do not fall on
                // whole frames are not at a disadvantage. The indices wrap round the loop, so
                // every lag is summed over the same number of frames.
                const double later = (1 - part) * onset[(f + whole) % frames] +
                                     part * onset[(f + whole + 1) % frames];
                score += onset[f] * later;
            }
        }
        // Strictly greater, so of two equal scores the slower tempo stands.
        if (score > bestScore) {
            bestScore = score;
            bestBpm = bpm;
        }
    }
    return bestBpm;
}

// Correlation of two equally long stretches of samples, -1..1.
double correlation(const std::vector<int>& a, const std::vector<int>& b, std::size_t n) {
    // Compares the first n samples, and n must not exceed either clip. Dividing by both energies
    // takes loudness out: a copy at half volume still gives 1, an inverted one -1.
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    // A silent stretch counts as fully alike, so silence fails the tests that want clips to differ
    // instead of slipping through.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 1.0;
}

bool isMusic(const ClipEntry& e) {
    return e.kind != ClipKind::Effect;
}

// Reads the set the build generated into its assets folder (beside src/melorix), the files the
// game plays.
class AudiogenTest : public ::testing::Test {
  protected:
    // Decodes the whole catalogue once for the suite. A bad file does not stop the set-up; it is
    // stored with ok false and reported by the format test.
    static void SetUpTestSuite() {
        for (const ClipEntry& e : audiogen::clipCatalogue()) {
            (*wavs_)[std::string(e.path)] = readWav(fileOf(e.path));
        }
    }
    static void TearDownTestSuite() { wavs_->clear(); }
    // Goes up from the binary to its folder and then to that folder's parent: build/src/melorix
    // leads to build/assets.
    static fs::path assets() {
        return fs::path(MELORIX_BINARY).parent_path().parent_path() / "assets";
    }
    static fs::path fileOf(std::string_view path) {
        return assets() / (std::string(path) + ".wav");
    }
    // A path outside the catalogue gives a fresh, empty clip instead of an error, so a mistyped
    // name shows up as failed measurements.
    static const Wav& wav(std::string_view path) { return (*wavs_)[std::string(path)]; }

    static std::map<std::string, Wav>* wavs_;
};

// Tear-down empties this map rather than deleting it, so the suite can be set up again in the same
// process.
std::map<std::string, Wav>* AudiogenTest::wavs_ = new std::map<std::string, Wav>();

TEST_F(AudiogenTest, EveryClipIsAMonoSixteenBitWavOfItsLength) {
    for (const ClipEntry& e : audiogen::clipCatalogue()) {
        const Wav& w = wav(e.path);
        // Stops at a file that did not decode, as its other fields would mean nothing.
        ASSERT_TRUE(w.ok) << e.path;
        EXPECT_EQ(w.channels, 1) << e.path;
        EXPECT_EQ(w.rate, audiogen::kSampleRate) << e.path;
        EXPECT_EQ(w.bits, 16) << e.path;
        // Music has to run long enough not to tire as a loop, while an effect must be over
        // quickly.
        if (isMusic(e)) {
            EXPECT_GE(w.seconds(), 24.0) << e.path;
            EXPECT_LE(w.seconds(), 40.0) << e.path;
        } else {
            EXPECT_GT(w.seconds(), 0.05) << e.path;
            EXPECT_LT(w.seconds(), 2.0) << e.path;
        }
    }
}

// The whole set stays small enough to ship.
TEST_F(AudiogenTest, TheSetStaysUnderFortyMebibytes) {
    std::uintmax_t total = 0;
    for (const ClipEntry& e : audiogen::clipCatalogue()) {
        total += fs::file_size(fileOf(e.path));
    }
    // 40 << 20 is 41,943,040 bytes; the sizes on disk are added up, headers included.
    EXPECT_LT(total, 40u << 20);
}

// Paths the game's sound table names, with the effects' play names in their file names.
TEST_F(AudiogenTest, CatalogueHoldsThePathsTheGameNames) {
    const char* const tracks[] = {"Rock",  "Pop",  "Reggae",  "Classical",
                                  "Disco", "Trap", "Electro", "Metal"};
    // Starts with the two pieces that belong to no genre; the loop below adds a first and a second
    // track for each genre, such as musics/Rock1 and musics/Rock2.
    std::vector<std::string> mustHave = {"musics/game_song", "musics/meno_background"};
    for (const char* genre : tracks) {
        mustHave.push_back(std::string("musics/") + genre + "1");
        mustHave.push_back(std::string("musics/") + genre + "2");
    }
    for (const char* name :
         {"btns sound", "ball to ring true", "ball to ring false", "scaling", "crown down",
          "crown rotate", "new record", "score_gain", "win vfx", "note_hit_sound",
          "note_released_sound", "show_daily", "hide_daily", "level_selected", "level_unlocked",
          "no_money", "shopping", "Leaderboard"}) {
        std::string file(name);
        // Play names become file names: "ball to ring true" turns into sounds/ball_to_ring_true
        // and "Leaderboard" into sounds/leaderboard.
        std::replace(file.begin(), file.end(), ' ', '_');
        // The lambda takes an unsigned char because tolower is undefined for negative values.
        std::transform(file.begin(), file.end(), file.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        mustHave.push_back("sounds/" + file);
    }
    std::set<std::string> paths;
    for (const ClipEntry& e : audiogen::clipCatalogue()) {
        // insert reports false for a path already in the set, which catches duplicates while the
        // set is being built.
        EXPECT_TRUE(paths.insert(std::string(e.path)).second) << "twice: " << e.path;
    }
    for (const std::string& p : mustHave) {
        EXPECT_TRUE(paths.count(p)) << p;
    }
}

TEST_F(AudiogenTest, ManifestKeepsTheArtAndListsEveryClipOnceAfterARerun) {
    testsupport::TempDir dir;
    // Stands in for a manifest the art generator has already written. Those lines must stay, and
    // stay first.
    std::ofstream(dir.path() / "manifest.txt") << "buttons/rock_button\nbackgrounds/sfondo\n";
    audiogen::generateAudio(dir.path());
    // The second run is the point: a generator that simply appended would list each clip twice.
    audiogen::generateAudio(dir.path());
    std::ifstream in(dir.path() / "manifest.txt");
    std::vector<std::string> listed;
    for (std::string line; std::getline(in, line);) {
        listed.push_back(line);
    }
    std::vector<std::string> expected = {"buttons/rock_button", "backgrounds/sfondo"};
    for (const ClipEntry& e : audiogen::clipCatalogue()) {
        expected.emplace_back(e.path);
    }
    EXPECT_EQ(listed, expected);
}

// Compares against the files made during the build, not against another run in this process, so it
// also catches output that depends on process state.
TEST_F(AudiogenTest, RenderingAgainGivesTheSameBytes) {
    testsupport::TempDir again;
    audiogen::generateAudio(again.path());
    for (const ClipEntry& e : audiogen::clipCatalogue()) {
        const std::string file = std::string(e.path) + ".wav";
        EXPECT_EQ(bytesOf(fileOf(e.path)), bytesOf(again.path() / file)) << e.path;
    }
}

// At most -1 dBFS, and never pinned at full scale.
TEST_F(AudiogenTest, PeaksStayBelowMinusOneDecibelWithoutClipping) {
    // -1 dB is a factor of about 0.891, which puts the ceiling at 29203 of 32767.
    const int ceiling = static_cast<int>(32767 * std::pow(10.0, -1.0 / 20.0));
    for (const ClipEntry& e : audiogen::clipCatalogue()) {
        const Wav& w = wav(e.path);
        ASSERT_FALSE(w.samples.empty()) << e.path;
        int peak = 0;
        for (const int s : w.samples) {
            // Samples are held as int, so even -32768 has a positive counterpart.
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_LE(peak, ceiling) << e.path;
        // Silence is not a clip either.
        EXPECT_GT(peak, 32767 / 20) << e.path;
    }
}

TEST_F(AudiogenTest, MusicLoudnessIsWithinThreeDecibelsAcrossTracks) {
    std::map<std::string, double> level;
    double sum = 0;
    for (const ClipEntry& e : audiogen::clipCatalogue()) {
        if (isMusic(e)) {
            const Wav& w = wav(e.path);
            // Measured over the whole clip, so quiet and loud passages average out. Each track is
            // then held against the mean of the decibel values rather than against one chosen
            // track.
            level[std::string(e.path)] = db(rmsOf(w.samples, 0, w.samples.size()));
            sum += level[std::string(e.path)];
        }
    }
    // Without any music the mean below would divide by zero.
    ASSERT_FALSE(level.empty());
    const double mean = sum / static_cast<double>(level.size());
    for (const auto& [path, l] : level) {
        EXPECT_NEAR(l, mean, 3.0) << path;
    }
}

// A loop is a whole number of 4/4 bars; its last sample leads into the first as smoothly as
// neighbours anywhere else, and the sound just before the end is as full as it is before the
// other bar lines (no tail cut off, no fade).
TEST_F(AudiogenTest, LoopsJoinTheirStartWithoutAJump) {
    for (const ClipEntry& e : audiogen::clipCatalogue()) {
        if (!isMusic(e)) {
            continue;
        }
        const Wav& w = wav(e.path);
        ASSERT_GT(w.samples.size(), 1000u) << e.path;
        // Samples in one bar of four beats: at 120 beats a minute a bar lasts 2 seconds, so it
        // takes twice the sample rate.
        const double bar = 4 * 60.0 / e.bpm * w.rate;
        const double bars = static_cast<double>(w.samples.size()) / bar;
        // A thousandth of a bar allows for rounding to whole samples; at 120 beats a minute that
        // is 2 ms.
        EXPECT_NEAR(bars, std::round(bars), 0.001) << e.path;

        std::vector<int> steps;
        for (std::size_t i = 1; i < w.samples.size(); ++i) {
            steps.push_back(std::abs(w.samples[i] - w.samples[i - 1]));
        }
        // The position of the 99th percentile: of 1000 steps, index 990. nth_element puts the
        // right value there without a full sort, and the iterator stays valid because the elements
        // only move within the vector.
        const auto p99 = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
        std::nth_element(steps.begin(), p99, steps.end());
        // The jump heard when playback wraps from the last sample to the first. It may be as large
        // as the clip's own steep steps, since percussive music has many, but not stand out above
        // them.
        const int seam = std::abs(w.samples.front() - w.samples.back());
        EXPECT_LE(seam, *p99) << e.path;

        // A twentieth of a second, short enough to look only at what leads up to the bar line.
        const std::size_t window = static_cast<std::size_t>(w.rate) / 20;
        double quietest = 1e9;
        // Begins at 1 because nothing precedes the first bar line, and stops before the last,
        // which is the end of the clip and is measured on its own below.
        for (int line = 1; line < static_cast<int>(std::round(bars)); ++line) {
            const auto at = static_cast<std::size_t>(line * bar);
            // The added 1e-4 puts silence at -80 dB instead of minus infinity, which would make
            // any ending pass.
            quietest = std::min(quietest, db(1e-4 + rmsOf(w.samples, at - window, at)));
        }
        const double end = db(1e-4 + rmsOf(w.samples, w.samples.size() - window, w.samples.size()));
        // 6 dB is about half the amplitude, so the ending may be somewhat quieter than the
        // quietest bar end, but not faded out.
        EXPECT_GE(end, quietest - 6.0) << e.path;
    }
}

// Where a loop comes round it must not be heard starting again: its last 500 ms sit within
// 6 dB of its first 500 ms, and its last 50 ms within 6 dB of its first 50 ms (no drop into the
// downbeat). The table is printed for the record.
TEST_F(AudiogenTest, EveryLoopsEndFlowsIntoItsStart) {
    std::ostringstream table;
    table << "track                    head500  tail500   head50   tail50  (dB)\n";
    for (const ClipEntry& e : audiogen::clipCatalogue()) {
        if (!isMusic(e)) {
            continue;
        }
        const Wav& w = wav(e.path);
        const std::size_t n = w.samples.size();
        const std::size_t half = static_cast<std::size_t>(w.rate) / 2;
        const std::size_t twentieth = static_cast<std::size_t>(w.rate) / 20;
        ASSERT_GT(n, 2 * half) << e.path;
        const double head = db(1e-5 + rmsOf(w.samples, 0, half));
        const double tail = db(1e-5 + rmsOf(w.samples, n - half, n));
        const double first = db(1e-5 + rmsOf(w.samples, 0, twentieth));
        const double last = db(1e-5 + rmsOf(w.samples, n - twentieth, n));
        EXPECT_NEAR(tail, head, 6.0) << e.path << ": last and first 500 ms";
        EXPECT_NEAR(last, first, 6.0) << e.path << ": last and first 50 ms";
        char row[128];
        std::snprintf(row, sizeof row, "%-24s %7.1f  %7.1f  %7.1f  %7.1f\n",
                      std::string(e.path).c_str(), head, tail, first, last);
        table << row;
    }
    std::cout << table.str();
}

// The swell on plain loops: one whose end is as loud as its start is left alone; one that
// ends in silence, or only thins out in its last 50 ms, gets an end within 3 dB of its start.
TEST(AudiogenSeam, TheSwellFillsAQuietEndAndLeavesAFullOneAlone) {
    const std::size_t n = 4 * static_cast<std::size_t>(audiogen::kSampleRate);
    const auto tone = [&](std::size_t quietFrom) {
        std::vector<float> loop(n);
        for (std::size_t i = 0; i < n; ++i) {
            const float v = 0.3f * std::sin(0.05f * static_cast<float>(i));
            loop[i] = i < quietFrom ? v : 0.0f;
        }
        return loop;
    };
    struct Case {
        const char* name;
        std::vector<float> loop;
        bool changed;
    };
    const Case cases[] = {
        {"full to the end", tone(n), false},
        {"silent last second", tone(n - static_cast<std::size_t>(audiogen::kSampleRate)), true},
        {"silent last 30 ms", tone(n - static_cast<std::size_t>(audiogen::kSampleRate) / 33), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> loop = c.loop;
        audiogen::Rng rng("seam");
        audiogen::flowIntoHead(loop, 0.5f, rng);
        EXPECT_EQ(loop != c.loop, c.changed);
        for (const float window : {0.5f, 0.05f}) {
            const audiogen::SeamLevels levels = audiogen::seamLevels(loop, window);
            EXPECT_GE(10.0 * std::log10(levels.tail / levels.head), -3.1) << window;
        }
    }
}

TEST_F(AudiogenTest, TracksKeepTheirTempo) {
    for (const ClipEntry& e : audiogen::clipCatalogue()) {
        if (!isMusic(e)) {
            continue;
        }
        const double bpm = measuredTempo(wav(e.path));
        // Half or double time is the same pulse to a listener.
        const double ratio = bpm / e.bpm;
        // The tolerance is 4% of each accepted tempo, which is why it doubles and halves with the
        // ratio. For a track written at 100, readings of 96 to 104, 192 to 208 and 48 to 52 match,
        // within the range searched.
        const bool matches = std::abs(ratio - 1) < 0.04 || std::abs(ratio - 2) < 0.08 ||
                             std::abs(ratio - 0.5) < 0.02;
        EXPECT_TRUE(matches) << e.path << " measured " << bpm << ", written at " << e.bpm;
    }
}

TEST_F(AudiogenTest, GenreTempiSitWhereTheirStylesDo) {
    const std::map<std::string, std::pair<float, float>> range = {
        {"Rock", {112, 128}}, {"Reggae", {66, 84}},    {"Disco", {110, 130}},
        {"Trap", {130, 150}}, {"Electro", {122, 134}}, {"Metal", {150, 180}},
        {"Pop", {95, 130}},   {"Classical", {60, 130}}};
    for (const ClipEntry& e : audiogen::clipCatalogue()) {
        // Pieces that are not genre tracks are music too, but have no style to be held to.
        if (e.kind != ClipKind::Track) {
            continue;
        }
        // Drops the seven characters of "musics/" and the digit at the end: "musics/Rock1" has 12,
        // so 4 are kept from position 7, giving "Rock".
        const std::string genre(e.path.substr(7, e.path.size() - 8));
        // An unknown genre stops here with its path, before at() would throw without naming it.
        ASSERT_TRUE(range.count(genre)) << e.path;
        EXPECT_GE(e.bpm, range.at(genre).first) << e.path;
        EXPECT_LE(e.bpm, range.at(genre).second) << e.path;
    }
}

// The two tracks of a genre are different music, not one rendered twice.
TEST_F(AudiogenTest, TheTwoTracksOfAGenreDiffer) {
    for (const char* genre :
         {"Rock", "Pop", "Reggae", "Classical", "Disco", "Trap", "Electro", "Metal"}) {
        const Wav& a = wav(std::string("musics/") + genre + "1");
        const Wav& b = wav(std::string("musics/") + genre + "2");
        // The tracks may differ in length, so only the stretch both have is compared.
        const std::size_t n = std::min(a.samples.size(), b.samples.size());
        // The absolute value makes an inverted copy count as the same music.
        EXPECT_LT(std::abs(correlation(a.samples, b.samples, n)), 0.5) << genre;
    }
}

TEST_F(AudiogenTest, EffectsAreDistinctFromEachOther) {
    std::vector<const ClipEntry*> effects;
    for (const ClipEntry& e : audiogen::clipCatalogue()) {
        if (!isMusic(e)) {
            // The pointers are used after this loop, so the catalogue's entries must live in
            // storage that outlasts the call.
            effects.push_back(&e);
        }
    }
    for (std::size_t i = 0; i < effects.size(); ++i) {
        // Starts after i, so each pair is compared once and no effect with itself; 18 effects
        // would make 153 pairs.
        for (std::size_t j = i + 1; j < effects.size(); ++j) {
            const Wav& a = wav(effects[i]->path);
            const Wav& b = wav(effects[j]->path);
            const std::size_t n = std::min(a.samples.size(), b.samples.size());
            // Looser than the limit for tracks, since short effects can share a good deal of their
            // waveform and still be told apart.
            EXPECT_LT(std::abs(correlation(a.samples, b.samples, n)), 0.8)
                << effects[i]->path << " and " << effects[j]->path;
        }
    }
}

// A catch is short and bright, a miss dull and falling, a win rises.
TEST_F(AudiogenTest, EffectsAreShapedLikeWhatTheyMark) {
    const Wav& hit = wav("sounds/ball_to_ring_true");
    const Wav& miss = wav("sounds/ball_to_ring_false");
    const Wav& win = wav("sounds/win_vfx");
    EXPECT_LT(hit.seconds(), 0.8);
    // Takes the stretch as fractions of the clip, so effects of different lengths are compared at
    // the same stage.
    const auto whole = [](const Wav& w, double from, double to) {
        return crossingRate(w.samples, static_cast<std::size_t>(from * w.samples.size()),
                            static_cast<std::size_t>(to * w.samples.size()), w.rate);
    };
    // Bright against dull: over its first half the catch must cross zero at more than one and a
    // half times the rate of the miss.
    EXPECT_GT(whole(hit, 0, 0.5), 1.5 * whole(miss, 0, 0.5));
    // A falling pitch crosses zero less often later on. The last 40% is left out, as a fading tail
    // says little about pitch.
    EXPECT_GT(whole(miss, 0, 0.3), whole(miss, 0.3, 0.6));
    EXPECT_LT(whole(win, 0, 0.3), whole(win, 0.3, 0.6));
}

}  // namespace
