// The preference store's write of several keys at once: all of them or none, in the file and
// in what readers see.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/console.h"
#include "engine/preference_store.h"
#include "support/temp_dir.h"

namespace {

using engine::PreferenceStore;
using Values = std::vector<std::pair<std::string, PreferenceStore::Value>>;

// Adds a trigger that refuses any write of the key "refused", as a full disk or a failing
// statement would refuse it partway through the values.
void refuseKey(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const char* sql =
        "CREATE TRIGGER refuse_insert BEFORE INSERT ON preferences WHEN NEW.key = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;"
        "CREATE TRIGGER refuse_update BEFORE UPDATE ON preferences WHEN NEW.key = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;";
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

TEST(PreferenceSetAll, WritesEveryValueAndTheFileKeepsThemWithTheirTypes) {
    testsupport::TempDir dir;
    {
        PreferenceStore store(dir.path());
        ASSERT_TRUE(store.setInt("wallet", 10));
        ASSERT_TRUE(store.setAll(
            {{"wallet", std::int64_t{510}}, {"processed.t1", std::string("coins_500")}}));
        EXPECT_EQ(store.getInt("wallet"), 510);
        EXPECT_EQ(store.getString("processed.t1"), "coins_500");
    }
    PreferenceStore reopened(dir.path());
    EXPECT_EQ(reopened.get("wallet"), PreferenceStore::Value(std::int64_t{510}));
    EXPECT_EQ(reopened.get("processed.t1"), PreferenceStore::Value(std::string("coins_500")));
}

TEST(PreferenceSetAll, AFailurePartwayLeavesEveryOldValueInMemoryAndOnDisk) {
    // The refused key sits first, in the middle and last, so values before and after it are
    // both checked for being rolled back.
    const Values batches[] = {
        {{"refused", std::int64_t{1}}, {"wallet", std::int64_t{999}}},
        {{"wallet", std::int64_t{999}}, {"refused", std::int64_t{1}}, {"ads", std::int64_t{0}}},
        {{"wallet", std::int64_t{999}}, {"ads", std::int64_t{0}}, {"refused", std::int64_t{1}}},
    };
    for (const Values& batch : batches) {
        SCOPED_TRACE(batch.front().first + " first, " + std::to_string(batch.size()) + " values");
        testsupport::TempDir dir;
        {
            PreferenceStore store(dir.path());
            ASSERT_TRUE(store.setInt("wallet", 10));
            ASSERT_TRUE(store.setInt("ads", 1));
        }
        refuseKey(dir.path() / "prefs.sqlite3");
        {
            PreferenceStore store(dir.path());
            engine::ConsoleCapture console;
            EXPECT_FALSE(store.setAll(batch));
            EXPECT_EQ(console.texts(engine::Channel::Error).size(), 1u);
            EXPECT_EQ(store.getInt("wallet"), 10);
            EXPECT_EQ(store.getInt("ads"), 1);
            EXPECT_FALSE(store.has("refused"));
            // The store is not left inside the failed transaction: later writes commit.
            EXPECT_TRUE(store.setAll({{"wallet", std::int64_t{20}}, {"ads", std::int64_t{0}}}));
        }
        PreferenceStore reopened(dir.path());
        EXPECT_EQ(reopened.getInt("wallet"), 20);
        EXPECT_EQ(reopened.getInt("ads"), 0);
        EXPECT_FALSE(reopened.has("refused"));
    }
}

// Readers on other threads see a batch whole or not at all: the wallet and the record of the
// transaction that credited it never disagree.
TEST(PreferenceSetAllThread, ReadersNeverSeeHalfABatch) {
    testsupport::TempDir dir;
    PreferenceStore store(dir.path());
    constexpr std::int64_t kBatches = 100;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    auto read = [&] {
        while (!done.load()) {
            std::int64_t wallet = -1, last = -2;
            for (const auto& [key, value] : store.entries()) {
                if (key == "wallet")
                    wallet = std::get<std::int64_t>(value);
                else if (key == "last")
                    last = std::get<std::int64_t>(value);
            }
            if (wallet != last && !(wallet == -1 && last == -2))
                ++torn;
        }
    };
    std::thread first(read), second(read);
    bool saved = true;
    for (std::int64_t i = 0; i < kBatches && saved; ++i)
        saved = store.setAll({{"wallet", i}, {"last", i}});
    done = true;
    first.join();
    second.join();
    ASSERT_TRUE(saved);
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(store.getInt("wallet"), kBatches - 1);
}

}  // namespace
