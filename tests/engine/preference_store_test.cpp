/*
 * Checks the preference store against real SQLite files, each test working in a folder of its own.
 * Many tests write through one store, then look at the result through a second store or a plain
 * SQLite connection, so a value that lives only in the first store's memory does not pass. Others
 * plant a file before the store opens, refuse its writes with triggers, share it between threads
 * or kill the process that writes. A console capture has to exist before the store whose opening
 * it watches, because the counts of logged lines are part of what is checked.
 */
#include "engine/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/console.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

namespace fs = std::filesystem;
using engine::Channel;
using engine::ConsoleCapture;
using engine::PreferenceStore;

// A plain connection of its own, the way a maintainer would look at the file with `sqlite3`.
class RawDatabase {
  public:
    // sqlite3_open creates a missing file, which makeDatabase relies on to start from nothing. A
    // failure throws, so a test does not go on with a database it could not open.
    explicit RawDatabase(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }
    ~RawDatabase() { sqlite3_close(db_); }

    // Runs every statement in `sql`, separated by semicolons, until one fails. A failure throws,
    // so broken set-up ends the test instead of letting it pass for the wrong reason.
    void exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            // SQLite owns the message buffer, so its text is copied before sqlite3_free releases
            // it and the copy goes into the exception.
            std::string text = message ? message : "?";
            sqlite3_free(message);
            throw std::runtime_error(text);
        }
    }

    // The first column of the first row of `sql` with ?1 bound to `argument`; none if no row.
    std::optional<std::string> text(const char* sql, std::string_view argument = {}) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        if (sqlite3_bind_parameter_count(statement) > 0)
            sqlite3_bind_text(statement, 1, argument.data(), static_cast<int>(argument.size()),
                              SQLITE_TRANSIENT);
        std::optional<std::string> out;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // Reading bytes plus a length keeps text with embedded NULs whole, and SQLite renders
            // an integer as its digits, so count(*) comes back as "0" or "4". The pointer is null
            // for an empty value, hence the "" with length 0.
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 0));
            out.emplace(bytes ? bytes : "", sqlite3_column_bytes(statement, 0));
        }
        // Finalizing frees the memory `bytes` pointed to, so it has to follow the copy into `out`.
        // It also ends the read, so this connection does not keep a snapshot or lock open between
        // calls.
        sqlite3_finalize(statement);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

// GoogleTest builds a new fixture for each test, so each one starts with its own `dir`. `file()`
// is the path the store uses inside that folder, which lets a test plant a file there first or
// open it beside the store.
class PreferenceStoreTest : public ::testing::Test {
  protected:
    fs::path file() const { return dir.path() / "prefs.sqlite3"; }

    testsupport::TempDir dir;
};

// One key and what reading it must give. The name doubles as the key, and an empty `stored` means
// the key is not written. A value of one type read as the other gives that read's fallback: the
// text "42" read with fallback -1 gives -1, not 42.
struct ReadCase {
    const char* name;
    std::optional<PreferenceStore::Value> stored;
    std::int64_t intFallback;
    const char* stringFallback;
    bool has;
    std::int64_t expectInt;
    std::string expectString;
};

TEST_F(PreferenceStoreTest, ReadsGiveTheValueOrTheFallbackBeforeAndAfterReopening) {
    const std::vector<ReadCase> cases = {
        {"absent", std::nullopt, 0, "", false, 0, ""},
        {"absent with fallbacks", std::nullopt, 7, "none", false, 7, "none"},
        {"whole number", std::int64_t{42}, -1, "none", true, 42, "none"},
        {"zero is a value", std::int64_t{0}, 5, "none", true, 0, "none"},
        {"number-like text stays text", std::string("42"), -1, "none", true, -1, "42"},
        {"empty text is a value", std::string(), -1, "none", true, -1, ""},
    };
    // The same expectations run on the store that wrote the values and on one that has only the
    // file to go by, so a difference between the two shows which side lost the value.
    auto check = [&](const PreferenceStore& store, const char* when) {
        for (const ReadCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + when);
            EXPECT_EQ(store.has(c.name), c.has);
            EXPECT_EQ(store.getInt(c.name, c.intFallback), c.expectInt);
            EXPECT_EQ(store.getString(c.name, c.stringFallback), c.expectString);
        }
    };
    {
        PreferenceStore store(dir.path());
        for (const ReadCase& c : cases) {
            if (!c.stored)
                continue;
            if (const auto* number = std::get_if<std::int64_t>(&*c.stored))
                store.setInt(c.name, *number);
            else
                store.setString(c.name, std::get<std::string>(*c.stored));
        }
        check(store, "while open");
    }
    // Created before the reopening so that anything logged while loading is caught; an ordinary
    // file must load silently.
    ConsoleCapture console;
    PreferenceStore reopened(dir.path());
    check(reopened, "after reopening");
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(PreferenceStoreTest, ValuesKeepTheirSqliteTypeAndExactContent) {
    // The extremes of each type: the ends of the 64-bit range, digits with leading zeros that
    // would become 42 if treated as a number, a NUL inside the text (hence the explicit length 3)
    // and a value too long for one page.
    const std::vector<std::pair<std::string, PreferenceStore::Value>> values = {
        {"int.min", std::numeric_limits<std::int64_t>::min()},
        {"int.max", std::numeric_limits<std::int64_t>::max()},
        {"int.negative", std::int64_t{-1}},
        {"text.empty", std::string()},
        {"text.number", std::string("0042")},
        {"text.unicode", std::string("h\xC3\xA9llo \xE2\x9C\x93")},
        {"text.nul", std::string("a\0b", 3)},
        {"text.long", std::string(20000, 'x')},  // spans overflow pages
    };
    {
        PreferenceStore store(dir.path());
        for (const auto& [key, value] : values) {
            if (const auto* number = std::get_if<std::int64_t>(&value))
                store.setInt(key, *number);
            else
                store.setString(key, std::get<std::string>(value));
        }
    }
    RawDatabase raw(file());
    PreferenceStore reopened(dir.path());
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        const bool isInt = std::holds_alternative<std::int64_t>(value);
        // typeof reports the storage class of the row itself, so an integer saved as text would be
        // noticed here even if the store converted it back on reading.
        EXPECT_EQ(raw.text("SELECT typeof(value) FROM preferences WHERE key = ?1", key),
                  isInt ? "integer" : "text");
        if (isInt)
            EXPECT_EQ(reopened.getInt(key, 99), std::get<std::int64_t>(value));
        else
            EXPECT_EQ(reopened.getString(key, "fallback"), std::get<std::string>(value));
    }
    // entries() comes back ordered by key. The keys here are distinct, so sorting the pairs
    // compares keys alone and gives the same order.
    auto sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_TRUE(reopened.entries() == sorted);
}

TEST_F(PreferenceStoreTest, OverwritesAndRemovalsAreOnDiskWhenTheCallReturns) {
    PreferenceStore store(dir.path());
    // A second connection sees committed data only, so what it reads while the store is still open
    // proves that the call itself committed.
    RawDatabase raw(file());
    store.setInt("coins", 10);
    store.setString("coins", "ten");  // a key may change type
    EXPECT_EQ(
        raw.text("SELECT typeof(value) || ':' || value FROM preferences WHERE key = ?1", "coins"),
        "text:ten");
    EXPECT_EQ(store.getInt("coins", -1), -1);

    store.setInt("level", 3);
    store.remove("level");
    store.remove("never-set");
    // count(*) yields a row even when nothing matches, so a removed key reads as "0" rather than
    // as no result.
    EXPECT_EQ(raw.text("SELECT count(*) FROM preferences WHERE key = ?1", "level"), "0");
    EXPECT_FALSE(store.has("level"));
    // WAL mode is recorded in the database file, so this separate connection reports the mode the
    // store set.
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
}

// The game quits by closing its stores: what a player saved must already be on disk then, so
// that closing writes and syncs nothing, and files taken as they are just before the close (a
// power cut at quit) hold every value.
TEST_F(PreferenceStoreTest, ClosingWritesNothingAndTheFilesBeforeTheCloseHoldEverySave) {
    // Listed in key order, because it is compared directly with entries(). The overwritten 900 and
    // the removed key must not show up.
    const std::vector<std::pair<std::string, PreferenceStore::Value>> expected = {
        {"bestScore", std::int64_t{1250}},
        {"playerName", std::string("ada")},
        {"sound", std::int64_t{0}},
        {"unlocked", std::string(5000, 'u')},  // an overflow page
    };
    const fs::path before = dir.path() / "before";
    fs::create_directories(before);
    std::map<std::string, std::string> bytesBeforeClose;
    {
        PreferenceStore store(dir.path());
        store.setInt("bestScore", 900);
        store.setInt("bestScore", 1250);
        store.setString("playerName", "ada");
        store.setInt("removed", 1);
        store.remove("removed");
        store.setAll({{"sound", std::int64_t{0}}, {"unlocked", std::string(5000, 'u')}});
        // Has to run while the store is open, since an ordinary close of the last connection folds
        // the WAL into the main file and deletes it. Commits may still sit in the WAL alone, so
        // both files are copied; the shared-memory index is left out because SQLite rebuilds it.
        for (const char* name : {"prefs.sqlite3", "prefs.sqlite3-wal"}) {
            if (fs::exists(dir.path() / name)) {
                bytesBeforeClose[name] = readBytes(dir.path() / name);
                fs::copy_file(dir.path() / name, before / name);
            }
        }
    }
    for (const auto& [name, bytes] : bytesBeforeClose) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readBytes(dir.path() / name), bytes) << "the close wrote to the file";
    }
    // The folder closed normally and the copy taken before the close must give the same entries,
    // and neither may log anything on opening.
    for (const fs::path& folder : {dir.path(), before}) {
        SCOPED_TRACE(folder.string());
        ConsoleCapture console;
        PreferenceStore reopened(folder);
        EXPECT_TRUE(reopened.entries() == expected);
        EXPECT_TRUE(console.lines().empty());
    }
}

TEST_F(PreferenceStoreTest, EntriesAreSortedByKeyWithTheirTypes) {
    PreferenceStore store(dir.path());
    store.setString("b", "two");
    store.setInt("c", 3);
    store.setInt("a", 1);
    const std::vector<std::pair<std::string, PreferenceStore::Value>> expected = {
        {"a", std::int64_t{1}}, {"b", std::string("two")}, {"c", std::int64_t{3}}};
    EXPECT_EQ(store.entries(), expected);
}

// A file that cannot serve as the store, and how to make one.
struct DamagedCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

// The connection closes on return, so the file is complete and unlocked before a caller edits its
// bytes or opens a store on it.
void makeDatabase(const fs::path& file, const char* sql) {
    RawDatabase raw(file);
    raw.exec(sql);
}

void makeDamagedPages(const fs::path& file) {
    {
        RawDatabase raw(file);
        // The page size has to be set before the first table is created, as it does not change an
        // existing database without a rebuild. Small pages spread the rows over many of them: 400
        // rows of 88 characters make over 35,000 bytes, more than 30 pages of 1024.
        raw.exec("PRAGMA page_size=1024");
        raw.exec(
            "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
            "WITHOUT ROWID");
        raw.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
            "INSERT INTO preferences SELECT printf('key%05d', i), printf('%080d', i) FROM n");
    }
    std::string bytes = readBytes(file);
    ASSERT_GT(bytes.size(), 8u * 1024u);
    // Overwrites bytes 3072 to 6143, which are pages 4 to 6. Page 1, with the header and the
    // schema, stays intact, so the file still looks like a store with the right table until its
    // rows are read. The size check above keeps these writes inside the file.
    for (std::size_t i = 3 * 1024; i < 6 * 1024; ++i)
        bytes[i] = static_cast<char>(0xA5);
    writeBytes(file, bytes);
}

// Runs from files that are not SQLite at all, through valid databases whose `preferences` has the
// wrong shape, to the right table with broken contents. Each entry gets past checks that stop an
// earlier one.
const std::vector<DamagedCase> kDamagedFiles = {
    {"garbage", [](const fs::path& f) { writeBytes(f, std::string(5000, '\x7f') + "junk"); }},
    {"sqlite header then garbage",
     [](const fs::path& f) {
         // The length 16 keeps the NUL that ends SQLite's magic string; without it the literal
         // would stop at 15 bytes and the header would not match.
         writeBytes(f, std::string("SQLite format 3\0", 16) + std::string(4000, '\x01'));
     }},
    {"rowid table",
     [](const fs::path& f) {
         makeDatabase(f, "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
     }},
    {"typed value column",
     [](const fs::path& f) {
         // A TEXT column converts integers on insert, so a stored 42 would come back as '42' and
         // lose its type.
         makeDatabase(f,
                      "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT "
                      "NULL) WITHOUT ROWID");
     }},
    {"extra column",
     [](const fs::path& f) {
         makeDatabase(f,
                      "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value NOT NULL, "
                      "extra) WITHOUT ROWID");
     }},
    {"view in place of the table",
     [](const fs::path& f) { makeDatabase(f, "CREATE VIEW preferences AS SELECT 1 AS key"); }},
    {"damaged pages", makeDamagedPages},
    {"wrong free-page count",  // only the integrity check notices this one
     [](const fs::path& f) {
         makeDatabase(f,
                      "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                      "WITHOUT ROWID; INSERT INTO preferences VALUES('a', 1)");
         std::string bytes = readBytes(f);
         // Bytes 36 to 39 of the SQLite header hold the number of free pages, big-endian. This
         // claims 5 where the new database has none, while the table and its row stay readable.
         bytes.replace(36, 4, std::string("\0\0\0\5", 4));
         writeBytes(f, bytes);
     }},
};

TEST_F(PreferenceStoreTest, AFileThatIsNoStoreIsKeptAsideAndAFreshStoreWorks) {
    for (const DamagedCase& c : kDamagedFiles) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir folder;
        const fs::path prefs = folder.path() / "prefs.sqlite3";
        c.make(prefs);
        const std::string original = readBytes(prefs);
        {
            ConsoleCapture console;
            PreferenceStore store(folder.path());
            const auto errors = console.texts(Channel::Error);
            // One line in total and one error together mean that the error is the only thing
            // logged. It must name both the original path and the new name, so that a player's
            // data can be found again.
            ASSERT_EQ(console.lines().size(), 1u);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(prefs.string()), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("corrupt-"), std::string::npos) << errors[0];
            EXPECT_TRUE(store.persistent());
            EXPECT_TRUE(store.entries().empty());
            store.setInt("after", 1);
        }
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            if (entry.path().filename().string().starts_with("prefs.sqlite3.corrupt-"))
                aside.push_back(entry.path());
        }
        // Exactly one match also shows that no journal sibling was left under the same prefix.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), original) << "kept exactly as found";

        // The replacement must be a proper store: opening it again logs nothing and does not set
        // it aside a second time.
        ConsoleCapture console;
        PreferenceStore reopened(folder.path());
        EXPECT_TRUE(console.lines().empty());
        EXPECT_EQ(reopened.getInt("after"), 1);
    }
}

TEST_F(PreferenceStoreTest, JournalSiblingsOfABadFileMoveWithIt) {
    writeBytes(file(), "not a database at all, just some words that fill the header.....");
    writeBytes(dir.path() / "prefs.sqlite3-wal", "old wal");
    writeBytes(dir.path() / "prefs.sqlite3-shm", "old shm");
    ConsoleCapture console;
    PreferenceStore store(dir.path());
    fs::path aside;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        // The siblings move to the new name plus their own suffix, so they share the prefix and
        // have to be filtered out to find the main file.
        const std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.sqlite3.corrupt-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            aside = entry.path();
    }
    ASSERT_FALSE(aside.empty());
    // The WAL may hold commits that the main file lacks, so its bytes must survive; for the index
    // only its presence is checked.
    EXPECT_EQ(readBytes(aside.string() + "-wal"), "old wal");
    EXPECT_TRUE(fs::exists(aside.string() + "-shm"));  // an index SQLite rebuilds; kept alongside
    store.setInt("x", 1);
    EXPECT_EQ(store.getInt("x"), 1);
}

TEST_F(PreferenceStoreTest, RowsOfOtherTypesAreIgnoredButKept) {
    makeDatabase(file(),
                 "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) "
                 "WITHOUT ROWID;"
                 "INSERT INTO preferences VALUES('real', 1.5), ('blob', x'00ff'), ('int', 4)");
    ConsoleCapture console;
    PreferenceStore store(dir.path());
    EXPECT_TRUE(console.texts(Channel::Error).empty());
    // Two rows have an unsupported type, yet one warning covers both.
    EXPECT_EQ(console.texts(Channel::Warning).size(), 1u);
    EXPECT_EQ(store.getInt("int"), 4);
    EXPECT_FALSE(store.has("real"));
    store.setInt("new", 1);
    RawDatabase raw(file());
    // The three planted rows plus "new" make 4, so the ignored rows were neither deleted nor
    // replaced by the write.
    EXPECT_EQ(raw.text("SELECT count(*) FROM preferences"), "4");
}

TEST_F(PreferenceStoreTest, AFailedWriteIsLoggedAndLeavesTheCommittedValue) {
    PreferenceStore store(dir.path());
    store.setInt("coins", 5);
    store.setString("name", "ada");
    RawDatabase raw(file());
    // Triggers are part of the schema in the file, so they also act on the store's connection.
    // Covering insert, update and delete refuses a write whichever of these statements the store
    // uses for it.
    raw.exec(
        "CREATE TRIGGER no_insert BEFORE INSERT ON preferences BEGIN SELECT RAISE(ABORT, "
        "'disk refused'); END;"
        "CREATE TRIGGER no_update BEFORE UPDATE ON preferences BEGIN SELECT RAISE(ABORT, "
        "'disk refused'); END;"
        "CREATE TRIGGER no_delete BEFORE DELETE ON preferences BEGIN SELECT RAISE(ABORT, "
        "'disk refused'); END;");

    const std::vector<std::pair<const char*, std::function<bool()>>> writes = {
        {"update", [&] { return store.setInt("coins", 6); }},
        {"type change", [&] { return store.setString("coins", "six"); }},
        {"insert", [&] { return store.setInt("fresh", 1); }},
        {"remove", [&] { return store.remove("name"); }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        ConsoleCapture console;
        EXPECT_FALSE(write()) << "a failed write says so";
        const auto errors = console.texts(Channel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("disk refused"), std::string::npos) << errors[0];
        // All three keys are checked after each refused write: a store that changed its own view
        // before the write succeeded would show the new value here.
        EXPECT_EQ(store.getInt("coins"), 5);
        EXPECT_FALSE(store.has("fresh"));
        EXPECT_EQ(store.getString("name"), "ada");
    }

    // Once the cause is gone the same store must write again, which shows that a failure does not
    // leave it stuck.
    raw.exec("DROP TRIGGER no_insert; DROP TRIGGER no_update; DROP TRIGGER no_delete;");
    EXPECT_TRUE(store.setInt("coins", 7));
    EXPECT_EQ(store.getInt("coins"), 7);
    EXPECT_EQ(raw.text("SELECT value FROM preferences WHERE key = ?1", "coins"), "7");
}

TEST_F(PreferenceStoreTest, AFolderThatCannotHoldAFileGivesAMemoryOnlyStore) {
    writeBytes(dir.path() / "plain-file", "x");
    // The parent of this path is a regular file, so creating the folder fails whatever permissions
    // the tests run with.
    const fs::path impossible = dir.path() / "plain-file" / "data";
    ConsoleCapture console;
    PreferenceStore store(impossible);
    EXPECT_EQ(console.texts(Channel::Error).size(), 1u);
    EXPECT_FALSE(store.persistent());
    // Kept for the session, but not saved: the writes say so.
    EXPECT_FALSE(store.setInt("coins", 3));
    EXPECT_FALSE(store.setString("name", "ada"));
    EXPECT_FALSE(store.remove("other"));
    EXPECT_EQ(store.getInt("coins"), 3);
    EXPECT_EQ(store.getString("name"), "ada");
    // The one line is the error from opening. The three refused saves report through their return
    // value alone.
    EXPECT_EQ(console.lines().size(), 1u) << "memory-only writes do not log again";
}

TEST_F(PreferenceStoreTest, ThreadsReadAndWriteAtOnce) {
    constexpr int kWriters = 4;
    constexpr int kReaders = 4;
    constexpr std::int64_t kSteps = 150;
    std::atomic<bool> failed{false};
    {
        // The store lives in this block and the threads are joined inside it, so none of them can
        // use the store after it is destroyed.
        PreferenceStore store(dir.path());
        std::atomic<int> writersDone{0};
        std::vector<std::thread> threads;
        for (int w = 0; w < kWriters; ++w) {
            // `w` is captured by value because the loop changes it while earlier threads still
            // run; everything else is shared by reference and outlives them.
            threads.emplace_back([&, w] {
                const std::string counter = "counter." + std::to_string(w);
                const std::string label = "label." + std::to_string(w);
                for (std::int64_t i = 1; i <= kSteps; ++i) {
                    store.setInt(counter, i);
                    store.setString(label, "step " + std::to_string(i));
                    if (store.getInt(counter) != i)
                        failed = true;  // nobody else writes this key
                }
                ++writersDone;
            });
        }
        for (int r = 0; r < kReaders; ++r) {
            threads.emplace_back([&] {
                // Each reader keeps its own last seen value per counter. Writers count from 1 up
                // to 150, so a drop between two reads means the reader was given an older state.
                std::vector<std::int64_t> seen(kWriters, 0);
                while (writersDone.load() < kWriters) {
                    for (int w = 0; w < kWriters; ++w) {
                        const std::int64_t now = store.getInt("counter." + std::to_string(w));
                        if (now < seen[w])
                            failed = true;  // a committed value never goes back
                        seen[w] = now;
                    }
                    for (const auto& [key, value] : store.entries()) {
                        // Counters hold integers and labels hold text, so prefix and type must
                        // agree in every entry; a mismatch would mean a key paired with another
                        // key's value.
                        if (key.starts_with("counter.") !=
                            std::holds_alternative<std::int64_t>(value))
                            failed = true;
                    }
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
    }
    EXPECT_FALSE(failed);
    PreferenceStore reopened(dir.path());
    for (int w = 0; w < kWriters; ++w) {
        EXPECT_EQ(reopened.getInt("counter." + std::to_string(w)), kSteps);
        EXPECT_EQ(reopened.getString("label." + std::to_string(w)),
                  "step " + std::to_string(kSteps));
    }
}

// Kills a writer in the middle of its loop and checks that every acknowledged write survived.
TEST_F(PreferenceStoreTest, AKilledWriterLosesNoAcknowledgedWrite) {
    // The rounds share one folder, so the counter goes on from the last: if a round ends with 7
    // stored, the next child starts at 8. Later kills therefore hit a store that has already
    // survived one.
    for (int acknowledgementsBeforeKill : {1, 40, 200}) {
        SCOPED_TRACE(acknowledgementsBeforeKill);
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // With its copy of the read end closed, the child's write fails once the parent is
            // gone, instead of blocking forever on a full pipe.
            close(pipeEnds[0]);
            // Opened after the fork, because an SQLite connection must not be carried from one
            // process into another.
            PreferenceStore store(dir.path());
            for (std::int64_t next = store.getInt("counter") + 1;; ++next) {
                store.setInt("counter", next);
                // The number is sent after setInt has returned, so a value in the pipe stands for
                // a finished write.
                if (write(pipeEnds[1], &next, sizeof next) != sizeof next)
                    _exit(1);
            }
        }
        // The parent must drop its copy of the write end, or the draining loop below would wait
        // forever instead of reaching the end of the pipe.
        close(pipeEnds[1]);
        std::int64_t lastAcknowledged = -1;
        // Collects one whole number, since read may return fewer bytes than asked. At the end of
        // the pipe or on an error it returns false and leaves `lastAcknowledged` at the last
        // complete value.
        auto readOne = [&] {
            std::int64_t value = 0;
            std::size_t got = 0;
            while (got < sizeof value) {
                const ssize_t n =
                    read(pipeEnds[0], reinterpret_cast<char*>(&value) + got, sizeof value - got);
                if (n <= 0)
                    return false;
                got += static_cast<std::size_t>(n);
            }
            lastAcknowledged = value;
            return true;
        };
        for (int i = 0; i < acknowledgementsBeforeKill; ++i)
            ASSERT_TRUE(readOne());
        // SIGKILL cannot be caught, so no destructor runs and the store gets no chance to close
        // its database.
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting until the child has ended means its file locks are released and no write of its
        // own can follow the reopening.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // The child may have run ahead of the parent, so numbers still buffered in the pipe count
        // as acknowledged too.
        while (readOne()) {
        }
        close(pipeEnds[0]);

        ConsoleCapture console;
        PreferenceStore reopened(dir.path());
        EXPECT_TRUE(console.lines().empty());
        const std::int64_t value = reopened.getInt("counter", -1);
        EXPECT_GE(value, lastAcknowledged);
        // The kill can land between the commit and its acknowledgement, so one extra write is
        // allowed: with 41 as the last number received, the file may hold 41 or 42, but not 40 or
        // 43.
        EXPECT_LE(value, lastAcknowledged + 1);
    }
}

}  // namespace
