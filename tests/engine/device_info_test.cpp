/*
 * Checks how a device is identified and described. The id derivation is tested as a pure function
 * of two strings: fixed results, GUID shape, sensitivity to each input and no trace of the machine
 * id. The description is then compared with what the running Linux system itself reports through
 * uname, gethostname and /etc/machine-id, and its id must equal the derivation applied to those
 * same inputs. Last, several threads ask at once and must receive the same object.
 */
#include "engine/device_info.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::deriveDeviceId;
using engine::DeviceKind;
using engine::PlatformKind;

constexpr const char* kMachineId = "0123456789abcdef0123456789abcdef";

// Besides the grouping, this fixes the version digit at 8 and the variant digit to 8, 9, a or b.
// In "dcf63afc-75c5-89e2-90f9-..." they are the first digits of "89e2" and "90f9". The regex is
// static, so it is compiled on the first call only.
bool looksLikeGuid(const std::string& text) {
    static const std::regex guid(
        "^[0-9a-f]{8}-[0-9a-f]{4}-8[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    return std::regex_match(text, guid);
}

TEST(DeriveDeviceId, IsAFixedGuidShapedHashOfMachineAndPackage) {
    // BLAKE2b-128 of "<machine id>\n<package id>", worked out independently; a change here
    // would give every installed game a new identity.
    EXPECT_EQ(deriveDeviceId(kMachineId, "com.melorix.game"),
              "dcf63afc-75c5-89e2-90f9-167960b49ca4");
    // With both inputs empty the hashed text is the lone separator, and the result is still a
    // well-formed id.
    EXPECT_EQ(deriveDeviceId("", ""), "29b74ebc-971c-8a56-9ae2-8a940ba6413c");
    EXPECT_EQ(deriveDeviceId(kMachineId, "com.melorix.game"),
              deriveDeviceId(std::string(kMachineId), std::string("com.melorix.game")));
}

TEST(DeriveDeviceId, DiffersWheneverTheInputsDo) {
    struct Pair {
        const char* name;
        std::string_view machineA, packageA, machineB, packageB;
    };
    // The last pair is why a separator is hashed between the inputs: "ab" with "c" and "a" with
    // "bc" would both be "abc" without it. The two machine ids differ in their final digit only.
    const std::vector<Pair> pairs = {
        {"other package", kMachineId, "com.melorix.game", kMachineId, "com.melorix.beta"},
        {"other machine", kMachineId, "com.melorix.game", "0123456789abcdef0123456789abcdee",
         "com.melorix.game"},
        {"same bytes split elsewhere", "ab", "c", "a", "bc"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        const std::string a = deriveDeviceId(p.machineA, p.packageA);
        const std::string b = deriveDeviceId(p.machineB, p.packageB);
        EXPECT_NE(a, b);
        EXPECT_TRUE(looksLikeGuid(a)) << a;
        EXPECT_TRUE(looksLikeGuid(b)) << b;
    }
}

TEST(DeriveDeviceId, DoesNotRevealTheMachineId) {
    const std::string id = deriveDeviceId(kMachineId, "com.melorix.game");
    // The dashes are taken out first, as a copied run that crossed a group boundary would
    // otherwise go unnoticed.
    std::string digits;
    for (char c : id) {
        if (c != '-')
            digits += c;
    }
    // Not even an eight-digit run of the machine id survives.
    const std::string machine = kMachineId;
    // Adding to i instead of subtracting from size() avoids unsigned wrap-around for a short id.
    // For 32 digits, i runs from 0 to 24.
    for (std::size_t i = 0; i + 8 <= machine.size(); ++i)
        EXPECT_EQ(digits.find(machine.substr(i, 8)), std::string::npos) << machine.substr(i, 8);
}

TEST(DeviceKindNames, NameEveryValue) {
    const std::vector<std::pair<PlatformKind, std::string_view>> platforms = {
        {PlatformKind::Desktop, "Desktop"},
        {PlatformKind::Android, "Android"},
        {PlatformKind::IPhone, "IPhone"}};
    for (const auto& [kind, name] : platforms)
        EXPECT_EQ(engine::platformKindName(kind), name);
    const std::vector<std::pair<DeviceKind, std::string_view>> devices = {
        {DeviceKind::Desktop, "Desktop"},
        {DeviceKind::Handheld, "Handheld"},
        {DeviceKind::Unknown, "Unknown"}};
    for (const auto& [kind, name] : devices)
        EXPECT_EQ(engine::deviceKindName(kind), name);
}

// Returns an empty string when the file is missing or unreadable, which the caller takes as "no
// machine id here". getline drops the newline, so the text can be hashed as it is.
std::string firstLine(const char* file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(DeviceInfo, DescribesThisLinuxDesktop) {
    const engine::DeviceInfo& info = engine::deviceInfo();
    EXPECT_EQ(info.platform, PlatformKind::Desktop);
    EXPECT_EQ(info.platformName, "Linux");
    EXPECT_FALSE(info.isPhone);
    EXPECT_EQ(info.deviceKind, DeviceKind::Desktop);
    EXPECT_FALSE(info.packageIdentifier.empty());
    EXPECT_FALSE(info.version.empty());
    EXPECT_FALSE(info.deviceModel.empty());

    utsname system{};
    ASSERT_EQ(uname(&system), 0);
    // Only the front of the text is fixed, such as "Linux" followed by the kernel release; more
    // may follow it.
    EXPECT_TRUE(
        info.operatingSystem.starts_with(std::string(system.sysname) + " " + system.release))
        << info.operatingSystem;
    // The buffer starts zeroed and its last byte is withheld from gethostname, so the name is
    // terminated even if it is cut short.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(info.deviceName, host);

    EXPECT_TRUE(looksLikeGuid(info.uniqueDeviceId)) << info.uniqueDeviceId;
    const std::string machineId = firstLine("/etc/machine-id");
    // A system without this file, as containers often are, skips the comparison but must still
    // have produced a well-formed id above.
    if (!machineId.empty()) {
        EXPECT_EQ(info.uniqueDeviceId, deriveDeviceId(machineId, info.packageIdentifier));
        EXPECT_EQ(info.uniqueDeviceId.find(machineId), std::string::npos);
    }
}

TEST(DeviceInfo, IsComputedOnceForEveryThread) {
    // Sized before the threads start, so each one writes its own slot and nothing is reallocated
    // under them. The slots are read only after the joins.
    std::vector<const engine::DeviceInfo*> seen(4, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &engine::deviceInfo(); });
    for (auto& thread : threads)
        thread.join();
    // Addresses are compared, not contents: equal copies made by different threads would fail.
    for (const auto* info : seen)
        EXPECT_EQ(info, &engine::deviceInfo());
}

}  // namespace
