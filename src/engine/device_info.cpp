/*
 * Gathers a description of the Linux machine once and hands out the same copy afterwards. Each
 * fact is read from a system call or a small system file, and a missing or blank source gives way
 * to the next file or a fixed text, so every field ends up filled. The device id is a hash of the
 * machine id and the package name, laid out as a GUID; without a machine id the host name takes
 * its place.
 */
#include "engine/device_info.h"

#include <sodium.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <fstream>
#include <optional>

#include "engine/console.h"

namespace engine {
namespace {

std::string trim(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // A non-blank character exists by now, so this search succeeds. For " ab\n" first is 1 and
    // last is 2, which gives a length of 2.
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::optional<std::string> firstLine(const char* file) {
    std::ifstream in(file);
    std::string line;
    // A missing file, an empty file and a blank first line all come back as nullopt, so callers
    // need just one fallback test.
    if (!in || !std::getline(in, line))
        return std::nullopt;
    line = trim(std::move(line));
    if (line.empty())
        return std::nullopt;
    return line;
}

// PRETTY_NAME from an os-release file, with its shell quoting removed.
std::optional<std::string> prettyName(const char* file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        constexpr std::string_view prefix = "PRETTY_NAME=";
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string value = trim(line.substr(prefix.size()));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            const char quote = value.front();
            std::string unquoted;
            for (std::size_t i = 1; i + 1 < value.size(); ++i) {
                // Inside double quotes a backslash is dropped and the character after it kept, so
                // "a\"b" becomes a"b. The bound on i + 2 keeps a backslash right before the
                // closing quote from pulling that quote into the text.
                if (quote == '"' && value[i] == '\\' && i + 2 < value.size())
                    ++i;
                unquoted += value[i];
            }
            value = std::move(unquoted);
        }
        if (value.empty())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

std::string hostName() {
    std::array<char, HOST_NAME_MAX + 1> name{};
    // One byte less than the array is offered, so the last byte stays zero and a cut-off name is
    // still terminated.
    if (gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0')
        return "localhost";
    return name.data();
}

DeviceInfo describeThisMachine() {
    DeviceInfo info;
    info.platform = PlatformKind::Desktop;
    info.platformName = "Linux";
    info.isPhone = false;
    info.deviceKind = DeviceKind::Desktop;
    info.packageIdentifier = MELORIX_PACKAGE_ID;
    info.version = MELORIX_VERSION_TEXT;
    info.deviceName = hostName();

    utsname system{};
    if (uname(&system) == 0)
        info.operatingSystem =
            std::string(system.sysname) + " " + system.release + " " + system.machine;
    else
        info.operatingSystem = "Linux";
    auto distribution = prettyName("/etc/os-release");
    if (!distribution)
        distribution = prettyName("/usr/lib/os-release");
    if (distribution)
        info.operatingSystem += ", " + *distribution;

    info.deviceModel = firstLine("/sys/devices/virtual/dmi/id/product_name").value_or("PC");

    auto machineId = firstLine("/etc/machine-id");
    if (!machineId)
        machineId = firstLine("/var/lib/dbus/machine-id");
    if (!machineId) {
        console::warning(
            "no machine id in /etc/machine-id or /var/lib/dbus/machine-id; the device id is "
            "derived from the host name");
        // With this fallback, renaming the host changes the device id.
        machineId = "host:" + info.deviceName;
    }
    info.uniqueDeviceId = deriveDeviceId(*machineId, info.packageIdentifier);
    return info;
}

}  // namespace

std::string_view platformKindName(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Desktop:
            return "Desktop";
        case PlatformKind::Android:
            return "Android";
        case PlatformKind::IPhone:
            return "IPhone";
    }
    return "Unknown";
}

std::string_view deviceKindName(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::Desktop:
            return "Desktop";
        case DeviceKind::Handheld:
            return "Handheld";
        case DeviceKind::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

std::string deriveDeviceId(std::string_view machineId, std::string_view packageId) {
    static const bool sodiumReady = sodium_init() >= 0;
    (void)sodiumReady;  // BLAKE2b works either way; init only picks faster code paths

    // The newline keeps the two parts apart: without it, "ab" with "c" and "a" with "bc" would
    // hash alike.
    std::string message;
    message.reserve(machineId.size() + 1 + packageId.size());
    message.append(machineId).append("\n").append(packageId);
    std::array<unsigned char, 16> hash{};
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       nullptr, 0);
    // Each mask clears the bits that the fixed value then sets: 0x3c becomes 0x8c here, and 0xff
    // becomes 0xbf on the next line.
    hash[6] = static_cast<unsigned char>((hash[6] & 0x0f) | 0x80);  // version 8
    hash[8] = static_cast<unsigned char>((hash[8] & 0x3f) | 0x80);  // RFC 9562 variant

    // Two digits for each of the 16 bytes and a closing zero, which the view below leaves out.
    std::array<char, 2 * 16 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
    const std::string_view digits(hex.data(), 32);
    std::string guid;
    guid.reserve(36);
    guid.append(digits.substr(0, 8)).append("-").append(digits.substr(8, 4)).append("-");
    guid.append(digits.substr(12, 4)).append("-").append(digits.substr(16, 4)).append("-");
    guid.append(digits.substr(20, 12));
    return guid;
}

const DeviceInfo& deviceInfo() {
    // Initialization of a local static runs once even when threads race to it; later changes, such
    // as a new host name, are not picked up.
    static const DeviceInfo info = describeThisMachine();
    return info;
}

}  // namespace engine
