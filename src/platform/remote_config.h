#pragma once
// The remote-configuration service: the game gives it a user id and an environment id, asks
// it to fetch, and is told on the main thread how the fetch ended. On success the service
// holds the configuration as one JSON object of named values.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

enum class ConfigRequestStatus { None = 0, Failed = 1, Success = 2, Pending = 3 };
enum class ConfigOrigin { Default = 0, Cached = 1, Remote = 2 };

std::string_view configRequestStatusName(ConfigRequestStatus status);
std::string_view configOriginName(ConfigOrigin origin);

struct ConfigResponse {
    ConfigOrigin origin = ConfigOrigin::Default;
    ConfigRequestStatus status = ConfigRequestStatus::None;
};

class RemoteConfigService {
  public:
    virtual ~RemoteConfigService() = default;

    virtual void setCustomUserId(std::string userId) = 0;
    virtual void setEnvironmentId(std::string environmentId) = 0;
    // Registers the completion callback; it runs on the main thread, once per fetch.
    virtual void onFetchCompleted(std::function<void(const ConfigResponse&)> callback) = 0;
    // Starts a fetch and returns at once.
    virtual void fetch() = 0;
    // The configuration the service holds after a successful fetch, or none.
    virtual std::optional<nlohmann::json> config() const = 0;
};

}  // namespace platform
