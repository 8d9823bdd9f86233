#pragma once
// A fresh Savings for each test: preference store and protected storage in a temp data folder,
// a fixed device, a main-thread queue the test pumps, and a recording remote-config fake.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/console.h"
#include "engine/device_info.h"
#include "engine/preference_store.h"
#include "engine/protected_storage.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "platform/remote_config.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace configtest {

// Work posted from other threads, run when the test pumps it (the test's main thread).
class MainQueue {
  public:
    void post(std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            work_.push_back(std::move(work));
        }
        posted_.notify_all();
    }
    std::function<void(std::function<void()>)> poster() {
        return [this](std::function<void()> work) { post(std::move(work)); };
    }
    // Runs what is queued; returns how many ran.
    int pump() {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(work_);
        }
        for (auto& work : batch)
            work();
        return static_cast<int>(batch.size());
    }
    // Waits until some work has been posted, without running it.
    void waitForWork() {
        std::unique_lock lock(mutex_);
        posted_.wait(lock, [this] { return !work_.empty(); });
    }
    // Runs posted work as it arrives until `done` holds. There is no deadline: a loaded machine
    // may take long, and a hang is ended by the test runner's time-out.
    void pumpUntil(const std::function<bool()>& done) {
        while (!done()) {
            waitForWork();
            pump();
        }
    }

  private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> work_;
};

// Records what the game asks of the service; the test completes fetches itself.
class FakeRemoteConfig : public platform::RemoteConfigService {
  public:
    void setCustomUserId(std::string userId) override { userId_ = std::move(userId); }
    void setEnvironmentId(std::string environmentId) override {
        environmentId_ = std::move(environmentId);
    }
    void onFetchCompleted(std::function<void(const platform::ConfigResponse&)> cb) override {
        callback_ = std::move(cb);
        ++registrations_;
    }
    void fetch() override { ++fetches_; }
    std::optional<nlohmann::json> config() const override { return config_; }

    // Ends the fetch under way as the service would, on the calling (main) thread.
    void complete(platform::ConfigOrigin origin, platform::ConfigRequestStatus status,
                  std::optional<nlohmann::json> config = std::nullopt) {
        if (status == platform::ConfigRequestStatus::Success)
            config_ = std::move(config);
        if (callback_)
            callback_({origin, status});
    }
    void succeed(const nlohmann::json& config) {
        complete(platform::ConfigOrigin::Remote, platform::ConfigRequestStatus::Success, config);
    }

    int fetches_ = 0;
    int registrations_ = 0;
    std::string userId_;
    std::string environmentId_;

  private:
    std::function<void(const platform::ConfigResponse&)> callback_;
    std::optional<nlohmann::json> config_;
};

// The logger's own lines on one channel ("kelvo-script:  " and the message), without the
// lines of log shipping.
inline std::vector<std::string> loggerLines(const engine::ConsoleCapture& console,
                                            engine::Channel channel) {
    std::vector<std::string> lines;
    for (auto& text : console.texts(channel)) {
        if (text.starts_with("kelvo-script:  "))
            lines.push_back(text);
    }
    return lines;
}

inline engine::DeviceInfo testDevice() {
    engine::DeviceInfo device;
    device.platformName = "Linux";
    device.packageIdentifier = "com.melorix.test";
    device.version = "2.0.5";
    device.uniqueDeviceId = "0f1e2d3c-4b5a-8697-a8b9-cadbecfd0e1f";
    device.deviceName = "test-host";
    device.deviceModel = "PC";
    return device;
}

using testsupport::readBytes;

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

class SavingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        melorix::KelvoLogger::ClearBuffer();
        melorix::Savings::Unbind();
        melorix::GlobalConfig::Reset();
        dataDir_ = temp_.path() / "data";
        std::filesystem::create_directories(dataDir_);
        openStores();
        bind();
    }
    void TearDown() override {
        // Shipments started by this test's error lines end before the next test (and before
        // the process exits).
        melorix::KelvoLogger::WaitForShipments();
        melorix::KelvoLogger::ClearBuffer();
        melorix::Savings::Unbind();
        melorix::GlobalConfig::Reset();
    }

    void openStores() {
        prefs_ = std::make_unique<engine::PreferenceStore>(dataDir_);
        secrets_ = std::make_unique<engine::ProtectedStorage>(dataDir_);
    }
    void bind(platform::RemoteConfigService* service = nullptr) {
        melorix::Savings::Bind(
            {prefs_.get(), secrets_.get(), service != nullptr ? service : &fake_, &device_});
    }
    // Loads and answers a fetch through the fake with this configuration.
    void answer(const nlohmann::json& config) {
        melorix::Savings::LoadConfigFromRemote();
        fake_.succeed(config);
    }

    testsupport::TempDir temp_;
    std::filesystem::path dataDir_;
    engine::DeviceInfo device_ = testDevice();
    std::unique_ptr<engine::PreferenceStore> prefs_;
    std::unique_ptr<engine::ProtectedStorage> secrets_;
    FakeRemoteConfig fake_;
};

}  // namespace configtest
