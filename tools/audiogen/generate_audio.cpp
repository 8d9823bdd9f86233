/*
 * Each catalogue entry becomes one job: its kind selects an effect or a song, the samples are
 * rendered and levelled, and the clip is saved. The base folder is set before the jobs start,
 * because they save by a path relative to it. The manifest is written by a single call after the
 * parallel step.
 */
#include "generate_audio.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "common/parallel.h"
#include "effects.h"
#include "game/audio/file_downloader.h"
#include "genres.h"

namespace audiogen {
namespace {

// Music sits at -17 dBFS RMS, its peaks rounded off under -1.2 dBFS; effects peak at -3 dBFS.
constexpr float kMusicRms = 0.141f;
// A level of d dBFS is the amplitude 10^(d/20), so -1.2 gives 0.871 and -3 gives 0.708.
constexpr float kCeiling = 0.87f;
constexpr float kEffectPeak = 0.708f;

void writeOne(const ClipEntry& entry) {
    melorix::SampleClip clip;
    clip.channels = 1;
    clip.frequency = kSampleRate;
    clip.data = renderClip(entry);
    clip.samples = static_cast<std::int32_t>(clip.data.size());
    if (!melorix::FileDownloader::Save("/" + std::string(entry.path), clip)) {
        throw std::runtime_error("cannot write " + std::string(entry.path));
    }
}

void writeManifest(const std::filesystem::path& outdir) {
    const std::filesystem::path file = outdir / "manifest.txt";
    std::set<std::string> ours;
    for (const ClipEntry& e : clipCatalogue()) {
        ours.emplace(e.path);
    }
    std::string text;
    {
        // A missing file yields no lines, so a first run needs no special case. The block closes
        // the reader before the same file is truncated below.
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (!ours.count(line)) {
                text += line + "\n";
            }
        }
    }
    for (const ClipEntry& e : clipCatalogue()) {
        text += std::string(e.path) + "\n";
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing here brings a late write error, such as a full disk, into the check; the destructor
    // would drop it silently.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace

std::vector<float> renderClip(const ClipEntry& entry) {
    // A generator local to the call and built from the path keeps the result independent of thread
    // order.
    Rng rng(entry.path);
    if (entry.kind == ClipKind::Effect) {
        const std::optional<Effect> effect = effectFor(entry.path);
        if (!effect) {
            throw std::runtime_error("no effect written for " + std::string(entry.path));
        }
        std::vector<float> clip = renderHits(effect->hits, effect->seconds, effect->reverb, rng);
        normalisePeak(clip, kEffectPeak);
        return clip;
    }
    const std::optional<Song> song = songFor(entry.path, entry.bpm);
    if (!song) {
        throw std::runtime_error("no song written for " + std::string(entry.path));
    }
    std::vector<float> loop = renderSong(*song, rng);
    masterLoop(loop, kMusicRms, kCeiling);
    return loop;
}

void generateAudio(const std::filesystem::path& outdir) {
    melorix::FileDownloader::BaseFolder(outdir);
    const std::span<const ClipEntry> all = clipCatalogue();
    tools::forEachInParallel(all.size(), [&](std::size_t i) { writeOne(all[i]); });
    writeManifest(outdir);
}

}  // namespace audiogen
