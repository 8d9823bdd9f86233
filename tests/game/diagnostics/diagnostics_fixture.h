#pragma once
// Shared pieces of the diagnostics tests: an HTTP client that records what it is asked to send,
// and the remote settings the logger and shipper read, delivered through Savings.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/device_info.h"
#include "engine/preference_store.h"
#include "engine/protected_storage.h"
#include "game/config/savings.h"
#include "game/diagnostics/api_call.h"
#include "game/diagnostics/kelvo_logger.h"
#include "platform/http.h"
#include "platform/remote_config.h"
#include "support/patience.h"
#include "support/temp_dir.h"

namespace diagtest {

// Records every request; answers with `answer` (200 by default). While held, every send waits
// until released, so shipments pile up behind the workers.
class RecordingHttpClient : public platform::HttpClient {
  public:
    platform::HttpResponse send(const platform::HttpRequest& request) override {
        std::unique_lock lock(mutex_);
        requests_.push_back(request);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_; });
        --waiting_;
        return answer_ ? answer_(request) : platform::HttpResponse{200, "{}", ""};
    }

    void answer(std::function<platform::HttpResponse(const platform::HttpRequest&)> answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }
    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    // Waits until `count` sends are parked behind hold().
    bool waitForParked(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, testsupport::kPatience, [&] { return waiting_ >= count; });
    }
    std::vector<platform::HttpRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The "Message" member of every posted document, in the order they were sent.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& request : requests())
            out.push_back(nlohmann::json::parse(request.body).at("Message").get<std::string>());
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<platform::HttpRequest> requests_;
    std::function<platform::HttpResponse(const platform::HttpRequest&)> answer_;
    bool held_ = false;
    std::size_t waiting_ = 0;
};

// A remote-configuration service that answers every fetch at once with the given settings.
class FixedRemoteConfig : public platform::RemoteConfigService {
  public:
    explicit FixedRemoteConfig(nlohmann::json settings) : settings_(std::move(settings)) {}
    void setCustomUserId(std::string) override {}
    void setEnvironmentId(std::string) override {}
    void onFetchCompleted(std::function<void(const platform::ConfigResponse&)> callback) override {
        callback_ = std::move(callback);
    }
    void fetch() override {
        if (callback_)
            callback_({platform::ConfigOrigin::Remote, platform::ConfigRequestStatus::Success});
    }
    std::optional<nlohmann::json> config() const override { return settings_; }

  private:
    nlohmann::json settings_;
    std::function<void(const platform::ConfigResponse&)> callback_;
};

// Savings bound to a fresh data folder and the given remote settings, for one test.
class RemoteSettings {
  public:
    explicit RemoteSettings(nlohmann::json settings,
                            const engine::DeviceInfo* device = &engine::deviceInfo())
        : preferences_(dir_.path()), secrets_(dir_.path()), remote_(std::move(settings)) {
        melorix::Savings::Bind({&preferences_, &secrets_, &remote_, device});
        melorix::Savings::LoadConfigFromRemote();
    }
    ~RemoteSettings() { melorix::Savings::Unbind(); }
    RemoteSettings(const RemoteSettings&) = delete;
    RemoteSettings& operator=(const RemoteSettings&) = delete;

    const std::filesystem::path& dataFolder() const { return dir_.path(); }

  private:
    testsupport::TempDir dir_;
    engine::PreferenceStore preferences_;
    engine::ProtectedStorage secrets_;
    FixedRemoteConfig remote_;
};

// Routes ApiCall through a recording client and restores the desktop client and timeout after.
class RecordedShipping {
  public:
    RecordedShipping() : client(std::make_shared<RecordingHttpClient>()) {
        melorix::ApiCall::SetHttpClient(client);
    }
    ~RecordedShipping() {
        client->release();
        melorix::KelvoLogger::WaitForShipments(testsupport::kPatience);
        melorix::ApiCall::SetHttpClient(nullptr);
        melorix::ApiCall::RequestTimeout(5000);
        melorix::KelvoLogger::ClearBuffer();
    }
    RecordedShipping(const RecordedShipping&) = delete;
    RecordedShipping& operator=(const RecordedShipping&) = delete;

    // Waits for every pending shipment.
    void settle() const {
        ASSERT_TRUE(melorix::KelvoLogger::WaitForShipments(testsupport::kPatience));
    }

    std::shared_ptr<RecordingHttpClient> client;
};

}  // namespace diagtest
