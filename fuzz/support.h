#pragma once
// What the fuzz targets share: a quiet process whose log shipping never leaves it, a scratch
// data folder for the stores, a fixed device, a remote-configuration service that holds what
// it is given, and the check that turns a broken rule into a finding.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/device_info.h"
#include "platform/remote_config.h"

namespace fuzzsupport {

// Sends console lines nowhere and refuses every log shipment's request. Cheap to call at the
// start of every input.
void quietProcess();

// A data folder of this process, made on first use and removed at exit. It is in /dev/shm when
// there is one (the stores sync every write to disk), or under $MELORIX_FUZZ_SCRATCH.
const std::filesystem::path& scratchDirectory();

// The device every record names.
const engine::DeviceInfo& device();

// Stops the run with `rule` on stderr when it does not hold, so that the fuzzer keeps the
// input.
void check(bool holds, std::string_view rule);

// Holds a configuration and completes no fetch by itself: the target calls
// Savings::ConfigManager_FetchCompleted as the service would.
class HeldRemoteConfig final : public platform::RemoteConfigService {
  public:
    explicit HeldRemoteConfig(std::optional<nlohmann::json> config = std::nullopt)
        : config_(std::move(config)) {}

    void hold(std::optional<nlohmann::json> config) { config_ = std::move(config); }

    void setCustomUserId(std::string) override {}
    void setEnvironmentId(std::string) override {}
    void onFetchCompleted(std::function<void(const platform::ConfigResponse&)>) override {}
    void fetch() override {}
    std::optional<nlohmann::json> config() const override { return config_; }

  private:
    std::optional<nlohmann::json> config_;
};

}  // namespace fuzzsupport
