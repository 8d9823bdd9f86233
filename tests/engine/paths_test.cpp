/*
 * Checks how the engine picks its data, cache and assets folders from an explicit override,
 * environment variables and the executable's place. The tests share a fixture that gives each one
 * a cleared set of variables and a temp folder, so results don't depend on the machine's own
 * settings. Tables of cases then set variables or lay out folders, call the engine function and
 * compare the path it returns. The environment belongs to the whole process, so these tests must
 * not run on parallel threads.
 */
#include "engine/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/console.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A variable that a test sets has to be listed here, or its value leaks into the tests that follow
// in the same process.
constexpr const char* kVariables[] = {"HOME",           "MELORIX_DATA_DIR",
                                      "XDG_DATA_HOME",  "MELORIX_CACHE_DIR",
                                      "XDG_CACHE_HOME", "MELORIX_ASSETS_DIR"};

// Saves the folder variables, clears them for the test and puts them back afterwards.
class PathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, which may invalidate the pointer from getenv.
            // The optional keeps a variable that was unset apart from one that was set but empty,
            // so TearDown can restore either.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    // Built with the fixture, before SetUp, and destroyed after TearDown, so each test gets a
    // fresh folder.
    testsupport::TempDir dir;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// One folder family under test. The same cases run for each kind, with the variable names and the
// home default filled in from here.
struct Kind {
    const char* name;
    std::function<fs::path(const std::optional<fs::path>&)> resolve;
    const char* ownVariable;
    const char* xdgVariable;
    const char* homeDefault;
};

struct Case {
    const char* name;
    // nullopt leaves the override out or the variable unset, while "" sets the variable to an
    // empty value.
    std::optional<std::string> override, own, xdg;  // "@" stands for the temp folder
    // nullptr means the kind's homeDefault.
    const char* expected;                           // relative to the temp folder
};

TEST_F(PathsTest, FolderFollowsOverrideThenOwnVariableThenXdgThenHome) {
    const std::vector<Kind> kinds = {
        {"data", [](const auto& o) { return engine::dataDirectory(o); }, "MELORIX_DATA_DIR",
         "XDG_DATA_HOME", "home/.local/share/melorix"},
        {"cache", [](const auto& o) { return engine::cacheDirectory(o); }, "MELORIX_CACHE_DIR",
         "XDG_CACHE_HOME", "home/.cache/melorix"},
    };
    const std::vector<Case> cases = {
        {"override wins", "@/given", "@/own", "@/xdg", "given"},
        {"own variable over xdg", std::nullopt, "@/own", "@/xdg", "own"},
        {"empty own variable is unset", std::nullopt, "", "@/xdg", "xdg/melorix"},
        {"xdg gets a melorix folder", std::nullopt, std::nullopt, "@/xdg", "xdg/melorix"},
        {"relative xdg is ignored", std::nullopt, std::nullopt, "xdg", nullptr},
        {"empty xdg is unset", std::nullopt, std::nullopt, "", nullptr},
        {"home by default", std::nullopt, std::nullopt, std::nullopt, nullptr},
    };
    const std::string root = dir.path().string();
    // With root /tmp/t, "@/own" becomes "/tmp/t/own"; "xdg" and "" pass unchanged, which the
    // relative and empty cases need.
    auto expand = [&](const std::string& text) {
        return text.starts_with("@") ? root + text.substr(1) : text;
    };
    // Stays set for the whole loop and points into the temp folder, so the home default never
    // touches the real home.
    setenv("HOME", (root + "/home").c_str(), 1);
    for (const Kind& kind : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            // Clears what the previous case set; otherwise its own variable would win over the xdg
            // value tested next.
            unsetenv(kind.ownVariable);
            unsetenv(kind.xdgVariable);
            // Tests whether the optional holds a value, not whether the text is empty, so "" still
            // reaches setenv.
            if (c.own)
                setenv(kind.ownVariable, expand(*c.own).c_str(), 1);
            if (c.xdg)
                setenv(kind.xdgVariable, expand(*c.xdg).c_str(), 1);
            std::optional<fs::path> override;
            if (c.override)
                override = expand(*c.override);
            // For "relative xdg is ignored" expected is null, so the data kind wants
            // home/.local/share/melorix under the temp folder and the cache kind
            // home/.cache/melorix.
            const fs::path expected = dir.path() / (c.expected ? c.expected : kind.homeDefault);
            const fs::path got = kind.resolve(override);
            EXPECT_EQ(got, expected);
            // The test makes none of these folders itself, so the resolver must have. Several
            // cases share a path, so it must also accept a folder that already exists.
            EXPECT_TRUE(fs::is_directory(got));
        }
    }
}

TEST_F(PathsTest, AFolderThatCannotBeMadeIsLoggedAndStillReturned) {
    // The unnamed stream closes at the end of the statement. A regular file as parent makes
    // creating the folder fail whatever the user's permissions are.
    std::ofstream(dir.path() / "plain-file") << "x";
    const fs::path impossible = dir.path() / "plain-file" / "data";
    engine::ConsoleCapture console;
    EXPECT_EQ(engine::dataDirectory(impossible), impossible);
    EXPECT_EQ(console.texts(engine::Channel::Error).size(), 1u);
}

TEST_F(PathsTest, AssetsComeFromTheirVariableElseTheBuildTreeOfTheExecutable) {
    // The test programs sit in <build>/tests, the game in <build>/src: both find <build>/assets.
    const fs::path buildAssets = fs::path(MELORIX_BINARY).parent_path().parent_path() / "assets";
    // Without this folder in the build tree, the two default cases below would have nothing to
    // find.
    ASSERT_TRUE(fs::is_directory(buildAssets));
    struct AssetsCase {
        const char* name;
        std::optional<std::string> variable;  // "@" stands for the temp folder
        fs::path expected;
    };
    const std::string root = dir.path().string();
    const AssetsCase cases[] = {
        {"the variable wins", "@/art", dir.path() / "art"},
        {"even when the folder is missing", "@/missing", dir.path() / "missing"},
        {"an empty variable is unset", "", buildAssets},
        {"the build tree by default", std::nullopt, buildAssets},
    };
    for (const AssetsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case sets nothing and relies on this to drop the empty value left by the one
        // before.
        unsetenv("MELORIX_ASSETS_DIR");
        if (c.variable) {
            const std::string value =
                c.variable->starts_with("@") ? root + c.variable->substr(1) : *c.variable;
            setenv("MELORIX_ASSETS_DIR", value.c_str(), 1);
        }
        const fs::path got = engine::assetsDirectory();
        // equivalent compares the folders themselves, so a different spelling of the same path
        // passes. It reports an error for missing paths, so those are compared as paths instead.
        if (fs::exists(c.expected))
            EXPECT_TRUE(fs::equivalent(got, c.expected)) << got;
        else
            EXPECT_EQ(got, c.expected);
    }
}

TEST_F(PathsTest, AssetsBesideAnExecutableAreTheFirstLayoutThatHoldsAManifest) {
    // A layout counts only with its manifest: an empty assets folder (a stray mkdir, a half
    // copy) must not hide the installed one.
    struct LayoutCase {
        const char* name;
        std::vector<const char*> folders;    // made under the root
        // Each must also be in folders, because opening a stream does not create directories.
        std::vector<const char*> manifests;  // folders given a manifest
        const char* executable;
        const char* expected;
    };
    const LayoutCase cases[] = {
        {"the build tree",
         {"build/src", "build/assets"},
         {"build/assets"},
         "build/src/melorix",
         "build/assets"},
        {"an assets folder beside the program",
         {"game/assets"},
         {"game/assets"},
         "game/melorix",
         "game/assets"},
        {"an install",
         {"usr/bin", "usr/share/melorix/assets"},
         {"usr/share/melorix/assets"},
         "usr/bin/melorix",
         "usr/share/melorix/assets"},
        {"an install behind an assets folder without a manifest",
         {"usr/bin", "usr/assets", "usr/share/melorix/assets"},
         {"usr/share/melorix/assets"},
         "usr/bin/melorix",
         "usr/share/melorix/assets"},
        {"nothing anywhere names where an install keeps them",
         {"copy/bin"},
         {},
         "copy/bin/melorix",
         "copy/share/melorix/assets"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as a folder name, so layouts can't see each other's files and
        // names must be unique.
        const fs::path root = dir.path() / c.name;
        for (const char* folder : c.folders)
            fs::create_directories(root / folder);
        for (const char* folder : c.manifests)
            std::ofstream(root / folder / engine::kAssetsManifest) << "menu/background\n";
        // The executable is never created; only its path matters here.
        const fs::path got = engine::assetsDirectoryBeside(root / c.executable);
        EXPECT_EQ(got, root / c.expected);
        // The case without manifests still gets a path back, but assetsPresent must be false for
        // it.
        EXPECT_EQ(engine::assetsPresent(got), !c.manifests.empty());
    }
}

}  // namespace
