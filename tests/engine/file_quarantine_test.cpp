/*
 * Checks that a damaged file is set aside under a timestamped name without overwriting anything
 * kept earlier. Each test works in its own temporary directory and passes a fixed time, so the
 * resulting names can be written out in full. A result carries either the new path or a text
 * saying why nothing was moved.
 */
#include "engine/file_quarantine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

namespace fs = std::filesystem;
using namespace std::chrono;

// sys_days counts from midnight UTC, so the stamp made from this is the same in every local time
// zone.
const system_clock::time_point kTime = sys_days{2026y / 12 / 23} + 7h + 26min + 5s;

TEST(FileQuarantine, StampIsCompactUtc) {
    EXPECT_EQ(engine::utcStamp(kTime), "20261223T072605Z");
}

TEST(FileQuarantine, NothingKeptAsideIsEverReplaced) {
    testsupport::TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    const std::string base = file.string() + ".corrupt-20261223T072605Z";
    const std::vector<std::string> expected = {base, base + "-1", base + "-2"};
    // The time is the same in each round, so only the number at the end can keep the names apart.
    // The file is written anew each time because the previous round moved it away.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        writeBytes(file, "copy " + std::to_string(i));
        const auto result = engine::quarantineFile(file, {}, kTime);
        ASSERT_TRUE(result.movedTo) << result.failure;
        EXPECT_EQ(result.movedTo->string(), expected[i]);
    }
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(readBytes(expected[i]), "copy " + std::to_string(i));
    EXPECT_FALSE(fs::exists(file));
}

TEST(FileQuarantine, SiblingsMoveAlongAndTheirNamesCountAsTaken) {
    testsupport::TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite3";
    const std::string base = file.string() + ".corrupt-20261223T072605Z";
    // The plain stamped name is still free, but its journal name is not. The whole set therefore
    // moves on to "-1", which keeps the main file and its journal under one common base.
    writeBytes(base + "-wal", "an older set's journal");  // only the sibling name is taken
    writeBytes(file, "main");
    writeBytes(file.string() + "-wal", "journal");

    const auto result = engine::quarantineFile(file, {"-wal", "-shm"}, kTime);
    ASSERT_TRUE(result.movedTo) << result.failure;
    EXPECT_EQ(result.movedTo->string(), base + "-1");
    EXPECT_EQ(readBytes(base + "-1"), "main");
    EXPECT_EQ(readBytes(base + "-1-wal"), "journal");
    // A listed sibling that does not exist is passed over without making the move fail.
    EXPECT_FALSE(fs::exists(base + "-1-shm"));
    EXPECT_EQ(readBytes(base + "-wal"), "an older set's journal");
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
}

TEST(FileQuarantine, AMissingFileIsReportedNotMoved) {
    testsupport::TempDir dir;
    const auto result = engine::quarantineFile(dir.path() / "absent", {}, kTime);
    EXPECT_FALSE(result.movedTo);
    EXPECT_FALSE(result.failure.empty());
}

}  // namespace
