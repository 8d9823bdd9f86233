/*
 * Writes an audio clip to disk as a 16-bit PCM WAV file below a base folder. Save turns the name
 * into a path, then has CreateEmpty reserve room for the header, ConvertAndWrite append the
 * samples and WriteHeader go back to fill the reserved bytes; the steps depend on that order. A
 * refused name gives false, while file errors and a clip with too little data surface as
 * exceptions. The base folder and the editor flag are shared by all callers behind one mutex.
 */
#include "game/audio/file_downloader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "engine/no_follow.h"
#include "engine/paths.h"
#include "engine/resources.h"
#include "game/diagnostics/kelvo_logger.h"

namespace melorix {
namespace {

namespace fs = std::filesystem;

struct Settings {
    std::mutex mutex;
    // Empty until a folder is set; BaseFolder() then derives one from the engine's data directory.
    std::optional<fs::path> base;
    bool editor = false;
};

Settings& settings() {
    static Settings instance;
    return instance;
}

bool endsWithWav(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    // The comparison ignores case, so "/Take.WAV" keeps its name. The unsigned char parameter
    // matters because std::tolower is undefined for negative values other than EOF.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".wav";
}

// Whether `filename` names a file inside the base folder: it is added to the folder with no
// separator, so it must start with "/", and what follows must be a relative path that stays
// below it (no ".." part, no second leading "/", no backslash, no NUL).
bool staysInside(std::string_view filename) {
    // The first test also guards the second, as substr(1) would throw on an empty name.
    return filename.starts_with('/') && engine::isSafeResourcePath(filename.substr(1));
}

void putU16(std::array<unsigned char, FileDownloader::HEADER_SIZE>& header, std::size_t at,
            std::uint16_t value) {
    header[at] = static_cast<unsigned char>(value & 0xFF);
    header[at + 1] = static_cast<unsigned char>(value >> 8);
}

// Lowest byte first, as WAV requires: 44100 is 0x0000AC44 and is stored as 44 AC 00 00.
void putU32(std::array<unsigned char, FileDownloader::HEADER_SIZE>& header, std::size_t at,
            std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        header[at + i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}

// The array of five is four characters plus the terminator, which is not copied; a tag of another
// length does not compile.
void putTag(std::array<unsigned char, FileDownloader::HEADER_SIZE>& header, std::size_t at,
            const char (&tag)[5]) {
    std::copy(tag, tag + 4, header.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

bool SampleClip::GetData(std::vector<float>& out, std::int32_t offsetSamples) const {
    // The offset counts samples per channel while data is interleaved, so offset 100 in a stereo
    // clip starts at element 200. Negative values are held at 0 before the cast, which would
    // otherwise make them huge; a negative offset is then refused below.
    const auto start = static_cast<std::size_t>(std::max(offsetSamples, 0)) *
                       static_cast<std::size_t>(std::max(channels, 0));
    // All or nothing: out is either filled completely or left untouched. A range ending exactly at
    // the end of data is accepted.
    if (offsetSamples < 0 || start + out.size() > data.size())
        return false;
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(start), out.size(), out.begin());
    return true;
}

bool FileDownloader::Save(std::string filename, const SampleClip& clip) {
    if (!endsWithWav(filename))
        filename += ".wav";
    const fs::path base = BaseFolder();
    if (!staysInside(filename)) {
        KelvoLogger::ErrorLog(
            "kelvo-script: FileDownloader.Save refuses a file name that leaves its folder");
        return false;
    }
    // Joined as strings on purpose: filename starts with "/", and the path operator / would take
    // it as absolute and drop the base.
    const fs::path path = base.string() + filename;
    KelvoLogger::DebugLog(path.string());
    // In editor mode the path is logged and success reported, but neither folder nor file is
    // created.
    if (Editor())
        return true;
    fs::create_directories(path.parent_path());  // throws on failure
    std::fstream file = CreateEmpty(path);
    ConvertAndWrite(file, clip);
    WriteHeader(file, clip);
    // Closed explicitly so that a failed final flush throws here; the stream's destructor would
    // swallow it.
    file.close();
    return true;
}

std::fstream FileDownloader::CreateEmpty(const fs::path& filepath) {
    // A stream follows a symbolic link: one in the file's place is kept aside first.
    if (engine::setLinkAside(filepath, "kelvo-script: FileDownloader.Save") ==
        engine::LinkCheck::Stuck)
        throw std::runtime_error(filepath.string() + " is a symbolic link that cannot be moved");
    std::fstream file;
    // Set before open, so a file that cannot be opened throws at once, and so do later failed
    // writes.
    file.exceptions(std::ios::failbit | std::ios::badbit);
    file.open(filepath, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    const std::array<char, HEADER_SIZE> zeros{};
    file.write(zeros.data(), zeros.size());
    return file;
}

void FileDownloader::ConvertAndWrite(std::fstream& file, const SampleClip& clip) {
    std::vector<float> samples(static_cast<std::size_t>(clip.samples) *
                               static_cast<std::size_t>(clip.channels));
    if (!clip.GetData(samples, 0))
        throw std::invalid_argument("the clip holds fewer samples than it says");
    std::vector<char> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Truncated toward zero, low 16 bits kept: -1..1 gives -32767..32767. A value past full
        // scale is held at it first (wrapping would flip its sign, and a huge one would not fit
        // the integer); a NaN is written as silence.
        const double v = samples[i];
        const double held = std::isnan(v) ? 0.0 : std::clamp(v, -1.0, 1.0);
        const auto value = static_cast<std::uint16_t>(static_cast<std::int32_t>(held * 32767.0));
        // Low byte first: 0.5 becomes 16383, or 0x3FFF, and is written as FF 3F.
        bytes[2 * i] = static_cast<char>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(value >> 8);
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void FileDownloader::WriteHeader(std::fstream& file, const SampleClip& clip) {
    // The file length is measured from its end, so the samples must already be written.
    file.seekp(0, std::ios::end);
    const auto length = static_cast<std::uint32_t>(file.tellp());
    const auto channels = static_cast<std::uint32_t>(clip.channels);
    const auto frequency = static_cast<std::uint32_t>(clip.frequency);
    std::array<unsigned char, HEADER_SIZE> header{};
    putTag(header, 0, "RIFF");
    // The RIFF size leaves out the tag and the size field itself, eight bytes together.
    putU32(header, 4, length - 8);
    putTag(header, 8, "WAVE");
    putTag(header, 12, "fmt ");
    putU32(header, 16, 16);
    putU16(header, 20, 1);
    putU16(header, 22, static_cast<std::uint16_t>(channels));
    putU32(header, 24, frequency);
    // Bytes per second, at two bytes per sample: 44100 Hz stereo gives 176400. The next field is
    // the size of one sample across the channels, 4 for stereo.
    putU32(header, 28, frequency * channels * 2);
    putU16(header, 32, static_cast<std::uint16_t>(channels * 2));
    putU16(header, 34, 16);
    putTag(header, 36, "data");
    putU32(header, 40, channels * static_cast<std::uint32_t>(clip.samples) * 2);
    // Back to the start, where the header replaces the reserved zeros and leaves the samples
    // alone.
    file.seekp(0, std::ios::beg);
    file.write(reinterpret_cast<const char*>(header.data()), header.size());
}

fs::path FileDownloader::BaseFolder() {
    {
        // The lock covers only the read of the setting and is released before the engine is asked
        // for its directory.
        std::lock_guard lock(settings().mutex);
        if (settings().base)
            return *settings().base;
    }
    const std::string data = engine::dataDirectory().string();
#ifdef __APPLE__
    return BundleFolder(data);
#else
    return data;
#endif
}

void FileDownloader::BaseFolder(fs::path folder) {
    std::lock_guard lock(settings().mutex);
    settings().base = std::move(folder);
}

bool FileDownloader::Editor() {
    std::lock_guard lock(settings().mutex);
    return settings().editor;
}

void FileDownloader::Editor(bool value) {
    std::lock_guard lock(settings().mutex);
    settings().editor = value;
}

std::string FileDownloader::BundleFolder(const std::string& dataFolder) {
    // Goes up two levels: "/Apps/Game.app/Contents" is cut to "/Apps/Game.app" here and to "/Apps"
    // by the last line. Without a slash rfind gives npos, and the min keeps the whole string.
    std::string folder = dataFolder.substr(0, std::min(dataFolder.rfind('/'), dataFolder.size()));
    // Dropping one character keeps a trailing slash, left by a doubled separator, from being the
    // one the next search finds. The check is needed because pop_back on an empty string is
    // undefined.
    if (!folder.empty())
        folder.pop_back();
    return folder.substr(0, std::min(folder.rfind('/'), folder.size()));
}

}  // namespace melorix
