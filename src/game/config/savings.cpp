#include "game/config/savings.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <limits>
#include <utility>
#include <variant>

#include "engine/bounded_json.h"
#include "engine/device_info.h"
#include "engine/file_quarantine.h"
#include "engine/preference_store.h"
#include "engine/protected_storage.h"
#include "game/config/constants.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/util/parse.h"
#include "platform/services.h"

namespace melorix {
namespace {

using nlohmann::json;
using platform::ConfigOrigin;
using platform::ConfigRequestStatus;

constexpr std::string_view kRemoteConfiguration = "RemoteConfiguration";
constexpr std::string_view kZeroGuid = "00000000-0000-0000-0000-000000000000";

// An immutable value that any thread may read while the main thread replaces it. Built on the
// shared_ptr atomic free functions: libstdc++ 12's std::atomic<std::shared_ptr> releases its
// internal lock bit with relaxed order in load(), which ThreadSanitizer (rightly) reports as a
// race with a concurrent store().
template <class T>
class Snapshot {
  public:
    std::shared_ptr<const T> load() const { return std::atomic_load(&value_); }
    void store(std::shared_ptr<const T> value) { std::atomic_store(&value_, std::move(value)); }
    // Keeps `value` if nothing is held yet; returns what is held afterwards.
    std::shared_ptr<const T> keepFirst(std::shared_ptr<const T> value) {
        std::shared_ptr<const T> none;
        // When a value is already held, the exchange fails and writes the held pointer into
        // `none`, so the last return hands back the earlier value and not the caller's.
        if (std::atomic_compare_exchange_strong(&value_, &none, value))
            return value;
        return none;
    }

  private:
    std::shared_ptr<const T> value_;
};

// Every piece of state is read through a snapshot or an atomic, so the logger and the shipping
// workers may read settings on any thread while the main thread replaces them. This file holds
// no lock of its own, so nothing here can log under a lock.
struct State {
    // Null until a fetch has delivered a configuration or a failed one has found a readable cache;
    // the getters then answer with their defaults.
    Snapshot<json> remoteAppConfig;           // remote_appConfig
    // Null means not parsed yet; an empty list means parsed, with no level selected.
    Snapshot<std::vector<int>> elkLogLevels;  // _elkLogLevels
    // Set by LoadConfigFromRemote(), cleared when the fetch completes or by Unbind().
    std::atomic<bool> loadingRemote{false};
    std::atomic<std::uint64_t> generation{0};  // a fetch of an earlier binding is ignored
    std::atomic<std::uint64_t> revision{0};    // moved after every change Generation() covers
    engine::SingleEvent<ConfigRequestStatus> onRemoteConfigLoaded;
};

State& state() {
    // Built on first use, so a call made while other static objects are being initialised still
    // finds it constructed.
    static State instance;
    return instance;
}

// Call it after the new value is stored. The release order pairs with the acquire load in
// Generation(), so a thread that sees the new count also sees the value stored before it.
void changed() {
    state().revision.fetch_add(1, std::memory_order_release);
}

// What Savings stands on is the bound services' preference store, protected storage, remote
// configuration and device.
std::shared_ptr<const platform::Services> backend() {
    return platform::services();
}

// Gives a bare pointer and lets go of the services snapshot, so whoever binds the store must keep
// it alive while it is in use.
engine::PreferenceStore* preferences() {
    const auto b = backend();
    return b ? b->preferences : nullptr;
}

// Falls back to the engine's own device information when no services or no device are bound.
const engine::DeviceInfo& device() {
    const auto b = backend();
    return b && b->device != nullptr ? *b->device : engine::deviceInfo();
}

// True when the value reached the file.
bool setInt(std::string_view key, std::int64_t value) {
    auto* store = preferences();
    return store != nullptr && store->setInt(key, value);
}

std::string text(std::string_view key) {
    auto* store = preferences();
    return store != nullptr ? store->getString(key) : std::string();
}

bool setText(std::string_view key, std::string_view value) {
    auto* store = preferences();
    return store != nullptr && store->setString(key, value);
}

// A clear-text cache left by an earlier version moves to protected storage, once, byte for byte.
// The clear-text copy goes even when the move fails: it holds credentials, and the cache is
// filled again by the next fetch.
template <class Backend>
void moveLegacyCache(const Backend& b) {
    // Runs at every bind and every cache read; once the key is gone from the preferences, the
    // has() test ends it early. Both stores are needed, so without protected storage nothing is
    // moved or removed. It is a template because it is called with SavingsBackend as well as
    // platform::Services, which share these member names.
    if (b.preferences == nullptr || b.secrets == nullptr ||
        !b.preferences->has(kRemoteConfiguration))
        return;
    const std::string legacy = b.preferences->getString(kRemoteConfiguration);
    // A copy already in protected storage wins; the clear-text one is then dropped without being
    // read into it.
    if (!legacy.empty() && !b.secrets->has(kRemoteConfiguration)) {
        b.secrets->set(kRemoteConfiguration, legacy);
        // Asks the store whether the key has arrived instead of relying on the result of set().
        if (!b.secrets->has(kRemoteConfiguration))
            KelvoLogger::ErrorLog(
                "kelvo-script: Savings the clear-text remote configuration cache cannot be moved "
                "to protected storage; it is removed");
    }
    b.preferences->remove(kRemoteConfiguration);
}

// The cached configuration as an object; none when there is none or it cannot be read.
std::optional<json> parseObject(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    // The fault alone, never the parser's message: the cache holds credentials.
    auto parsed = engine::parseBoundedJson(text);
    // A list or a bare number is refused as well, because settings are looked up by member name.
    if (!parsed || !parsed.value->is_object()) {
        KelvoLogger::ErrorLog("kelvo-script: Savings the cached remote configuration is " +
                              (parsed ? std::string("not one JSON object") : parsed.faultText()) +
                              "; it is not used");
        return std::nullopt;
    }
    return std::move(parsed.value);
}

std::string_view trimmed(std::string_view s) {
    // The cast matters: std::isspace is undefined for a negative char, which bytes above 127 can
    // be.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The member `name` of the configuration in use, or none.
std::optional<json> member(std::string_view name) {
    // The local pointer keeps this configuration alive during the lookup even if the main thread
    // stores another one meanwhile. The caller gets a copy of the member, so nothing points into
    // the snapshot afterwards.
    const auto config = state().remoteAppConfig.load();
    if (!config || !config->is_object())
        return std::nullopt;
    const auto it = config->find(std::string(name));
    if (it == config->end())
        return std::nullopt;
    return *it;
}

// Stores `text` under "<key>.corrupt-<UTC time>" (with "-<n>" when that is taken); the key it
// went under, or an empty text when it could not be saved.
std::string keepAside(engine::PreferenceStore& store, std::string_view key, std::string_view text) {
    const std::string base =
        std::string(key) + ".corrupt-" + engine::utcStamp(std::chrono::system_clock::now());
    std::string aside = base;
    for (int n = 1; store.has(aside); ++n)
        aside = base + "-" + std::to_string(n);
    return store.setString(aside, text) ? aside : std::string();
}

// A count (coins, a score) stored under `key`; 0 when absent. One below 0 is no count: it
// reads as 0 and 0 is stored in its place, with one line.
std::int64_t storedCount(std::string_view key, std::string_view property) {
    const std::int64_t value = Savings::StoredInt(key).value_or(0);
    if (value >= 0)
        return value;
    KelvoLogger::ErrorLog("kelvo-script: Savings." + std::string(property) + " \"" +
                          std::string(key) + "\" holds " + std::to_string(value) +
                          ", below 0; reading it as 0");
    setInt(key, 0);
    return 0;
}

// Splits at commas and keeps the numbers in order: "1,2,x,4" gives 1, 2 and 4, while "3" gives an
// empty list.
std::vector<int> parseLevels(std::string_view text) {
    std::vector<int> levels;
    if (text.find(',') == std::string_view::npos)
        return levels;  // a single number selects no level
    std::size_t start = 0;
    while (true) {
        // `start` is the first character of the current piece. The last piece has no comma after
        // it and runs to the end of the text.
        const std::size_t comma = text.find(',', start);
        const auto piece = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (const auto level = parseInt32(piece))
            levels.push_back(*level);  // a piece that is no number is skipped
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return levels;
}

}  // namespace

const engine::DeviceInfo& Savings::Device() {
    return device();
}

void Savings::Bind(const SavingsBackend& b) {
    // Replaces just these four services; the other bound ones stay as they are.
    platform::updateServices([&b](platform::Services& bound) {
        bound.preferences = b.preferences;
        bound.secrets = b.secrets;
        bound.remoteConfig = b.remoteConfig;
        bound.device = b.device;
    });
    moveLegacyCache(b);
}

// For services bound by other means than Bind(), which does this move itself. Services must be
// bound by now, since the snapshot is dereferenced at once.
void Savings::OnServicesBound() {
    const auto b = backend();
    moveLegacyCache(*b);
}

void Savings::Unbind() {
    State& s = state();
    // Moved before anything is cleared, so that a fetch answering from now on fails the comparison
    // in LoadConfigFromRemote() and cannot refill the emptied state.
    s.generation.fetch_add(1);
    platform::updateServices([](platform::Services& bound) {
        bound.preferences = nullptr;
        bound.secrets = nullptr;
        bound.remoteConfig = nullptr;
        bound.device = nullptr;
    });
    s.remoteAppConfig.store({});
    s.elkLogLevels.store({});
    // Comes after both snapshots are emptied, so that a thread seeing the new count no longer
    // finds the old values.
    changed();
    s.loadingRemote.store(false);
    // Drops the listeners as well; they have to subscribe again after the next bind.
    s.onRemoteConfigLoaded.clear();
}

// --- local keys ------------------------------------------------------------------------------

std::int64_t Savings::Wallet() {
    return storedCount("wallet", "Wallet");
}
void Savings::Wallet(std::int64_t value) {
    setInt("wallet", value);
}
std::int64_t Savings::Bestscore() {
    return storedCount("bestScore", "Bestscore");
}
void Savings::Bestscore(std::int64_t value) {
    setInt("bestScore", value);
}
std::int64_t Savings::BestscoreWin() {
    return storedCount("BestscoreWin", "BestscoreWin");
}
void Savings::BestscoreWin(std::int64_t value) {
    setInt("BestscoreWin", value);
}

bool Savings::FirstLogin() {
    return StoredInt("isFirstLogin").value_or(1) == 1;
}
void Savings::FirstLogin(bool value) {
    setInt("isFirstLogin", value ? 1 : 0);
}

bool Savings::StoreLoginCompleted() {
    return StoredInt("StoreLoginCompleted").value_or(0) == 1;
}
void Savings::StoreLoginCompleted(bool value) {
    setInt("StoreLoginCompleted", value ? 1 : 0);
}

bool Savings::ColourSymbols() {
    return StoredInt("ColourSymbols").value_or(1) == 1;
}
void Savings::ColourSymbols(bool value) {
    setInt("ColourSymbols", value ? 1 : 0);
}

bool Savings::ReduceMotion() {
    return StoredInt("ReduceMotion").value_or(0) == 1;
}
void Savings::ReduceMotion(bool value) {
    setInt("ReduceMotion", value ? 1 : 0);
}

bool Savings::ADSEnabled() {
    bool enabled = StoredInt("ADSEnabled").value_or(1) == 1;
    if (enabled) {
        const std::string payed = PayedAppPackage();
        if (!payed.empty()) {
            enabled = payed != device().packageIdentifier;
            if (!enabled)
                KelvoLogger::DebugADSLog(
                    "This is a payed app version. Override ADS enabled to false");
        }
    }
    return enabled;
}
bool Savings::ADSEnabled(bool value) {
    return setInt("ADSEnabled", value ? 1 : 0);
}

std::string Savings::UserID() {
    auto* store = preferences();
    if (store == nullptr)
        return std::string(kZeroGuid);
    // The device id is copied into the store on the first call. Later calls read the stored one,
    // so the user id stays the same even if the device reports another id afterwards.
    if (!store->has("UserID"))
        store->setString("UserID", device().uniqueDeviceId);
    // A value of the wrong kind reads as absent.
    return store->has("UserID") ? store->getString("UserID", kZeroGuid) : std::string(kZeroGuid);
}

std::string Savings::LevelsConfiguration() {
    return text("LevelsConfiguration");
}
bool Savings::LevelsConfiguration(std::string_view json) {
    return setText("LevelsConfiguration", json);
}
std::string Savings::RewardsConfiguration() {
    return text("RewardsConfiguration");
}
bool Savings::RewardsConfiguration(std::string_view json) {
    return setText("RewardsConfiguration", json);
}
std::string Savings::ProductsConfiguration() {
    return text("ProductsConfiguration");
}
bool Savings::ProductsConfiguration(std::string_view json) {
    return setText("ProductsConfiguration", json);
}

std::string Savings::RemoteConfiguration() {
    const auto b = backend();
    if (!b || b->secrets == nullptr)
        return {};
    // Done before the read, so that a cache still lying in the preferences is already found by the
    // first call.
    moveLegacyCache(*b);
    return b->secrets->get(kRemoteConfiguration).value_or(std::string());
}

void Savings::RemoteConfiguration(std::string_view json) {
    const auto b = backend();
    if (!b || b->secrets == nullptr)
        return;  // never in the preference store
    // The same configuration again (the bundled one at every launch, say) is not sealed and
    // synced to disk once more.
    if (b->secrets->get(kRemoteConfiguration) != json)
        b->secrets->set(kRemoteConfiguration, json);
    if (b->preferences != nullptr && b->preferences->has(kRemoteConfiguration))
        b->preferences->remove(kRemoteConfiguration);
}

// True only if the removal succeeded everywhere it was needed; without a preference store the
// answer is false.
bool Savings::Delete(std::string_view key) {
    const auto b = backend();
    if (!b)
        return false;
    bool saved = b->preferences != nullptr && b->preferences->remove(key);
    // This key can exist in both stores. remove() stands on the left of && so that it runs even
    // when `saved` is already false. The configuration in use stays in memory.
    if (key == kRemoteConfiguration && b->secrets != nullptr)
        saved = b->secrets->remove(key) && saved;
    changed();
    return saved;
}

std::optional<std::int64_t> Savings::StoredInt(std::string_view key) {
    auto* store = preferences();
    const auto value = store != nullptr ? store->get(key) : std::nullopt;
    if (!value)
        return std::nullopt;
    if (const auto* number = std::get_if<std::int64_t>(&*value))
        return *number;
    // A hand edit or a foreign tool left a text: the key's default applies, and the text is
    // kept so that nothing is lost.
    const std::string line = "kelvo-script: Savings.StoredInt \"" + std::string(key) +
                             "\" holds a text where a whole number belongs; using its default";
    const std::string aside = keepAside(*store, key, std::get<std::string>(*value));
    if (aside.empty() || !store->remove(key)) {
        KelvoLogger::ErrorLog(line + " (the text cannot be kept aside and stays)");
        return std::nullopt;
    }
    KelvoLogger::ErrorLog(line + " and keeping the text as \"" + aside + "\"");
    return std::nullopt;
}

std::string Savings::KeepAside(std::string_view key, std::string_view text) {
    auto* store = preferences();
    if (store == nullptr)
        return {};
    const std::string aside = keepAside(*store, key, text);
    if (aside.empty()) {
        KelvoLogger::ErrorLog("kelvo-script: Savings could not keep the unreadable \"" +
                              std::string(key) + "\" aside");
        return {};
    }
    KelvoLogger::WarningLog("kelvo-script: Savings kept the unreadable \"" + std::string(key) +
                            "\" as \"" + aside + "\"");
    return aside;
}

// --- remote configuration --------------------------------------------------------------------

engine::SingleEvent<ConfigRequestStatus>& Savings::RemoteConfigLoadedCompleted() {
    return state().onRemoteConfigLoaded;
}

bool Savings::LoadingRemote() {
    return state().loadingRemote.load();
}
bool Savings::HasRemoteConfig() {
    return state().remoteAppConfig.load() != nullptr;
}

// Ends in one of three ways: a configuration already held is announced at once, a fetch already
// under way is left to announce its own result, and otherwise a new fetch starts.
void Savings::LoadConfigFromRemote() {
    State& s = state();
    KelvoLogger::DebugLog("kelvo-script: Savings.LoadConfigFromRemote");
    if (s.remoteAppConfig.load()) {
        OnConfigLoeded(false, ConfigRequestStatus::Success);
        return;
    }
    // Sets the flag and reads its old value in one step, so two callers cannot both get past this
    // point.
    if (s.loadingRemote.exchange(true))
        return;

    const auto b = backend();
    platform::RemoteConfigService* service = b ? b->remoteConfig : nullptr;
    // UserID() may write the device id to the store on its first call. The same id then decides
    // the table: a test device takes its environment from the preproduction one, and a version
    // without an entry leaves the environment empty.
    const std::string userId = UserID();
    const std::string version = device().version;
    const std::string environment =
        Constants::GetEnvironmentKey(Constants::IsTestDevice(userId), version)
            .value_or(std::string());
    if (service == nullptr) {
        // No service: a failed fetch, so the cached configuration (if any) is used.
        ConfigManager_FetchCompleted({ConfigOrigin::Default, ConfigRequestStatus::Failed});
        return;
    }
    // The callback carries this number by value. Unbind() moves the counter, so an answer that
    // belongs to an earlier binding no longer matches and is dropped.
    const std::uint64_t generation = s.generation.load();
    // Registered before fetch(), so that an answer arriving during that call is not missed.
    service->onFetchCompleted([generation](const platform::ConfigResponse& response) {
        if (state().generation.load() == generation)
            ConfigManager_FetchCompleted(response);
    });
    // The user and the environment have to be set before fetch(), which takes no arguments of its
    // own.
    service->setCustomUserId(userId);
    service->setEnvironmentId(environment);
    KelvoLogger::DebugLog("kelvo-script: Savings.LoadConfigFromRemote " + environment +
                          " Version=" + version + " Savings.UserID " + userId);
    service->fetch();
}

// Handles the service's answer as well as the failure that LoadConfigFromRemote() reports itself
// when no service is bound. It settles the configuration in use first and raises the event last,
// so listeners already read the new values.
void Savings::ConfigManager_FetchCompleted(const platform::ConfigResponse& response) {
    State& s = state();
    // Cleared first, so that a listener called at the end may start another load.
    s.loadingRemote.store(false);
    KelvoLogger::DebugLog("kelvo-script: Savings.ConfigManager_FetchCompleted " +
                          std::string(platform::configRequestStatusName(response.status)));
    if (response.status == ConfigRequestStatus::Success) {
        // The origin affects the log line alone; all three cases go on to read the configuration
        // from the service.
        switch (response.origin) {
            case ConfigOrigin::Remote:
                KelvoLogger::DebugLog(
                    "kelvo-script: Savings.ConfigManager_FetchCompleted New settings loaded this "
                    "session; update values accordingly.");
                break;
            case ConfigOrigin::Cached:
                KelvoLogger::DebugLog(
                    "kelvo-script: Savings.ConfigManager_FetchCompleted No settings loaded this "
                    "session; using cached values from a previous session.");
                break;
            case ConfigOrigin::Default:
                KelvoLogger::DebugLog(
                    "kelvo-script: Savings.ConfigManager_FetchCompleted No settings loaded this "
                    "session; using default values.");
                break;
        }
        const auto b = backend();
        std::optional<json> config;
        if (b && b->remoteConfig != nullptr)
            config = b->remoteConfig->config();
        // A success without a usable object changes neither the snapshot nor the cache, yet the
        // event below still reports success.
        if (config && config->is_object()) {
            // Invalid UTF-8 is replaced rather than thrown; the text is cached, never logged.
            const std::string compact =
                config->dump(-1, ' ', false, json::error_handler_t::replace);
            // Must follow the dump above, because the object is moved out of `config` here.
            s.remoteAppConfig.store(std::make_shared<const json>(std::move(*config)));
            changed();
            // Written so that a failed fetch, in this run or a later one, has something to fall
            // back on.
            RemoteConfiguration(compact);
        }
    } else {
        // Takes the cached object, or empties the snapshot if none is readable. With a cached
        // object in place, HasRemoteConfig() is true and the next load reports success without
        // fetching; with none, the next load fetches again.
        auto cached = parseObject(RemoteConfiguration());
        s.remoteAppConfig.store(cached ? std::make_shared<const json>(std::move(*cached))
                                       : std::shared_ptr<const json>());
        changed();
    }
    // Passes on the status of the fetch itself, so listeners hear of a failure even when the
    // cached configuration has taken over.
    OnConfigLoeded(true, response.status);
}

// `remoteLoaded` goes into the log and nowhere else; listeners receive the status alone.
void Savings::OnConfigLoeded(bool remoteLoaded, platform::ConfigRequestStatus status) {
    KelvoLogger::DebugLog(
        std::string("kelvo-script: Savings.OnConfigLoeded Fetched data from remote=") +
        (remoteLoaded ? "True" : "False"));
    state().onRemoteConfigLoaded.raise(status);
}

// A string comes back without its quotes, and any other value as compact JSON: 5 gives "5" and
// {"a": 1} gives {"a":1}. A missing member and a null both give an empty string, so callers cannot
// tell them apart.
std::string Savings::GetStringValue(std::string_view name) {
    const auto value = member(name);
    if (!value || value->is_null())
        return {};
    if (value->is_string())
        return value->get<std::string>();
    return value->dump(-1, ' ', false, json::error_handler_t::replace);
}

// Converts where it can: true gives 1, 2.7 gives 2 and the string "12" gives 12. -1 stands for a
// missing, unsuitable or out-of-range value, so a configured -1 looks the same as none.
int Savings::GetIntValue(std::string_view name) {
    const auto value = member(name);
    if (!value)
        return -1;
    constexpr auto lowest = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr auto highest = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    if (value->is_number()) {
        const double number = value->get<double>();
        // Signed integers are compared as 64-bit values. The parser stores non-negative whole
        // numbers as unsigned; those take the path through double below, which is exact for the
        // whole 32-bit range.
        if (value->is_number_integer() && !value->is_number_unsigned()) {
            const auto whole = value->get<std::int64_t>();
            if (whole >= std::numeric_limits<std::int32_t>::min() &&
                whole <= std::numeric_limits<std::int32_t>::max())
                return static_cast<int>(whole);
            return -1;
        }
        // The range has to be checked before the cast, since converting a double that does not fit
        // into an int is undefined.
        if (number >= lowest && number <= highest)
            return static_cast<int>(number);
        return -1;
    }
    if (value->is_string())
        return parseInt32(value->get<std::string>()).value_or(-1);
    return -1;  // cannot be converted
}

// True for true, for a number other than 0, and for the strings "true" and "1" in any letter case
// with blanks around them. A missing member, a null, a list or a word such as "yes" gives false.
bool Savings::GetBoolValue(std::string_view name) {
    const auto value = member(name);
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() != 0.0;
    if (value->is_string()) {
        // trimmed() returns a view into a temporary string that lives only to the end of this
        // statement, so the result is copied into `word` right here.
        std::string word(trimmed(value->get<std::string>()));
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return word == "true" || word == "1";
    }
    return false;
}

// Parses the setting once and keeps the list until Unbind(). An empty list is kept too, as for
// "3", where no level is selected.
std::vector<int> Savings::ELKLogLevels() {
    State& s = state();
    if (const auto kept = s.elkLogLevels.load())
        return *kept;
    const std::string text = GetStringValue("ELK_LogLevels");
    if (text.empty())
        return {};  // nothing kept: a later read tries again
    // Two threads may parse at once; both find the same list, the first one is kept.
    return *s.elkLogLevels.keepFirst(std::make_shared<const std::vector<int>>(parseLevels(text)));
}

// Only a difference between two readings has a meaning: it tells a caller that settings read
// earlier may be out of date.
std::uint64_t Savings::Generation() {
    // Both parts only grow, so their sum moves whenever either does.
    return platform::servicesGeneration() + state().revision.load(std::memory_order_acquire);
}

// -1 when the configuration holds no usable number, as with each getter built on GetIntValue().
int Savings::ELK_RequestTimeout() {
    return GetIntValue("ELK_RequestTimeout");
}
std::string Savings::ElasticUser() {
    return GetStringValue("ELK_User");
}
std::string Savings::ElasticPwd() {
    return GetStringValue("ELK_Pwd");
}
std::string Savings::ElasticURL() {
    return GetStringValue("ELK_URL");
}
// False while no configuration is loaded, so freezing has to be switched on explicitly.
bool Savings::FreezeAppOnNetworkError() {
    return GetBoolValue("FreezeAppOnNetworkErrors");
}
std::string Savings::PayedAppPackage() {
    return GetStringValue("PayedAppPackage");
}
std::string Savings::LinkAppAndroid() {
    return GetStringValue("Link_app_android");
}
std::string Savings::LinkAppIos() {
    return GetStringValue("Link_app_ios");
}
std::string Savings::ADS_Integration() {
    return GetStringValue("ADS_Integration");
}
std::string Savings::InterstitialPlacement() {
    return GetStringValue("Placement_Name_Interstitial");
}
std::string Savings::InterstitialMinigamePlacement() {
    return GetStringValue("Placement_Name_InterstitialMinigame");
}
std::string Savings::RewardPlacement() {
    return GetStringValue("Placement_Name_RewardVideo");
}
std::string Savings::DoubledDailyReward_RewardPlacement() {
    return GetStringValue("Placement_Name_DoubledDailyReward");
}
std::string Savings::ClaimMoney_RewardPlacement() {
    return GetStringValue("Placement_Name_ClaimMoney");
}
// Banner settings are one member per scene, with the id appended to the name: scene 3 reads
// "Banner_Size_3".
std::string Savings::GetBannerSize(int sceneId) {
    return GetStringValue("Banner_Size_" + std::to_string(sceneId));
}
// -1 when the scene has no position of its own.
int Savings::GetBannerPosition(int sceneId) {
    return GetIntValue("Banner_Position_" + std::to_string(sceneId));
}
std::string Savings::GetBannerPlacement(int sceneId) {
    return GetStringValue("Placement_Name_Banner_" + std::to_string(sceneId));
}
// The member may be a string holding JSON or the JSON value itself; GetStringValue() turns both
// into text.
std::string Savings::DailyRewards() {
    return GetStringValue("DailyRewards_Config");
}
std::string Savings::Products() {
    return GetStringValue("Products_Config");
}

}  // namespace melorix
