// The files the game writes in its data and cache folders: never through a symbolic link, an
// empty store is damage, and an interrupted save leaves no temporary file for good.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/data_folder.h"
#include "app/desktop.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/protected_storage.h"
#include "game/audio/file_downloader.h"
#include "platform/local/local_games_store.h"
#include "platform/local/local_share_sheet.h"
#include "platform/local/local_social_sdk.h"
#include "platform/services.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;
using testsupport::writeBytes;

// The game's folders for one case, and a folder outside them that links point into.
struct Folders {
    // Handed to the stores, the share sheet and the clip saver as their base folder.
    fs::path data;
    fs::path cache;
    // Holds at most the file a link points to, so any other name found here after a write was put
    // there through the link.
    fs::path outside;
};

// Sets an environment variable for the life of the object.
class ScopedVariable {
  public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid once the variable changes.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            previous_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // An empty optional means the variable was unset before, which is restored with unsetenv; a
    // variable that was set to an empty string gets that empty string back.
    ~ScopedVariable() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, at the end of its own life, so copying is
    // ruled out.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // The pointer is kept, not the text, so the name must outlive the object; the caller here
    // passes a string literal.
    const char* name_;
    std::optional<std::string> previous_;
};

// The store is a temporary, destroyed at the end of the statement, so the test looks at the folder
// after the store's destructor has run. The score and secret writers below work the same way.
void writePreferences(const Folders& f) {
    engine::PreferenceStore(f.data).setInt("wallet", 5);
}

void writeScores(const Folders& f) {
    platform::local::LocalGamesStore(f.data).addScore("board", 10, 1);
}

// Logs `events` equal events with `rotateBytes` as the size setting, so a caller picks between one
// plain append (1 MiB, 1 event) and repeated rotation (8 bytes, 3 events). The ASSERT returns from
// this helper alone; the calling test carries on with its checks.
void writeAnalytics(const Folders& f, std::uintmax_t rotateBytes, int events) {
    platform::LocalSocialSdk sdk({f.data, {}, {}, rotateBytes});
    sdk.init({}, {});
    ASSERT_TRUE(sdk.isInitialized());
    for (int i = 0; i < events; ++i)
        sdk.logAppEvent("Restart", 1.0f, {});
}

void writeSecret(const Folders& f) {
    engine::ProtectedStorage(f.data).set("RemoteConfiguration", "{}");
}

// The picture to share is a real file in the cache folder, while the share sheet writes under the
// data folder. `scoped` is declared after `bound`, so the binding ends before the services object
// it refers to is destroyed.
void share(const Folders& f) {
    const fs::path picture = f.cache / "picture.png";
    writeBytes(picture, "PNG bytes");
    platform::Services bound;
    const platform::ScopedServices scoped(bound);
    platform::LocalShareSheet({f.data, {}}).open({picture, "subject", "text", {}}, {});
}

// The cache folder reaches the code through the environment, so the variable has to be set before
// the engine and the screenshot call, and it is put back when the helper returns.
void captureTheScreen(const Folders& f) {
    const ScopedVariable cache("MELORIX_CACHE_DIR", f.cache.string());
    engine::Engine engine;
    // The share routine's picture: a relative name lands in the cache folder.
    (void)app::saveHeadlessScreenshot(engine, "sharedimg.png");
}

// The base folder is static state of the downloader. It is set to the case's data folder for the
// save and to an empty path afterwards, so that no later case inherits a temporary folder that is
// gone.
void saveClip(const Folders& f) {
    melorix::FileDownloader::BaseFolder(f.data);
    melorix::SampleClip clip;
    clip.channels = 1;
    clip.frequency = 8000;
    clip.samples = 4;
    clip.data = {0.0f, 0.5f, -0.5f, 0.0f};
    melorix::FileDownloader::Save("/tone", clip);
    melorix::FileDownloader::BaseFolder(fs::path());
}

// symlink_status looks at the name itself and does not follow it, so a dangling link still counts
// as a link. A missing name gives false rather than an exception.
bool isLink(const fs::path& file) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(file, ec));
}

// The names in `folder` that start with `stem` followed by ".corrupt-".
std::vector<fs::path> keptAside(const fs::path& file) {
    std::vector<fs::path> out;
    std::error_code ec;
    const std::string prefix = file.filename().string() + ".corrupt-";
    // With an error code the iterator becomes the end iterator when the folder can't be opened, so
    // a missing folder yields an empty list and the caller's count check reports it.
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        if (entry.path().filename().string().starts_with(prefix))
            out.push_back(entry.path());
    }
    return out;
}

// A set makes the comparison independent of the order in which the folder lists its entries.
// Subfolders are listed by name and not entered.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.insert(entry.path().filename().string());
    return names;
}

// Every file the game writes in its data or cache folder, with what makes the game write it.
TEST(GameFiles, ALinkWhereAGameFileBelongsIsMovedAsideAndItsTargetIsNeverTouched) {
    // One name to plant a link under, and the action that must come across that link.
    struct Case {
        const char* file;  // relative to the data folder, or to the cache folder when `inCache`
        bool inCache;
        std::function<void(const Folders&)> write;
    };
    const Case cases[] = {
        {"prefs.sqlite3", false, writePreferences},
        {"prefs.sqlite3-wal", false, writePreferences},
        {"prefs.sqlite3-shm", false, writePreferences},
        {"prefs.sqlite3-journal", false, writePreferences},
        {"games.sqlite3", false, writeScores},
        {"games.sqlite3-wal", false, writeScores},
        {"games.sqlite3-shm", false, writeScores},
        {"games.sqlite3-journal", false, writeScores},
        {"analytics.jsonl", false, [](const Folders& f) { writeAnalytics(f, 1u << 20, 1); }},
        // Each event passes the size, so the second rotates the file onto the link's name.
        {"analytics.jsonl.1", false, [](const Folders& f) { writeAnalytics(f, 8, 3); }},
        {"protected.bin", false, writeSecret},
        {"protected.key", false, writeSecret},
        {"melorix.lock", false,
         [](const Folders& f) {
             EXPECT_TRUE(app::DataFolder::open(f.data.string(), app::DataFolder::Use::Play));
         }},
        {"shares", false, share},
        {"shares/share-1.png", false, share},
        {"shares/share-1.txt", false, share},
        {"tone.wav", false, saveClip},
        {"sharedimg.png", true, captureTheScreen},
    };
    for (const Case& c : cases) {
        // A link to a file that is there, and one to a name that is not (which must not appear).
        for (const bool targetExists : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (targetExists ? ", to a file" : ", dangling"));
            // New folders for each pass, so a link moved aside in one pass can't be counted in the
            // next.
            testsupport::TempDir dir;
            const Folders f{dir.path() / "data", dir.path() / "cache", dir.path() / "outside"};
            for (const fs::path& folder : {f.data, f.cache, f.outside})
                fs::create_directories(folder);
            const fs::path place = (c.inCache ? f.cache : f.data) / c.file;
            // Matters for names with a folder in them: for "shares/share-1.png" it makes the real
            // "shares" folder, so that the link sits on the file alone. For the other names the
            // folder is already there.
            fs::create_directories(place.parent_path());
            const fs::path target = f.outside / "target";
            if (targetExists)
                writeBytes(target, "outside the game's folders");
            // The link is made whether or not the target exists, which gives the dangling pass its
            // setup.
            fs::create_symlink(target, place);

            // Must be in place before the write, since the message checked below is printed during
            // it.
            engine::ConsoleCapture console;
            c.write(f);

            if (targetExists) {
                EXPECT_EQ(readBytes(target), "outside the game's folders");
            }
            // Nothing was made beside the target either (SQLite's side files would be).
            EXPECT_EQ(namesIn(f.outside),
                      targetExists ? std::set<std::string>{"target"} : std::set<std::string>{});
            // The name may now hold a new file, a folder (for "shares") or nothing; what counts is
            // that it is no longer a link.
            EXPECT_FALSE(isLink(place));
            const auto aside = keptAside(place);
            // The checks below read aside[0], so they need exactly one entry. Using continue
            // instead of an ASSERT lets the remaining names still be tested.
            if (aside.size() != 1) {
                ADD_FAILURE() << aside.size() << " links kept aside";
                continue;
            }
            EXPECT_TRUE(isLink(aside[0]));
            // The link was moved as it stood: it still points at the same target, which also holds
            // for a dangling one.
            EXPECT_EQ(fs::read_symlink(aside[0]), target);
            const auto errors = console.texts(engine::Channel::Error);
            // Counts matching lines instead of requiring a single error, so other errors may
            // appear, but the move has to be reported exactly once.
            std::size_t said = 0;
            for (const std::string& line : errors) {
                if (line.find(place.string() + " is a symbolic link; moved it aside to " +
                              aside[0].string()) != std::string::npos)
                    ++said;
            }
            EXPECT_EQ(said, 1u) << ::testing::PrintToString(errors);
        }
    }
}

TEST(GameFiles, AnEmptyStoreFileIsKeptAsideAsDamageAndAFreshStoreKeepsWrites) {
    struct Case {
        const char* file;
        const char* store;
        std::function<void(const fs::path&)> write;
        // Opens the store again from the folder, so it proves that the value reached the disk and
        // not just the first object's memory.
        std::function<bool(const fs::path&)> kept;
    };
    const Case cases[] = {
        {"prefs.sqlite3", "preference store",
         [](const fs::path& data) { engine::PreferenceStore(data).setInt("wallet", 7); },
         [](const fs::path& data) { return engine::PreferenceStore(data).getInt("wallet") == 7; }},
        {"games.sqlite3", "game services store",
         [](const fs::path& data) { platform::local::LocalGamesStore(data).addScore("b", 9, 1); },
         [](const fs::path& data) {
             return platform::local::LocalGamesStore(data).topScores("b", 1).size() == 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testsupport::TempDir data;
        const fs::path file = data.path() / c.file;
        writeBytes(file, "");
        {
            engine::ConsoleCapture console;
            c.write(data.path());
            const auto errors = console.texts(engine::Channel::Error);
            // An ASSERT, because errors[0] is read next.
            ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
            // The expected text stops at ".corrupt-", leaving the rest of the kept file's name
            // open; keptAside finds the file by the same prefix.
            EXPECT_NE(errors[0].find(std::string(c.store) + " " + file.string() +
                                     " cannot be used as a store (the file is empty); moved it "
                                     "aside to " +
                                     file.string() + ".corrupt-"),
                      std::string::npos)
                << errors[0];
        }
        const auto aside = keptAside(file);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::file_size(aside[0]), 0u);
        // The first capture ended with its block, so this one sees just the second opening. A
        // store file that was still empty would be reported again here.
        engine::ConsoleCapture quiet;
        EXPECT_TRUE(c.kept(data.path()));
        EXPECT_TRUE(quiet.texts(engine::Channel::Error).empty()) << "the fresh store is whole";
    }
}

TEST(GameFiles, TemporaryFilesOfAnInterruptedSaveGoOnceTheFolderIsHeld) {
    testsupport::TempDir data;
    const fs::path folder = data.path();
    // What mkostemp leaves of a save killed before its rename, and names that only look alike.
    const std::vector<std::string> leftovers = {"protected.bin.tmp-Ab3xYz",
                                                "protected.bin.tmp-000000"};
    // Near misses of the pattern, whose suffix is the six characters mkostemp fills in: no suffix
    // at all, eight characters ("toolong1"), another file's stem, and the real store file itself.
    const std::vector<std::string> others = {"protected.bin.tmp-", "protected.bin.tmp-toolong1",
                                             "prefs.sqlite3.tmp-Ab3xYz", "protected.bin"};
    for (const auto& name : leftovers)
        writeBytes(folder / name, "sealed bytes");
    for (const auto& name : others)
        writeBytes(folder / name, "not a leftover");
    // Here the link's target lies in the same folder, under a name that doesn't match the pattern,
    // while the link's own suffix "link00" has the six characters and does match.
    const fs::path outside = folder / "outside";
    writeBytes(outside, "linked");
    fs::create_symlink(outside, folder / "protected.bin.tmp-link00");

    // A command that only reads takes no lock, so it leaves them: a game may be saving.
    ASSERT_TRUE(app::DataFolder::open(folder.string(), app::DataFolder::Use::Look));
    EXPECT_TRUE(fs::exists(folder / leftovers[0]));
    {
        // `held` has to live to the end of the block, because the second claim below is refused
        // while it exists.
        const auto held = app::DataFolder::open(folder.string(), app::DataFolder::Use::Play);
        ASSERT_TRUE(held);
        for (const auto& name : leftovers)
            EXPECT_FALSE(fs::exists(fs::symlink_status(folder / name))) << name;
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "protected.bin.tmp-link00")));
        // Removing the link must delete the name and leave the file behind it as it was.
        EXPECT_EQ(readBytes(outside), "linked");
        for (const auto& name : others)
            EXPECT_EQ(readBytes(folder / name), "not a leftover") << name;

        // While the folder is held, another claim on it removes nothing.
        writeBytes(folder / leftovers[0], "another run's save in progress");
        engine::ConsoleCapture console;
        // Both claims come from one process, so the lock has to conflict within a process as well
        // as between two.
        EXPECT_FALSE(app::DataFolder::open(folder.string(), app::DataFolder::Use::Play));
        EXPECT_TRUE(console.contains("another Melorix is using " + folder.string()));
        // Leftovers may be cleared only after the claim has succeeded. Clearing them first would
        // delete the temporary file of a save that the holder is still writing.
        EXPECT_TRUE(fs::exists(folder / leftovers[0]));
    }
}

}  // namespace
