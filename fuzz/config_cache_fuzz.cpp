// The cached remote configuration: whatever protected storage holds (or a clear-text cache an
// earlier version left among the preferences) is what a failed fetch falls back on. A cache
// is used whole or not at all, a clear-text cache is never lost on its way to protected
// storage, and a configuration in use is cached so that the next failed fetch finds it again.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/bounded_json.h"
#include "engine/preference_store.h"
#include "engine/protected_storage.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "support.h"

namespace {

using fuzzsupport::check;
using melorix::Savings;
using platform::ConfigOrigin;
using platform::ConfigRequestStatus;

constexpr std::string_view kCache = "RemoteConfiguration";

struct Stores {
    std::filesystem::path folder = fuzzsupport::scratchDirectory() / "config_cache";
    engine::PreferenceStore preferences{folder};
    engine::ProtectedStorage secrets{folder};
};

Stores& stores() {
    static Stores instance;
    return instance;
}

// Binds Savings afresh (as a new run does) and lets a fetch fail, so that the cache is read.
void startWithFailedFetch(Stores& s, fuzzsupport::HeldRemoteConfig& service) {
    Savings::Unbind();
    Savings::Bind({&s.preferences, &s.secrets, &service, &fuzzsupport::device()});
    Savings::ConfigManager_FetchCompleted({ConfigOrigin::Remote, ConfigRequestStatus::Failed});
}

// Every member of the configuration in use as Savings shows it in text.
std::map<std::string, std::string> settingsOf(const nlohmann::json& config) {
    std::map<std::string, std::string> settings;
    for (const auto& member : config.items()) {
        settings[member.key()] = Savings::GetStringValue(member.key());
        Savings::GetIntValue(member.key());
        Savings::GetBoolValue(member.key());
    }
    Savings::ELKLogLevels();
    return settings;
}

// The object a cached text holds as the game reads outside JSON: nested no deeper than the
// limit.
std::optional<nlohmann::json> objectIn(const std::string& text) {
    auto parsed = engine::parseBoundedJson(text);
    if (!parsed || !parsed.value->is_object())
        return std::nullopt;
    return std::move(parsed.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietProcess();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Stores& s = stores();
    fuzzsupport::HeldRemoteConfig service;

    // The text as the protected cache; a text that is not UTF-8 cannot be saved there.
    s.secrets.remove(kCache);
    s.secrets.set(kCache, text);
    startWithFailedFetch(s, service);
    const std::optional<nlohmann::json> cached =
        s.secrets.has(kCache) ? objectIn(text) : std::nullopt;
    check(Savings::HasRemoteConfig() == cached.has_value(),
          "a failed fetch uses the cache exactly when it holds one JSON object");
    if (cached) {
        const auto settings = settingsOf(*cached);
        // In use after a successful fetch, the configuration is cached again in its own form.
        service.hold(*cached);
        Savings::ConfigManager_FetchCompleted({ConfigOrigin::Remote, ConfigRequestStatus::Success});
        service.hold(std::nullopt);
        startWithFailedFetch(s, service);
        check(Savings::HasRemoteConfig(), "a configuration that was in use is found in the cache");
        check(settingsOf(*cached) == settings,
              "the configuration read back from the cache has the settings it had");
    }

    // The text as a clear-text cache of an earlier version, found when Savings is bound.
    s.secrets.remove(kCache);
    s.preferences.setString(kCache, text);
    startWithFailedFetch(s, service);
    if (!text.empty()) {
        check(s.secrets.get(kCache) == text ||
                  (s.preferences.has(kCache) && s.preferences.getString(kCache) == text),
              "a clear-text cache is moved to protected storage or left where it was");
    }
    check(!s.preferences.has(kCache) || !s.secrets.has(kCache),
          "the clear-text copy goes once the protected copy is saved");
    const std::optional<nlohmann::json> moved =
        s.secrets.has(kCache) ? objectIn(text) : std::nullopt;
    check(Savings::HasRemoteConfig() == moved.has_value(),
          "a moved cache is used exactly when it holds one JSON object");
    if (moved)
        settingsOf(*moved);

    Savings::Unbind();
    s.preferences.remove(kCache);
    s.secrets.remove(kCache);
    melorix::KelvoLogger::ClearBuffer();
    return 0;
}
