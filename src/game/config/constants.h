#pragma once
// Fixed settings of the game: the logging threshold and tag, the test devices and the tables
// that map an application version to a remote-configuration environment.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace melorix {

class Constants {
  public:
    // Log records with a level number above this are dropped.
    static constexpr std::int32_t LogLevel = 100;
    static constexpr std::string_view LogTag = "kelvo-script: ";

    // The test devices' identifiers, each followed by a comma (a build setting).
    static std::string TestDevicesID();

    // Version number (dots removed) → environment id; built anew on every read.
    static std::map<std::int32_t, std::string> PreproductionEnvironments_ByVersion();
    static std::map<std::int32_t, std::string> ProductionEnvironments_ByVersion();

    // The environment id for an application version text, or none.
    static std::optional<std::string> GetEnvironmentKey(bool preproduction,
                                                        std::string_view version);

    // The version text with every "." removed, read as a decimal 32-bit number; 0 if it is not.
    static std::int32_t VersionNumber(std::string_view version);

    // The device counts as a test device when TestDevicesID contains the user id.
    static bool IsTestDevice(std::string_view userId);
};

}  // namespace melorix
