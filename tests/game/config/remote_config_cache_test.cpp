// The cached configuration of earlier runs, services and bindings that go away during a fetch,
// and credentials that never reach the console or the data folder in clear.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/console.h"
#include "game/config/savings.h"
#include "platform/local/local_remote_config.h"
#include "savings_fixture.h"

#include "remote_config_test_kit.h"

namespace {

using namespace remote_config_test;

TEST_F(RemoteConfigTest, UnreachableUrlUsesTheCachedConfigurationOfAnEarlierRun) {
    secrets_->set("RemoteConfiguration", fullConfig().dump());
    const ClosedPort refusing;
    use(refusing.url("/config.json"));
    ConsoleCapture console;
    loadAndWait();
    EXPECT_EQ(events_, (std::vector<ConfigRequestStatus>{ConfigRequestStatus::Failed}));
    expectFullValues();
    EXPECT_TRUE(console.contains(
        "kelvo-script:  kelvo-script: Savings.ConfigManager_FetchCompleted Failed"));
    EXPECT_TRUE(console.contains("remote=True"));
    EXPECT_EQ(Savings::RemoteConfiguration(), fullConfig().dump());
}

TEST_F(RemoteConfigTest, FailureWithoutCacheLeavesMissingValuesAndTheNextLoadFetchesAgain) {
    use(writeSource("[1, 2, 3]").string());
    ConsoleCapture console;
    loadAndWait();
    EXPECT_EQ(events_.back(), ConfigRequestStatus::Failed);
    expectMissingValues();
    EXPECT_TRUE(console.contains("remote-config: "));
    EXPECT_TRUE(console.contains("does not hold one JSON object"));
    // Every later scene start fetches again; now the file answers.
    configtest::writeText(temp_.path() / "remote.json", fullConfig().dump());
    loadAndWait();
    EXPECT_EQ(events_.back(), ConfigRequestStatus::Success);
    expectFullValues();
}

TEST_F(RemoteConfigTest, MissingFileAndUnparsableCacheFail) {
    secrets_->set("RemoteConfiguration", "{not json");
    use((temp_.path() / "absent.json").string());
    loadAndWait();
    EXPECT_EQ(events_.back(), ConfigRequestStatus::Failed);
    expectMissingValues();
    EXPECT_FALSE(Savings::HasRemoteConfig());
}

TEST_F(RemoteConfigTest, NoServiceCountsAsAFailedFetch) {
    Savings::Unbind();
    Savings::Bind({prefs_.get(), secrets_.get(), nullptr, &device_});
    secrets_->set("RemoteConfiguration", R"({"ADS_Integration":"AdMob"})");
    std::vector<ConfigRequestStatus> seen;
    Savings::RemoteConfigLoadedCompleted().subscribe(
        &seen, [&](ConfigRequestStatus status) { seen.push_back(status); });
    Savings::LoadConfigFromRemote();
    EXPECT_EQ(seen, (std::vector<ConfigRequestStatus>{ConfigRequestStatus::Failed}));
    EXPECT_EQ(Savings::ADS_Integration(), "AdMob");
}

TEST_F(RemoteConfigTest, ServiceDestroyedDuringAFetchJoinsAndDropsTheCompletion) {
    use(writeSource(fullConfig().dump()).string());
    Savings::LoadConfigFromRemote();
    Savings::Unbind();
    service_.reset();  // joins the worker
    queue_.pump();     // the queued completion finds the service closed
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(Savings::HasRemoteConfig());
}

TEST_F(RemoteConfigTest, UnbindIgnoresTheCompletionOfAnEarlierBinding) {
    use(writeSource(fullConfig().dump()).string());
    Savings::LoadConfigFromRemote();
    queue_.waitForWork();  // the completion is on its way
    Savings::Unbind();
    bind(service_.get());
    queue_.pump();
    EXPECT_FALSE(Savings::HasRemoteConfig());
    EXPECT_FALSE(Savings::LoadingRemote());
}

// Every file under `folder`, whatever its kind, read as bytes.
std::vector<std::pair<fs::path, std::string>> everyFile(const fs::path& folder) {
    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.emplace_back(entry.path(), configtest::readBytes(entry.path()));
    }
    return files;
}

TEST_F(RemoteConfigTest, CredentialsAppearInNoConsoleLineAndNoDataFileInClear) {
    ConsoleCapture console;
    // A legacy clear-text cache of an earlier version holds other credentials: moved away.
    const fs::path source = writeSource(fullConfig().dump());
    use(source.string());
    loadAndWait();
    EXPECT_EQ(Savings::ElasticPwd(), kPassword);
    expectFullValues();
    // Every getter and a second scene start.
    (void)Savings::ADSEnabled();
    Savings::LoadConfigFromRemote();

    // Next run: the service fails, the cache answers.
    Savings::Unbind();
    service_.reset();
    prefs_.reset();
    secrets_.reset();
    openStores();
    const ClosedPort refusing;
    use(refusing.url("/"));
    loadAndWait();
    EXPECT_EQ(Savings::ElasticPwd(), kPassword);
    // A source that is broken JSON quoting the password: the parse error must not echo it.
    configtest::writeText(source, std::string(R"({"ELK_Pwd": ")") + kPassword + R"(" ,,, })");
    Savings::Unbind();
    use(source.string());
    loadAndWait();
    // The catalogue and its error line too.
    melorix::SceneManager::Load().Save();

    for (const auto& line : console.lines()) {
        EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(kUser), std::string::npos) << line.text;
    }
    const auto files = everyFile(dataDir_);
    ASSERT_FALSE(files.empty());
    for (const auto& [file, bytes] : files) {
        EXPECT_EQ(bytes.find(kPassword), std::string::npos) << file;
        EXPECT_EQ(bytes.find(kUser), std::string::npos) << file;
    }
    for (const auto& entry : prefs_->entries())
        EXPECT_NE(entry.first, "RemoteConfiguration");
}

}  // namespace
