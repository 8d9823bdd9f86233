/*
 * Turns house-ad settings into a HouseAdConfig, all or nothing. houseAdConfigFile picks the path,
 * loadHouseAdConfig checks the file's size and reads it, and parseHouseAdConfig validates the text
 * and builds the result. A fault found on the way is logged through failed() and answered with a
 * freshly constructed config, so values read before the fault never reach the caller.
 */
#include "platform/local/house_ad_config.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/bounded_json.h"
#include "engine/console.h"
#include "engine/paths.h"

namespace platform::local {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// An object of units holding objects of fields: nothing deeper is a settings file.
constexpr int kMaxDepth = 2;

// The network-wide field beside the unit entries.
constexpr const char* kMinSecondsBetween = "minSecondsBetween";
// The error text in parseHouseAdConfig spells this limit out as 86400, so change both together.
constexpr double kMaxMinSecondsBetween = 86'400.0;

// Only logs: the caller must itself return a default config to make the message true.
void failed(const std::string& where, const std::string& why) {
    engine::console::error("house-ads: " + where + " " + why + "; using the built-in settings");
}

// Fills `unit` from one entry; the reason it cannot, or none.
std::optional<std::string> readUnit(const json& entry, HouseAdUnit& unit) {
    // Fields are written straight into `unit`, so after a failure it may be half filled and the
    // caller has to drop it.
    if (!entry.is_object())
        return std::string("is not an object");
    for (const auto& [key, value] : entry.items()) {
        if (key == "fill") {
            if (!value.is_number() || value.get<double>() < 0.0 || value.get<double>() > 1.0)
                return "has fill outside 0-1";
            unit.fill = value.get<double>();
        } else if (key == "latencyMs") {
            // The range is checked at 64 bits before narrowing to int, so 5000000000 is refused
            // instead of wrapping. A value written as 800.0 is not an integer here and fails too.
            if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
                value.get<std::int64_t>() > 600'000)
                return "has latencyMs outside 0-600000";
            unit.latencyMs = value.get<int>();
        } else if (key == "failureMessage") {
            if (!value.is_string())
                return "has a failureMessage that is not text";
            unit.failureMessage = value.get<std::string>();
        } else if (key == "showSeconds") {
            if (!value.is_number() || value.get<double>() < 0.0 || value.get<double>() > 3600.0)
                return "has showSeconds outside 0-3600";
            unit.showSeconds = value.get<double>();
        } else if (key == "rewardType") {
            if (!value.is_string())
                return "has a rewardType that is not text";
            unit.rewardType = value.get<std::string>();
        } else if (key == "rewardAmount") {
            if (!value.is_number() || value.get<double>() < 0.0)
                return "has a negative or non-number rewardAmount";
            unit.rewardAmount = value.get<double>();
        } else {
            // A misspelt field fails the whole file rather than being silently ignored.
            return "has an unknown field " + json(key).dump();
        }
    }
    return std::nullopt;
}

}  // namespace

const HouseAdUnit& HouseAdConfig::unit(std::string_view adUnit) const {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    // The result refers into this config and must not outlive it.
    const auto found = units.find(adUnit);
    return found != units.end() ? found->second : defaults;
}

HouseAdConfig parseHouseAdConfig(std::string_view text, const std::string& where) {
    std::string fault;
    const std::optional<json> parsed =
        engine::parseBoundedObject(text, kMaxHouseAdConfigBytes, kMaxDepth, fault);
    if (!parsed) {
        failed(where, fault);
        return {};
    }
    const json& document = *parsed;
    HouseAdConfig config;
    if (const auto found = document.find(kMinSecondsBetween); found != document.end()) {
        const json& value = *found;
        if (!value.is_number() || value.get<double>() < 0.0 ||
            value.get<double>() > kMaxMinSecondsBetween) {
            failed(where, std::string("has ") + kMinSecondsBetween + " outside 0-86400");
            return {};
        }
        config.minSecondsBetween = value.get<double>();
    }
    // Read before any unit, since each unit starts as a copy of these defaults. With showSeconds
    // 10 here and only fill 0.5 in "Rewarded_Level", that unit gets fill 0.5 and showSeconds 10.
    if (const auto found = document.find("default"); found != document.end()) {
        if (const auto why = readUnit(*found, config.defaults)) {
            failed(where, "entry \"default\" " + *why);
            return {};
        }
    }
    for (const auto& [name, entry] : document.items()) {
        if (name == "default" || name == kMinSecondsBetween)
            continue;
        HouseAdUnit unit = config.defaults;
        if (const auto why = readUnit(entry, unit)) {
            failed(where, "entry " + json(name).dump() + " " + *why);
            return {};
        }
        config.units.emplace(name, std::move(unit));
    }
    return config;
}

HouseAdConfig loadHouseAdConfig(const fs::path& file) {
    const std::string where = file.string();
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error || !fs::is_regular_file(file, error)) {
        failed(where, "cannot be read");
        return {};
    }
    // Checked before the buffer is sized, so an oversized file costs no allocation.
    if (size > kMaxHouseAdConfigBytes) {
        failed(where, "is larger than " + std::to_string(kMaxHouseAdConfigBytes) + " bytes");
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::string text;
    text.resize(static_cast<std::size_t>(size));
    // Fails if the file has shrunk since it was measured, as fewer bytes than asked for arrive.
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        failed(where, "cannot be read");
        return {};
    }
    return parseHouseAdConfig(text, where);
}

fs::path houseAdConfigFile(const std::optional<std::string>& option) {
    // An empty option or variable counts as unset. The chosen path is not tested here: a wrong one
    // leads to the built-in settings, not to the next candidate.
    if (option && !option->empty())
        return *option;
    if (const char* env = std::getenv("MELORIX_ADS_CONFIG"); env != nullptr && *env != '\0')
        return env;
    return engine::assetsDirectory() / "ads.json";
}

}  // namespace platform::local
