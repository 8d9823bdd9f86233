// Every run starts the in-app store once, whichever scene it opens on: the start-up scene's
// purchase object does it, and a run that skips that scene gets the same object before its
// first scene is built.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "support/game_process.h"
#include "support/temp_dir.h"

namespace {

std::size_t occurrences(const std::string& text, std::string_view fragment) {
    std::size_t count = 0;
    for (auto at = text.find(fragment); at != std::string::npos;
         at = text.find(fragment, at + fragment.size()))
        ++count;
    return count;
}

TEST(PurchaseStart, EveryRunStartsTheStoreOnce) {
    struct Case {
        const char* name;
        const char* arguments;
    };
    const Case cases[] = {
        {"start-up scene", "--scene 0 --frames 400"},
        {"menu", "--scene 1 --frames 60"},
        {"level", "--scene 2 --frames 60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir data;
        const std::string env = "env " + testsupport::gameEnvironment(data.path(), false);
        const auto result =
            testsupport::run(env + " " MELORIX_BINARY " --headless -v " + c.arguments);
        ASSERT_EQ(result.exitCode, 0) << result.out;
        EXPECT_EQ(occurrences(result.out, "kelvo-script:  InitializePurchase\n"), 1u) << result.out;
        EXPECT_EQ(occurrences(result.out, "kelvo-script:  OnInitialized: PASS\n"), 1u)
            << result.out;
    }
}

}  // namespace
