/*
 * Checks an encrypted key-value store that keeps one sealed data file and one key file in a
 * folder. A typical test writes through one storage, destroys it, changes or inspects the files,
 * and opens a second storage on the same folder to see what survived. libsodium is also called
 * directly to seal contents with the storage's own key, so that bad content can be tested apart
 * from bad encryption. Console captures check that problems are logged and that the secret is not.
 */
#include "engine/protected_storage.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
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
using engine::ProtectedStorage;

// Long and distinctive, so a match in a file's bytes or in a console line can't be chance.
constexpr const char* kSecret = "sk_live_Zebra-Quartz-9137";
constexpr const char* kSecretName = "remote.password";

// Files in `folder` whose name starts with `prefix`.
std::vector<fs::path> filesStartingWith(const fs::path& folder, std::string_view prefix) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix))
            out.push_back(entry.path());
    }
    return out;
}

// Seals `plain` with the storage's own key, as a writer with the key but the wrong content would.
std::string sealWithKeyFile(const fs::path& keyFile, std::string_view plain) {
    // Builds the layout nonce, then authentication code and ciphertext: with 24 and 16 bytes,
    // sealing the 5 bytes of "[1,2]" gives 45. The size check uses EXPECT because ASSERT needs a
    // function that returns void.
    const std::string key = readBytes(keyFile);
    EXPECT_EQ(key.size(), crypto_secretbox_KEYBYTES);
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                       '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    // The nonce is read from the front of the buffer and the result is written behind it, so the
    // two do not overlap.
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), out,
                          reinterpret_cast<const unsigned char*>(key.data()));
    return sealed;
}

class ProtectedStorageTest : public ::testing::Test {
  protected:
    // sodium_init returns 0 at first and 1 when it already ran, so both pass; -1 is failure.
    // sealWithKeyFile uses libsodium directly and needs this done first.
    void SetUp() override { ASSERT_GE(sodium_init(), 0); }

    void expectNoSecretIn(const ConsoleCapture& console) {
        for (const auto& line : console.lines())
            EXPECT_EQ(line.text.find(kSecret), std::string::npos) << line.text;
    }

    fs::path dataFile() const { return dir.path() / "protected.bin"; }
    fs::path keyFile() const { return dir.path() / "protected.key"; }

    testsupport::TempDir dir;
};

TEST_F(ProtectedStorageTest, EntriesSurviveReopening) {
    {
        ProtectedStorage storage(dir.path());
        EXPECT_FALSE(storage.has("a"));
        // An absent key gives nullopt, while a stored empty text gives "" and counts as present,
        // as checked after reopening.
        EXPECT_EQ(storage.get("a"), std::nullopt);
        storage.set("a", "first");
        storage.set("a", "second");
        storage.set("empty", "");
        storage.set("unicode", "p\xC3\xA4ss \xE2\x9C\x93");
        storage.set("bytes", std::string("\xFF\0\xFE{\"", 5));  // no UTF-8: kept byte for byte
        storage.set("gone", "x");
        storage.remove("gone");
        storage.remove("never-set");
    }
    ConsoleCapture console;
    ProtectedStorage storage(dir.path());
    EXPECT_TRUE(console.lines().empty());
    EXPECT_EQ(storage.get("a"), "second");
    EXPECT_EQ(storage.get("empty"), "");
    EXPECT_TRUE(storage.has("empty"));
    EXPECT_EQ(storage.get("unicode"), "p\xC3\xA4ss \xE2\x9C\x93");
    EXPECT_EQ(storage.get("bytes"), std::string("\xFF\0\xFE{\"", 5));
    EXPECT_FALSE(storage.has("gone"));
    // Sorted, each key once, although "a" was set twice, and without the removed "gone".
    EXPECT_EQ(storage.keys(), (std::vector<std::string>{"a", "bytes", "empty", "unicode"}));
}

TEST_F(ProtectedStorageTest, NoFileHoldsTheSecretInClearAndTheKeyIsOwnerOnly) {
    ProtectedStorage storage(dir.path());
    EXPECT_FALSE(fs::exists(keyFile())) << "the key is made on first use";
    storage.set(kSecretName, kSecret);
    storage.set("other", std::string(kSecret) + " again");

    for (const auto& entry : fs::directory_iterator(dir.path())) {
        SCOPED_TRACE(entry.path().string());
        const std::string bytes = readBytes(entry.path());
        EXPECT_EQ(bytes.find(kSecret), std::string::npos);
        EXPECT_EQ(bytes.find(kSecretName), std::string::npos);
    }
    struct stat info {};
    ASSERT_EQ(stat(keyFile().c_str(), &info), 0);
    // The mask drops the file type and keeps the permission and special bits, so 0600 must match
    // exactly.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_size, static_cast<off_t>(crypto_secretbox_KEYBYTES));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"protected.bin", "protected.key"}))
        << "no temporary copy is left behind";
}

TEST_F(ProtectedStorageTest, EveryWriteSealsWithANewNonce) {
    ProtectedStorage storage(dir.path());
    storage.set("k", "same");
    const std::string first = readBytes(dataFile());
    storage.set("k", "same");
    const std::string second = readBytes(dataFile());
    // Equal content gives equal length; the difference must come from the nonce at the front. Two
    // messages sealed under one key and nonce would reveal how they differ.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_NE(first.substr(0, crypto_secretbox_NONCEBYTES),
              second.substr(0, crypto_secretbox_NONCEBYTES));
    EXPECT_NE(first, second);
}

struct DamageCase {
    const char* name;
    // Takes the sealed bytes and the key's path, and returns what the data file shall hold
    // instead. The path serves the cases that seal new content.
    std::function<std::string(const std::string& sealed, const fs::path& keyFile)> damage;
};

TEST_F(ProtectedStorageTest, AnUnreadableDataFileIsSetAsideAndStorageStartsEmpty) {
    // The first cases break the sealing itself; 30 bytes, for one, can't even hold the 24-byte
    // nonce and 16-byte code. The "sealed" cases decrypt correctly, so the check of the content
    // has to refuse them.
    const std::vector<DamageCase> cases = {
        {"flipped ciphertext byte",
         [](const std::string& s, const fs::path&) {
             // The third byte from the end lies in the ciphertext, so the authentication code no
             // longer matches.
             std::string out = s;
             out[out.size() - 3] ^= 0x01;
             return out;
         }},
        {"flipped nonce byte",
         [](const std::string& s, const fs::path&) {
             // The nonce goes into the authentication too, so one changed bit there makes opening
             // fail although the ciphertext is intact.
             std::string out = s;
             out[0] ^= 0x40;
             return out;
         }},
        {"extra byte", [](const std::string& s, const fs::path&) { return s + "!"; }},
        {"truncated", [](const std::string& s, const fs::path&) { return s.substr(0, 30); }},
        {"empty", [](const std::string&, const fs::path&) { return std::string(); }},
        {"sealed array",
         [](const std::string&, const fs::path& k) { return sealWithKeyFile(k, "[1,2]"); }},
        {"sealed object with a number",
         [](const std::string&, const fs::path& k) { return sealWithKeyFile(k, R"({"a":1})"); }},
        {"sealed text that is no JSON",
         [](const std::string&, const fs::path& k) { return sealWithKeyFile(k, "{\"a\":"); }},
        {"sealed bytes that are no Base64",
         [](const std::string&, const fs::path& k) {
             // The percent sign isn't in the Base64 alphabet.
             return sealWithKeyFile(k, R"({"a":{"bytes":"%%"}})");
         }},
        {"sealed nesting deeper than any store",
         [](const std::string&, const fs::path& k) {
             // A parser that recurses once per bracket could exhaust the stack on 100,000 levels;
             // this must end in an error like the others.
             return sealWithKeyFile(
                 k, R"({"a":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}");
         }},
        // Never read whole: far larger than any set of secrets.
        {"over 16 MiB",
         [](const std::string& s, const fs::path&) { return s + std::string(16u << 20, 'x'); }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir folder;
        {
            ProtectedStorage storage(folder.path());
            storage.set(kSecretName, kSecret);
        }
        const fs::path data = folder.path() / "protected.bin";
        const fs::path key = folder.path() / "protected.key";
        const std::string keyBytes = readBytes(key);
        const std::string damaged = c.damage(readBytes(data), key);
        writeBytes(data, damaged);
        {
            ConsoleCapture console;
            ProtectedStorage storage(folder.path());
            const auto errors = console.texts(Channel::Error);
            ASSERT_EQ(console.lines().size(), 1u);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(data.string()), std::string::npos) << errors[0];
            expectNoSecretIn(console);
            EXPECT_TRUE(storage.keys().empty());
            storage.set("after", "ok");
        }
        const auto aside = filesStartingWith(folder.path(), "protected.bin.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), damaged);
        EXPECT_EQ(readBytes(key), keyBytes) << "the key itself was fine";

        ConsoleCapture console;
        ProtectedStorage reopened(folder.path());
        EXPECT_TRUE(console.lines().empty());
        EXPECT_EQ(reopened.get("after"), "ok");
    }
}

TEST_F(ProtectedStorageTest, ABadOrMissingKeySetsAsideKeyAndDataAndStartsOver) {
    // None of these leaves a key of the right size, so the sealed data can't be opened and has to
    // go aside too.
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases = {
        {"short key", [](const fs::path& k) { writeBytes(k, readBytes(k).substr(0, 16)); }},
        {"long key", [](const fs::path& k) { writeBytes(k, readBytes(k) + "x"); }},
        {"empty key", [](const fs::path& k) { writeBytes(k, ""); }},
        {"missing key", [](const fs::path& k) { fs::remove(k); }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        testsupport::TempDir folder;
        {
            ProtectedStorage storage(folder.path());
            storage.set(kSecretName, kSecret);
        }
        const fs::path key = folder.path() / "protected.key";
        // With the key file gone there is nothing to set aside, so no corrupt key file is
        // expected. The view compares text, where the plain pointers would compare addresses.
        const bool keyKept = std::string_view(name) != "missing key";
        spoil(key);
        {
            ConsoleCapture console;
            ProtectedStorage storage(folder.path());
            ASSERT_EQ(console.lines().size(), 1u);
            ASSERT_EQ(console.texts(Channel::Error).size(), 1u);
            expectNoSecretIn(console);
            EXPECT_TRUE(storage.keys().empty());
            EXPECT_EQ(filesStartingWith(folder.path(), "protected.bin.corrupt-").size(), 1u);
            EXPECT_EQ(filesStartingWith(folder.path(), "protected.key.corrupt-").size(),
                      keyKept ? 1u : 0u);
            storage.set("after", "ok");
        }
        // A new key of full size was made by the time the set above had saved.
        EXPECT_EQ(fs::file_size(key), crypto_secretbox_KEYBYTES);
        ConsoleCapture console;
        ProtectedStorage reopened(folder.path());
        EXPECT_TRUE(console.lines().empty());
        EXPECT_EQ(reopened.get("after"), "ok");
    }
}

TEST_F(ProtectedStorageTest, AKeyOthersCanReadIsMadeOwnerOnlyAgain) {
    {
        ProtectedStorage storage(dir.path());
        storage.set(kSecretName, kSecret);
    }
    ASSERT_EQ(::chmod(keyFile().c_str(), 0644), 0);
    ConsoleCapture console;
    ProtectedStorage storage(dir.path());
    const auto warnings = console.texts(Channel::Warning);
    ASSERT_EQ(console.lines().size(), 1u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("mode 0644"), std::string::npos) << warnings[0];
    struct stat info {};
    ASSERT_EQ(::stat(keyFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The key is still used after the repair: wide permissions alone don't discard it or the data.
    EXPECT_EQ(storage.get(kSecretName), kSecret);
}

// Two processes on one data folder (the game and a maintenance command) each save through a
// temporary file of their own.
TEST_F(ProtectedStorageTest, ThreadsOfTwoStoragesOnOneFolderAllSave) {
    {
        ProtectedStorage first(dir.path());
        first.set("made", "key");  // both open the same key
    }
    // Both are open before any thread writes, so each starts from the same data.
    ProtectedStorage game(dir.path());
    ProtectedStorage command(dir.path());
    ConsoleCapture console;
    std::vector<std::thread> threads;
    for (ProtectedStorage* storage : {&game, &command}) {
        threads.emplace_back([storage] {
            for (int i = 0; i < 40; ++i)
                storage->set("k" + std::to_string(i), "v");
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(console.lines().empty());
    EXPECT_TRUE(filesStartingWith(dir.path(), "protected.bin.tmp").empty());
    ProtectedStorage reopened(dir.path());
    // "k39" is the last key that both threads write, so it is there whichever storage saves last.
    EXPECT_EQ(reopened.get("k39"), "v");
}

TEST_F(ProtectedStorageTest, AFailedSaveIsLoggedOnceAndChangesNothing) {
    writeBytes(dir.path() / "plain-file", "x");
    ConsoleCapture console;
    // The folder lies below a regular file, so it can be neither read nor created.
    ProtectedStorage storage(dir.path() / "plain-file" / "data");
    EXPECT_TRUE(console.lines().empty()) << "nothing to read is no error";
    storage.set(kSecretName, kSecret);
    EXPECT_EQ(console.texts(Channel::Error).size(), 1u);
    expectNoSecretIn(console);
    // After a failed save the value must not stay in memory either, so has() agrees with the disk.
    EXPECT_FALSE(storage.has(kSecretName));
}

TEST_F(ProtectedStorageTest, ThreadsWriteAndReadAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kEach = 20;
    std::atomic<bool> failed{false};
    {
        ProtectedStorage storage(dir.path());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i) {
                    // Keys such as "3.19" belong to one thread, so it must read back what it just
                    // wrote.
                    const std::string key = std::to_string(t) + "." + std::to_string(i);
                    storage.set(key, "value " + key);
                    if (storage.get(key) != "value " + key)
                        failed = true;
                    // Other threads add keys but remove none, so after step i at least i + 1 must
                    // be listed: 5 after i = 4.
                    if (storage.keys().size() < static_cast<std::size_t>(i + 1))
                        failed = true;
                }
            });
        }
        // The threads use the storage by reference, so they are joined before the block destroys
        // it.
        for (auto& thread : threads)
            thread.join();
    }
    EXPECT_FALSE(failed);
    ProtectedStorage reopened(dir.path());
    // 4 threads with 20 keys each make 80; fewer would mean that one save overwrote another's
    // entry.
    EXPECT_EQ(reopened.keys().size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(reopened.get("3.19"), "value 3.19");
}

}  // namespace
