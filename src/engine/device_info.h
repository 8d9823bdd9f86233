#pragma once
// What the game may know about the machine it runs on: platform, system, package and a stable
// per-installation device identifier that never reveals the machine's own id.

#include <string>
#include <string_view>

namespace engine {

enum class PlatformKind { Desktop, Android, IPhone };
enum class DeviceKind { Desktop, Handheld, Unknown };

std::string_view platformKindName(PlatformKind kind);
std::string_view deviceKindName(DeviceKind kind);

struct DeviceInfo {
    PlatformKind platform = PlatformKind::Desktop;
    std::string platformName;  // "Linux"
    bool isPhone = false;
    std::string operatingSystem;  // kernel, release and machine, then the distribution's name
    std::string productName = "Melorix";  // the application's name, as players see it
    std::string packageIdentifier;
    std::string version;
    std::string uniqueDeviceId;  // lowercase GUID text, see deriveDeviceId
    std::string deviceName;      // host name
    std::string deviceModel;     // DMI product name, else "PC"
    DeviceKind deviceKind = DeviceKind::Desktop;
};

// This machine, computed on the first call (from any thread) and kept.
const DeviceInfo& deviceInfo();

// A GUID-shaped text (8-4-4-4-12 lowercase hex, RFC 9562 version 8 layout) from a BLAKE2b hash
// of the machine id and the package identifier: stable for one machine and package, unrelated
// across packages, and not reversible to the machine id.
std::string deriveDeviceId(std::string_view machineId, std::string_view packageId);

}  // namespace engine
