// The folder lock: one holder at a time, a waiter gets it when the holder lets go, and a link in
// the lock file's place is never followed.

#include "engine/lock_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "engine/console.h"
#include "support/files.h"
#include "support/patience.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(LockFile, OneHolderAtATimeAndTheLockGoesWithItsHolder) {
    testsupport::TempDir dir;
    const fs::path file = dir.path() / "app.lock";
    std::optional<engine::LockFile> first(std::in_place, file);
    ASSERT_TRUE(first->opened()) << first->failure();
    ASSERT_TRUE(first->lock());
    EXPECT_TRUE(first->lock()) << "taking a held lock again is a no-op";

    // Separate opens of one file are separate holders, in one process as in two.
    engine::LockFile second(file);
    ASSERT_TRUE(second.opened());
    EXPECT_FALSE(second.lock());
    EXPECT_TRUE(second.failure().empty()) << "busy is no failure";
    first.reset();
    EXPECT_TRUE(second.lock());

    engine::LockFile moved = std::move(second);
    EXPECT_TRUE(moved.locked());
    EXPECT_FALSE(engine::LockFile(file).lock());
}

TEST(LockFileThread, AWaiterGetsTheLockWhenTheHolderLetsGo) {
    testsupport::TempDir dir;
    const fs::path file = dir.path() / "app.lock";
    std::optional<engine::LockFile> holder(std::in_place, file);
    ASSERT_TRUE(holder->lock());
    bool got = false;
    engine::LockFile waiter(file);
    // The wait is only a hang limit: the holder lets go right after the waiter starts.
    std::thread waiting([&] { got = waiter.lock(testsupport::kPatience); });
    holder.reset();
    waiting.join();
    EXPECT_TRUE(got);
}

TEST(LockFile, AFolderThatTakesNoFilesCannotBeLockedAndALinkIsNotFollowed) {
    testsupport::TempDir dir;
    testsupport::writeBytes(dir.path() / "plain", "x");
    const engine::LockFile nowhere(dir.path() / "plain" / "app.lock");
    EXPECT_FALSE(nowhere.opened());
    EXPECT_FALSE(nowhere.failure().empty());

    const fs::path target = dir.path() / "target";
    fs::create_symlink(target, dir.path() / "app.lock");
    engine::ConsoleCapture console;
    engine::LockFile lock(dir.path() / "app.lock");
    EXPECT_TRUE(lock.opened());
    EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "the link's target was made";
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(dir.path() / "app.lock")));
    EXPECT_TRUE(console.contains("is a symbolic link; moved it aside to"));
}

}  // namespace
