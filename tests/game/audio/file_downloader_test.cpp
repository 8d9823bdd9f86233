// The WAV writer: its exact bytes, its file names and the folder it keeps to.

#include "game/audio/file_downloader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/console.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::Channel;
using engine::ConsoleCapture;
using melorix::FileDownloader;
using melorix::SampleClip;

// Takes ints rather than chars so that letters and values such as 0xFF can share one list: where
// char is signed, 0xFF would be a narrowing error in a list of chars.
std::string bytesOf(std::initializer_list<int> values) {
    std::string out;
    // The cast keeps each value's low eight bits, so 0xFF becomes the single byte FF.
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Built by a function rather than nested braces: GCC's -O3 misreads the nested form as
// possibly uninitialised.
SampleClip clipOf(std::int32_t samples, std::int32_t channels, std::int32_t frequency,
                  std::vector<float> data) {
    return {samples, channels, frequency, std::move(data)};
}

// Every test gets its own temporary directory and a "base" folder below it, which SetUp names but
// does not create. Tests can therefore tell whether the writer made the folder, and whether
// anything landed beside it.
class FileDownloaderTest : public ::testing::Test {
  protected:
    void SetUp() override { FileDownloader::BaseFolder(dir.path() / "base"); }
    // The editor switch and the base folder are static settings that outlive a test, so they are
    // put back here rather than at the end of the tests that change them, where a failed ASSERT
    // would skip it.
    void TearDown() override {
        FileDownloader::Editor(false);
        FileDownloader::BaseFolder(dir.path());
    }
    // The name is joined to "base" as text and so needs its leading slash. Using / on "/clip.wav"
    // would treat it as an absolute path and drop the temporary directory.
    std::string written(const std::string& name) const {
        return testsupport::readBytes(dir.path() / ("base" + name));
    }

    testsupport::TempDir dir;
};

TEST_F(FileDownloaderTest, WritesTheExactBytesOfEachClip) {
    struct Case {
        const char* name;
        SampleClip clip;
        std::string expected;
    };
    // All numbers are little-endian. The RIFF size 38 is the 36 header bytes after that field plus
    // 2 bytes of data; 0xAC44 is 44100 and 0x15888 is 88200, the bytes per second of one 16-bit
    // channel.
    const std::string monoHeader =
        bytesOf({'R',  'I', 'F', 'F', 38, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                 ' ',  16,  0,   0,   0,  1, 0,   1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58,
                 0x01, 0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  2,    0,   0,   0});
    // Full scale is 32767 = 0x7FFF, stored as FF 7F; -32767 = 0x8001 is stored as 01 80. In the
    // last case 8000 is 0x1F40, the byte rate 16000 is 0x3E80, and 16383 = 0x3FFF and -16383 =
    // 0xC001 give the four data bytes.
    const Case cases[] = {
        {"one mono frame at full scale", clipOf(1, 1, 44100, {1.0f}),
         monoHeader + bytesOf({0xFF, 0x7F})},
        {"minus full scale is -32767", clipOf(1, 1, 44100, {-1.0f}),
         monoHeader + bytesOf({0x01, 0x80})},
        // 0.5 × 32767 = 16383.5, truncated toward zero; -0.5 likewise to -16383.
        {"halves truncate toward zero", clipOf(2, 1, 8000, {0.5f, -0.5f}),
         bytesOf({'R',  'I',  'F', 'F', 40,   0,    0, 0, 'W',  'A',  'V',  'E',
                  'f',  'm',  't', ' ', 16,   0,    0, 0, 1,    0,    1,    0,
                  0x40, 0x1F, 0,   0,   0x80, 0x3E, 0, 0, 2,    0,    16,   0,
                  'd',  'a',  't', 'a', 4,    0,    0, 0, 0xFF, 0x3F, 0x01, 0xC0})},
    };
    // The cases share one file name, so a save that appended instead of replacing would fail from
    // the second case on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(FileDownloader::Save("/clip.wav", c.clip));
        EXPECT_EQ(written("/clip.wav"), c.expected);
    }
}

// Values past full scale are written as full scale of their own sign, never wrapped round to
// the other sign; huge and infinite values too (their cast would not fit an integer), and a
// NaN, which has no sign to keep, as silence.
TEST_F(FileDownloaderTest, SamplesOutsideFullScaleAreClampedToIt) {
    struct Case {
        const char* name;
        float value;
        std::string bytes;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"1.5 is the largest sample", 1.5f, bytesOf({0xFF, 0x7F})},
        {"-1.5 is the smallest sample", -1.5f, bytesOf({0x01, 0x80})},
        {"just over 1", 1.0001f, bytesOf({0xFF, 0x7F})},
        {"1e10", 1e10f, bytesOf({0xFF, 0x7F})},
        {"-1e10", -1e10f, bytesOf({0x01, 0x80})},
        {"+infinity", inf, bytesOf({0xFF, 0x7F})},
        {"-infinity", -inf, bytesOf({0x01, 0x80})},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), bytesOf({0x00, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(FileDownloader::Save("/loud.wav", clipOf(1, 1, 44100, {c.value})));
        const std::string file = written("/loud.wav");
        // 44 header bytes plus one 16-bit sample. This has to stop the test on failure, because
        // substr(44) throws on a file shorter than the header.
        ASSERT_EQ(file.size(), 46u);
        EXPECT_EQ(file.substr(44), c.bytes);
    }
}

// A frame is one sample for each channel, so stereo takes 2 × 2 bytes: 4410 frames make 17640 data
// bytes and a file of 17684. Zero frames must still give a complete header.
TEST_F(FileDownloaderTest, AStereoClipOfNFramesHasFourBytesAFrame) {
    for (const std::int32_t frames : {0, 1, 7, 4410}) {
        SCOPED_TRACE(frames);
        SampleClip clip{frames, 2, 22050,
                        std::vector<float>(static_cast<std::size_t>(frames) * 2, 0.25f)};
        ASSERT_TRUE(FileDownloader::Save("/stereo", clip));
        const std::string file = written("/stereo.wav");
        ASSERT_EQ(file.size(), 44u + 4u * static_cast<std::size_t>(frames));
        // Reads four little-endian bytes from the highest down: 44 AC 00 00 gives 0xAC44. Without
        // the unsigned char cast a byte such as 0xAC could be sign-extended and set all the bits
        // above it.
        const auto u32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (int i = 3; i >= 0; --i)
                v = (v << 8) | static_cast<unsigned char>(file[at + static_cast<std::size_t>(i)]);
            return v;
        };
        // The RIFF size leaves out the tag and the size field itself, hence 8 less than the file.
        EXPECT_EQ(u32(4), file.size() - 8);
        EXPECT_EQ(u32(28), 22050u * 2 * 2);
        EXPECT_EQ(u32(40), 4u * static_cast<std::uint32_t>(frames));
    }
}

// The given spelling of the ending is kept, not lowered. "/d.wave" shows that the name must end
// with the extension and not just contain ".wav".
TEST_F(FileDownloaderTest, NamesGainWavUnlessTheyEndWithItInAnyCase) {
    const SampleClip clip{1, 1, 8000, {0.0f}};
    struct Case {
        const char* given;
        const char* file;
    };
    const Case cases[] = {
        {"/a", "/a.wav"},
        {"/b.WAV", "/b.WAV"},
        {"/c.WaV", "/c.WaV"},
        {"/d.wave", "/d.wave.wav"},
        {"/songs/Rock1", "/songs/Rock1.wav"},  // missing folders are made
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        ASSERT_TRUE(FileDownloader::Save(c.given, clip));
        EXPECT_TRUE(fs::is_regular_file(dir.path() / ("base" + std::string(c.file))));
    }
}

TEST_F(FileDownloaderTest, NamesThatWouldLeaveTheFolderAreRefused) {
    const SampleClip clip{1, 1, 8000, {0.0f}};
    // Two names climb out with "..", one of them after first going down a folder. "sibling" has no
    // leading slash, so appended to the folder's text it would name a neighbour, "basesibling".
    // The explicit length 4 keeps the zero byte and the "b" after it, which a plain literal would
    // lose.
    const std::string names[] = {"/../outside", "/songs/../../outside", "sibling",
                                 std::string("/a\0b", 4), ""};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // A new capture for each name makes the count below one error per refusal, not a running
        // total.
        ConsoleCapture console;
        EXPECT_FALSE(FileDownloader::Save(name, clip));
        EXPECT_EQ(console.texts(Channel::Error).size(), 1u);
    }
    std::vector<fs::path> files;
    // Walks the whole temporary directory, not just "base", and lists folders too, so a refusal
    // must come before any folder is made.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        files.push_back(entry.path());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(files.empty()) << files.front();
}

TEST_F(FileDownloaderTest, TheEditorOnlyLogsThePath) {
    FileDownloader::Editor(true);
    ConsoleCapture console;
    EXPECT_TRUE(FileDownloader::Save("/clip", SampleClip{1, 1, 8000, {0.0f}}));
    EXPECT_FALSE(fs::exists(dir.path() / "base"));
    // The logged path already has its ".wav", so the log shows the name a real save would use.
    EXPECT_TRUE(console.contains((dir.path() / "base").string() + "/clip.wav"));
}

TEST_F(FileDownloaderTest, AFailedWriteReachesTheCallerAndLeavesWhatWasWritten) {
    // A plain file holds the folder's name, so the folder cannot be made. The kind of exception is
    // left open here.
    testsupport::writeBytes(dir.path() / "base", "a file where the folder should be");
    EXPECT_ANY_THROW(FileDownloader::Save("/clip", SampleClip{1, 1, 8000, {0.0f}}));
    // A clip that says it holds more than it does fails after the placeholder header.
    FileDownloader::BaseFolder(dir.path() / "other");
    EXPECT_THROW(FileDownloader::Save("/short", SampleClip{4, 1, 8000, {0.0f}}),
                 std::invalid_argument);
    // The header's space is filled with zeros first, so a save that fails at the samples leaves
    // exactly those zeros. They must have reached the disk by the time the caller sees the
    // exception.
    EXPECT_EQ(testsupport::readBytes(dir.path() / "other" / "short.wav"),
              std::string(FileDownloader::HEADER_SIZE, '\0'));
}

// The last two parts of the path go: "Contents", then "Melorix.app". With "/a/b" nothing is left
// in front of the first slash, so the result is empty rather than "/".
TEST(FileDownloaderBundle, TheBundleFolderIsTheOneAboveTheBundle) {
    EXPECT_EQ(FileDownloader::BundleFolder("/Users/ann/Games/Melorix.app/Contents"),
              "/Users/ann/Games");
    EXPECT_EQ(FileDownloader::BundleFolder("/a/b"), "");
}

}  // namespace
