#pragma once
// The game's saved state and remote settings behind one static facade: one typed property per
// preference key, and one typed getter per remote setting. No other code spells these keys.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events.h"
#include "platform/remote_config.h"

namespace engine {
class PreferenceStore;
class ProtectedStorage;
struct DeviceInfo;
}  // namespace engine

namespace melorix {

// The part of the services binding (platform/services.h) that Savings stands on. Bind sets
// these members of the binding and keeps the others.
struct SavingsBackend {
    engine::PreferenceStore* preferences = nullptr;
    engine::ProtectedStorage* secrets = nullptr;
    platform::RemoteConfigService* remoteConfig = nullptr;
    const engine::DeviceInfo* device = nullptr;
};

class Savings {
  public:
    static void Bind(const SavingsBackend& backend);
    // To be called once the whole services binding has been bound with a preference store
    // (platform::bindServices): moves what an earlier version kept in the wrong place.
    static void OnServicesBound();
    // Forgets the backend and every remote setting held in memory (a fresh run): the
    // configuration in use, the kept ELK level list, the fetch under way (its late completion
    // is ignored) and the subscriber of RemoteConfigLoadedCompleted.
    static void Unbind();
    // The device the game runs on: the bound one, else engine::deviceInfo().
    static const engine::DeviceInfo& Device();

    // --- local keys ------------------------------------------------------------------------
    // Coins and scores are counts: a negative stored value reads as 0 and is stored as 0, with
    // one error line.
    static std::int64_t Wallet();
    static void Wallet(std::int64_t value);
    static std::int64_t Bestscore();
    static void Bestscore(std::int64_t value);
    static std::int64_t BestscoreWin();
    static void BestscoreWin(std::int64_t value);
    static bool FirstLogin();
    static void FirstLogin(bool value);
    static bool StoreLoginCompleted();
    static void StoreLoginCompleted(bool value);
    // Player options. Colour symbols draw a shape on every segment, ball and note, so colour
    // is never the only cue (on by default). Reduce motion shortens dialog and ring animations
    // and stills the background particles (off by default).
    static bool ColourSymbols();
    static void ColourSymbols(bool value);
    static bool ReduceMotion();
    static void ReduceMotion(bool value);
    static bool ADSEnabled();
    // True when the switch is saved to disk.
    static bool ADSEnabled(bool value);
    static std::string UserID();
    static std::string LevelsConfiguration();
    // True when the value is saved to disk.
    static bool LevelsConfiguration(std::string_view json);
    static std::string RewardsConfiguration();
    // True when the value is saved to disk.
    static bool RewardsConfiguration(std::string_view json);
    static std::string ProductsConfiguration();
    // True when the value is saved to disk.
    static bool ProductsConfiguration(std::string_view json);
    // The cached remote configuration, kept in protected storage.
    static std::string RemoteConfiguration();
    static void RemoteConfiguration(std::string_view json);
    // True when the key is gone from disk (and from protected storage, for the cache).
    static bool Delete(std::string_view key);
    // The whole number stored under an integer key; none when absent. A text found there
    // instead is kept aside (as KeepAside does) and the key removed, with one error line, so
    // that the key reads as absent and its default applies from then on.
    static std::optional<std::int64_t> StoredInt(std::string_view key);
    // Keeps a stored document that could not be read under "<key>.corrupt-<UTC time>" before it
    // is replaced, so that nothing is lost for good; returns the key it was kept under, or an
    // empty text when nothing could be stored.
    static std::string KeepAside(std::string_view key, std::string_view text);

    // --- purchases -------------------------------------------------------------------------
    // What one purchase changes; each member that is set is written.
    struct PurchaseCredit {
        std::optional<std::int64_t> wallet;  // the wallet after the credit
        std::optional<bool> adsEnabled;
        std::optional<std::string> levelsConfiguration;  // the level catalogue after an unlock
    };
    // True when this store transaction is recorded as processed: its goods are already saved.
    static bool TransactionProcessed(std::string_view transactionId);
    // Writes the credit and records the transaction as processed in one commit: true when both
    // are in the file, and when false neither is. An empty id writes the credit alone. Only the
    // newest kProcessedTransactionsKept ids are kept: a store delivers again only what it has
    // not finished, which is never more than a few purchases.
    static bool CommitPurchase(std::string_view transactionId, const PurchaseCredit& credit);
    static constexpr std::size_t kProcessedTransactionsKept = 256;

    // --- remote configuration --------------------------------------------------------------
    static void LoadConfigFromRemote();
    static engine::SingleEvent<platform::ConfigRequestStatus>& RemoteConfigLoadedCompleted();

    static std::string GetStringValue(std::string_view name);
    static int GetIntValue(std::string_view name);
    static bool GetBoolValue(std::string_view name);

    static std::vector<int> ELKLogLevels();
    // Grows whenever Device(), UserID() or ELKLogLevels() may answer differently: a new
    // services binding, a new configuration in use, a deleted key. Readers on hot paths (the
    // logger) keep those answers and ask again only when this moves. The stored user id is
    // written only here (its first-run default), so it is covered too.
    static std::uint64_t Generation();
    static int ELK_RequestTimeout();
    static std::string ElasticUser();
    static std::string ElasticPwd();
    static std::string ElasticURL();
    static bool FreezeAppOnNetworkError();
    static std::string PayedAppPackage();
    static std::string LinkAppAndroid();
    static std::string LinkAppIos();
    static std::string ADS_Integration();
    static std::string InterstitialPlacement();
    static std::string InterstitialMinigamePlacement();
    static std::string RewardPlacement();
    static std::string DoubledDailyReward_RewardPlacement();
    static std::string ClaimMoney_RewardPlacement();
    static std::string GetBannerSize(int sceneId);
    static int GetBannerPosition(int sceneId);
    static std::string GetBannerPlacement(int sceneId);
    static std::string DailyRewards();
    static std::string Products();

    // --- the service's side ----------------------------------------------------------------
    // The completion of a fetch started by LoadConfigFromRemote (main thread).
    static void ConfigManager_FetchCompleted(const platform::ConfigResponse& response);
    // Logs whether the data came from the service and raises RemoteConfigLoadedCompleted.
    static void OnConfigLoeded(bool remoteLoaded, platform::ConfigRequestStatus status);
    // True while a fetch started by LoadConfigFromRemote has not completed.
    static bool LoadingRemote();
    // True once a configuration is in use.
    static bool HasRemoteConfig();
};

}  // namespace melorix
