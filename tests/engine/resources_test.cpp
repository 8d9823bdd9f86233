// Resource look-up: path confinement, extension search and reporting of missing files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/console.h"
#include "engine/resources.h"
#include "support/temp_dir.h"

namespace {

using engine::Channel;
using engine::ConsoleCapture;
using engine::isSafeResourcePath;
using engine::kAudioExtensions;
using engine::kImageExtensions;
using engine::Resources;
namespace fs = std::filesystem;

// The rule looks at whole path components: "a..b/c" and "..." pass, but a ".." component is
// refused even where "a/../b" would stay inside the root. Backslashes, drive prefixes, empty paths
// and embedded NULs are refused too. The NUL case needs the s suffix, as a plain literal would end
// at the NUL and become the accepted "musics/Rock1".
TEST(ResourcePath, OnlyRelativePathsThatStayUnderTheRootAreSafe) {
    using namespace std::string_literals;
    const struct {
        std::string path;
        bool safe;
    } cases[] = {
        {"musics/Rock1", true},
        {"backgrounds/rock_sfondo", true},
        {"a..b/c", true},
        {"./a", true},
        {"...", true},
        {"", false},
        {"/etc/passwd", false},
        {"C:/Windows", false},
        {"..", false},
        {"../assets", false},
        {"a/../b", false},
        {"a/..", false},
        {"musics\\Rock1", false},
        {"..\\x", false},
        {"musics/Rock1\0.png"s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSafeResourcePath(c.path), c.safe) << '"' << c.path << '"';
}

class ResourcesTest : public ::testing::Test {
  protected:
    // Runs after the members below are initialised, so root is already set. "Both" exists with two
    // extensions to make the search order visible.
    ResourcesTest() {
        for (const char* file : {"musics/Rock1.ogg", "musics/Both.wav", "musics/Both.ogg",
                                 "backgrounds/rock_sfondo.png"}) {
            write(root / file);
        }
        write(tmp.path() / "secret.png");  // beside the assets root, not under it
        // A directory with an audio extension, to show that existing under the right name is not
        // enough.
        fs::create_directories(root / "musics/Folder.wav");
    }

    static void write(const fs::path& path) {
        // An output stream does not create missing directories, so they are made first.
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }

    // Order matters here: root is built from tmp, and resources from root.
    testsupport::TempDir tmp;
    fs::path root = tmp.path() / "assets";
    Resources resources{root};
};

TEST_F(ResourcesTest, FindsTheFirstExtensionThatExists) {
    EXPECT_EQ(resources.find("musics/Rock1", kAudioExtensions), root / "musics/Rock1.ogg");
    // Both files exist, so the result shows that .wav comes before .ogg in the list.
    EXPECT_EQ(resources.find("musics/Both", kAudioExtensions), root / "musics/Both.wav");
    EXPECT_EQ(resources.find("backgrounds/rock_sfondo", kImageExtensions),
              root / "backgrounds/rock_sfondo.png");
    // With no extensions to try, the path is looked up as given.
    EXPECT_EQ(resources.find("backgrounds/rock_sfondo.png", {}),
              root / "backgrounds/rock_sfondo.png");
    ConsoleCapture capture;
    EXPECT_EQ(resources.find("backgrounds/rock_sfondo", kAudioExtensions), std::nullopt);
    EXPECT_EQ(resources.find("musics/Folder", kAudioExtensions), std::nullopt);  // a directory
}

TEST_F(ResourcesTest, RefusesEveryUnsafePathWithOneErrorLine) {
    ConsoleCapture capture;
    // Proves the file is there, so the empty result below means a refusal and not a missing file.
    EXPECT_TRUE(fs::exists(root / "../secret.png"));
    EXPECT_EQ(resources.find("../secret", kImageExtensions), std::nullopt);
    EXPECT_EQ(resources.find((root / "musics/Rock1").string(), kAudioExtensions), std::nullopt);
    // Repeated on purpose: a refused path is reported on each call, unlike a missing one.
    EXPECT_EQ(resources.find("../secret", kImageExtensions), std::nullopt);
    const auto errors = capture.texts(Channel::Error);
    // Stops the test here on a wrong count, before errors is indexed.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("../secret"), std::string::npos);
    EXPECT_EQ(capture.lines().size(), 3u);
}

TEST_F(ResourcesTest, ALoggedPathShowsControlCharactersEscaped) {
    ConsoleCapture capture;
    using namespace std::string_literals;
    // The s suffix keeps the NUL in the string. Unescaped, the newline would split the log line in
    // two.
    EXPECT_EQ(resources.find("musics/Rock1\0\n"s, kAudioExtensions), std::nullopt);
    ASSERT_EQ(capture.texts(Channel::Error).size(), 1u);
    const std::string line = capture.texts(Channel::Error)[0];
    EXPECT_NE(line.find("musics/Rock1\\x00\\x0a"), std::string::npos) << line;
}

TEST_F(ResourcesTest, AMissingResourceIsReportedOncePerPath) {
    ConsoleCapture capture;
    // Three look-ups of one path give one error, and a different path still gets its own, in the
    // order they were first asked for.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(resources.find("musics/Missing", kAudioExtensions), std::nullopt);
    EXPECT_EQ(resources.find("musics/Other", kAudioExtensions), std::nullopt);
    const auto errors = capture.texts(Channel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("musics/Missing"), std::string::npos);
    EXPECT_NE(errors[1].find("musics/Other"), std::string::npos);
}

}  // namespace
