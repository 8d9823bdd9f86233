// The desktop share sheet: clipboard, kept copies that never overwrite, honest outcomes.

#include "platform/local/local_share_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "platform/services.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::ShareOutcome;

// Shares a small picture through the desktop sheet and judges the result by what is left behind:
// the reported outcome, the clipboard text, the numbered files in the shares folder and the
// console errors. The fixture works in a temporary directory on real files and binds an engine
// into the platform services for the sheet to use. Its share helper opens the sheet, waits for
// nothing, and hands back what the callback received. Tests prepare the disk first, since the
// state of the shares folder decides which number a share gets or whether it fails.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LocalShareSheetTest : public ::testing::Test {
  public:
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // test shares them.
    LocalShareSheetTest() { std::ofstream(picture, std::ios::binary) << "PNG bytes"; }
    // Shares and returns the outcome reported (Unknown when none was).
    std::pair<ShareOutcome, std::string> share(const fs::path& attachment) {
        // A seed that no successful share reports: an empty target must come from the callback,
        // not from a callback that never ran.
        std::pair<ShareOutcome, std::string> got{ShareOutcome::Unknown, "<none>"};
        int calls = 0;
        sheet.open({attachment, "This is my score", "Ho totalizzato 7 punti.", "com.whatsapp"},
                   [&](ShareOutcome outcome, const std::string& target) {
                       got = {outcome, target};
                       ++calls;
                   });
        // The callback captures locals by reference, so it has to run before open returns, and
        // exactly once.
        EXPECT_EQ(calls, 1);
        return got;
    }

    engine::ConsoleCapture console;
    testsupport::TempDir dir;
    // Built from dir, so it must stay declared after it.
    fs::path picture = dir.path() / "sharedimg.png";
    engine::Engine game;
    // Holds the address of game. Declared after it, the binding is also destroyed first and never
    // outlasts the engine it points to.
    platform::ScopedServices bound{[this] {
        platform::Services s;
        s.engine = &game;
        return s;
    }()};
    // The data folder is not created here; tests that need it beforehand make it themselves.
    platform::LocalShareSheet sheet{{dir.path() / "data", {}}};
};

TEST_F(LocalShareSheetTest, NoPhoneAppIsInstalledOnADesktop) {
    for (const char* app : {"com.whatsapp", "com.twitter.android", ""})
        EXPECT_FALSE(sheet.isAppInstalled(app)) << app;
}

TEST_F(LocalShareSheetTest, ASharePutsTheTextOnTheClipboardAndKeepsBothFiles) {
    const auto [outcome, target] = share(picture);
    EXPECT_EQ(outcome, ShareOutcome::Shared);
    EXPECT_EQ(target, "");
    // The message alone goes to the clipboard; the title shows up just as the first line of the
    // kept text file.
    EXPECT_EQ(game.clipboardText(), "Ho totalizzato 7 punti.");
    const fs::path folder = sheet.sharesFolder();
    EXPECT_EQ(contents(folder / "share-1.png"), "PNG bytes");
    EXPECT_EQ(contents(folder / "share-1.txt"), "This is my score\nHo totalizzato 7 punti.\n");
}

TEST_F(LocalShareSheetTest, SharesNeverOverwriteOneAnother) {
    // A copy left by an earlier run, and one of two files of a share that went wrong.
    fs::create_directories(sheet.sharesFolder());
    std::ofstream(sheet.sharesFolder() / "share-1.png") << "earlier run";
    // One file of a pair is enough to use up a number: 1 is taken by a picture, 2 by a text, so
    // the first share below gets 3 and the next 4.
    std::ofstream(sheet.sharesFolder() / "share-2.txt") << "earlier text";
    EXPECT_EQ(share(picture).first, ShareOutcome::Shared);
    std::ofstream(picture, std::ios::binary | std::ios::trunc) << "second picture";
    EXPECT_EQ(share(picture).first, ShareOutcome::Shared);

    EXPECT_EQ(contents(sheet.sharesFolder() / "share-1.png"), "earlier run");
    EXPECT_EQ(contents(sheet.sharesFolder() / "share-2.txt"), "earlier text");
    // Filling the gap would pair a new picture with the text of an older share.
    EXPECT_FALSE(fs::exists(sheet.sharesFolder() / "share-2.png"));
    EXPECT_EQ(contents(sheet.sharesFolder() / "share-3.png"), "PNG bytes");
    EXPECT_EQ(contents(sheet.sharesFolder() / "share-4.png"), "second picture");
    ASSERT_TRUE(sheet.lastKept());
    EXPECT_EQ(*sheet.lastKept(), sheet.sharesFolder() / "share-4.png");
}

TEST_F(LocalShareSheetTest, AShareThatCannotBeKeptIsNotShared) {
    struct Case {
        const char* label;
        std::function<void(LocalShareSheetTest&)> spoil;
    };
    const std::vector<Case> cases = {
        {"no picture", [](LocalShareSheetTest& t) { fs::remove(t.picture); }},
        {"shares is a file",
         [](LocalShareSheetTest& t) {
             fs::create_directories(t.dir.path() / "data");
             std::ofstream(t.sheet.sharesFolder()) << "not a folder";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LocalShareSheetTest& t = *this;
        fs::remove_all(t.dir.path() / "data");
        std::ofstream(t.picture, std::ios::binary) << "PNG bytes";
        c.spoil(t);
        console.clear();
        EXPECT_EQ(share(picture).first, ShareOutcome::NotShared);
        EXPECT_EQ(console.texts(engine::Channel::Error).size(), 1u);
    }
}

}  // namespace
