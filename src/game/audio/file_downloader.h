#pragma once
// Saves an audio clip held in memory as an uncompressed 16-bit PCM WAV file (RIFF/WAVE): a
// placeholder header, the converted samples in one write, then the real header, whose RIFF
// size is taken from the finished file.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace melorix {

// Sound held in memory: `samples` frames per channel, channels interleaved, values in -1..1.
struct SampleClip {
    std::int32_t samples = 0;
    std::int32_t channels = 1;
    std::int32_t frequency = 44100;
    std::vector<float> data;  // samples × channels values

    // Copies `out.size()` values starting at frame `offsetSamples`; false when the clip holds
    // fewer.
    bool GetData(std::vector<float>& out, std::int32_t offsetSamples) const;
};

class FileDownloader {
  public:
    static constexpr std::int32_t HEADER_SIZE = 44;

    // Writes the clip to the base folder followed by `filename` (which starts with "/"), adding
    // ".wav" unless the name already ends with it in any case. The path is logged at Debug. With
    // the editor flag on, nothing is written. A name that would leave the base folder (one not
    // starting with "/", or with a ".." part, a second leading "/", a backslash or a NUL) is
    // refused with one error line and false. A failing folder creation or write reaches the caller
    // as an exception, after the file is closed; a partly written file stays.
    static bool Save(std::string filename, const SampleClip& clip);

    // Creates (or truncates) the file and writes HEADER_SIZE zero bytes; a symbolic link in the
    // file's place is moved aside first (one error line), its target untouched.
    static std::fstream CreateEmpty(const std::filesystem::path& filepath);
    // Appends the samples as signed 16-bit little-endian values (v × 32767, truncated), in one
    // write. Values outside -1..1 are held at -1 or 1 first; a NaN is written as 0.
    static void ConvertAndWrite(std::fstream& file, const SampleClip& clip);
    // Writes the 44 header bytes at the start, the RIFF size from the file's current length.
    static void WriteHeader(std::fstream& file, const SampleClip& clip);

    // Where Save writes: the data folder unless set (tools and tests set their own).
    static std::filesystem::path BaseFolder();
    static void BaseFolder(std::filesystem::path folder);
    // The editor case: Save only logs. Off in the game.
    static bool Editor();
    static void Editor(bool value);

    // The folder a macOS bundle's data folder stands for: cut at its last "/", drop one more
    // character, cut again at the last "/" (the folder that holds the bundle).
    static std::string BundleFolder(const std::string& dataFolder);
};

}  // namespace melorix
