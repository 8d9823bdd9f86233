/*
 * Adds the maintenance subcommands to the program's command line and carries out the one that was
 * parsed, giving its exit code. The constructor binds options to members, parsing fills them, and
 * run() then picks the command, so it has to come after the parse. Each command hands a lambda to
 * withServices, which opens the data folder, binds the services and loads the remote configuration
 * before calling it. The lambda works through Savings and the services, prints its answer on
 * standard output and returns 0 or 1.
 */
#include "app/maintenance.h"

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "app/data_folder.h"
#include "app/game_services.h"
#include "app/log_lines.h"
#include "app/rewards_report.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "game/config/savings.h"
#include "game/config/scene_manager.h"
#include "game/menus/rewards_configuration.h"
#include "platform/http.h"

namespace app {
namespace {

using melorix::Savings;
using Use = DataFolder::Use;

// A masked secret tells only whether it is set.
std::string masked(const std::string& secret) {
    return secret.empty() ? "" : "<secret>";
}

// Stored texts come from outside: bytes that are not UTF-8 print as U+FFFD rather than fail.
void print(const nlohmann::ordered_json& j) {
    // The false leaves letters outside ASCII as they are instead of escaping them. The replace
    // handler matters because the library's default one throws on bytes that are not UTF-8.
    std::printf("%s\n",
                j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
}

// Runs a command inside a fresh engine with the game's services bound and the remote
// configuration loaded first, so that the log-shipping settings apply to what it logs. The data
// folder is checked first, and held for a command that changes saved state.
template <class Work>
int withServices(const std::optional<std::string>& dataDir, DataFolder::Use use,
                 const std::string& remoteConfig, std::int64_t clockOffsetDays, Work&& work) {
    // The order of these locals counts, since they are destroyed in reverse: the engine goes
    // first, then the services, and the folder last, so it is still held while the teardown may
    // save.
    const auto folder = DataFolder::open(dataDir, use);
    if (!folder)
        return 1;
    ServiceOptions options;
    options.dataDir = folder->path();
    // An empty text leaves the option unset, which makes the services fall back to the setting or
    // the default; passing it on would count as a given source.
    if (!remoteConfig.empty())
        options.remoteConfig = remoteConfig;
    options.clockOffsetDays = clockOffsetDays;
    GameServices services(options);
    engine::Engine engine;
    // The hooks bring the main-thread dispatcher, so they are installed and run before the fetch,
    // whose completion is awaited by running frames.
    GameServices::installStartupHooks(engine);
    engine.runStartupHooks();
    // The result is not looked at: without a completed fetch the command still runs, on the
    // settings that apply then. The config command reports the outcome itself through
    // lastResponse().
    services.loadRemoteConfig(engine);
    // Only the command's own work is covered: an exception from it becomes an error line and exit
    // code 1, while one from the set-up above passes to the caller.
    try {
        return work(engine, services);
    } catch (const std::exception& e) {
        engine::console::error(std::string("melorix: the command failed: ") + e.what());
        return 1;
    }
}

}  // namespace

// Only declares the commands; nothing is parsed yet. The CLI library keeps references to the
// members bound here and writes to them during the parse, so this object must stay in place until
// then.
MaintenanceCommands::MaintenanceCommands(CLI::App& cli, const std::string& dataDir,
                                         const std::string& remoteConfig,
                                         const std::int64_t& clockOffsetDays)
    : cli_(cli), dataDir_(dataDir), remoteConfig_(remoteConfig), clockOffsetDays_(clockOffsetDays) {
    // --data-dir and --remote-config are the program's own options, accepted before or after
    // the command's name.
    prefs_ =
        cli.add_subcommand("prefs", "Print every saved key with its value as JSON")->fallthrough();
    prefsDelete_ = prefs_->add_subcommand("delete", "Remove one saved key")->fallthrough();
    // Being required, the key is checked by the parser: a delete without one is refused before
    // run() is reached.
    prefsDelete_->add_option("KEY", deleteKey_, "The key to remove")->required();

    levels_ =
        cli.add_subcommand("levels", "Print the level catalogue and its statistics")->fallthrough();
    levels_->add_flag("--json", levelsJson_, "Print the stored JSON form");
    levels_->add_flag("--save", levelsSave_, "Store the loaded catalogue back");

    config_ = cli.add_subcommand("config", "Fetch the remote configuration and print every setting")
                  ->fallthrough();

    ads_ = cli.add_subcommand("ads", "Print whether ads are shown; on or off switches them")
               ->fallthrough();
    // The check is case-sensitive, so "ON" is refused at the parse. Past it the text is "on",
    // "off" or, when the argument was left out, empty, which means print only. That is why the
    // code below can take a text that is neither empty nor "on" as off.
    ads_->add_option("SWITCH", adsSwitch_, "on or off")->check(CLI::IsMember({"on", "off"}));

    symbols_ = cli.add_subcommand("symbols",
                                  "Print whether the colours' symbols are drawn; on or off "
                                  "switches them (the options panel's toggle)")
                   ->fallthrough();
    symbols_->add_option("SWITCH", symbolsSwitch_, "on or off")
        ->check(CLI::IsMember({"on", "off"}));
    reduceMotion_ = cli.add_subcommand("reduce-motion",
                                       "Print whether motion is reduced; on or off switches it "
                                       "(the options panel's toggle)")
                        ->fallthrough();
    reduceMotion_->add_option("SWITCH", reduceMotionSwitch_, "on or off")
        ->check(CLI::IsMember({"on", "off"}));

    rewards_ = cli.add_subcommand("rewards",
                                  "Print the daily-reward calendar: first and last access, and "
                                  "each reward's date and claim")
                   ->fallthrough();
    rewards_->add_flag("--json", rewardsJson_, "Print it as JSON");
    rewards_->add_flag("--save", rewardsSave_,
                       "Store the calendar as a run would (a new calendar, today's access)");

    // The commands share one member for the flag, so "prefs -v delete KEY" and "prefs delete -v
    // KEY" have the same effect.
    for (CLI::App* command :
         {prefs_, prefsDelete_, levels_, config_, ads_, symbols_, reduceMotion_, rewards_}) {
        command->add_flag("-v,--verbose", verbose_,
                          "Print the debug log lines too (by default only warnings and errors "
                          "reach standard error)");
    }
    cli.footer(
        "The commands prefs, levels, config, ads, symbols, reduce-motion and rewards print their "
        "answer on standard output "
        "and only "
        "warnings and errors on standard error; -v/--verbose adds the debug lines. See melorix "
        "COMMAND --help.");
}

std::optional<std::string> MaintenanceCommands::dataDir() const {
    return givenDataDir(cli_, dataDir_);
}

// Gives no value when none of these commands was parsed, which leaves the caller free to go on
// with something else; otherwise the value is the exit code. The nested delete needs no test of
// its own here, because its parent prefs counts as parsed with it.
std::optional<int> MaintenanceCommands::run(bool verbose) {
    if (!prefs_->parsed() && !levels_->parsed() && !config_->parsed() && !ads_->parsed() &&
        !symbols_->parsed() && !reduceMotion_->parsed() && !rewards_->parsed())
        return std::nullopt;
    // Standard output carries the command's answer; the game's warnings and errors go to
    // stderr, its debug lines (the plain channel) only when asked for.
    sendLogLinesToStandardError(verbose || verbose_);
    // Tested before prefs_: "prefs delete KEY" marks both as parsed, and in the other order it
    // would print the list and remove nothing.
    if (prefsDelete_->parsed()) {
        return withServices(
            dataDir(), Use::Change, remoteConfig_, clockOffsetDays_,
            [this](auto&, GameServices& services) {
                // A store that cannot keep anything says so below, whatever the key.
                const bool saved =
                    services.preferences().has(deleteKey_) || services.secrets().has(deleteKey_);
                // Both stores are searched because the prefs list shows the keys of both. If the
                // store cannot persist, an unknown key is not reported as such but goes on to
                // Delete, whose failure gives the message about the saved state.
                if (!saved && services.preferences().persistent()) {
                    engine::console::error("melorix: prefs delete: no saved key named " +
                                           deleteKey_ + " (melorix prefs lists them)");
                    return 1;
                }
                if (Savings::Delete(deleteKey_))
                    return 0;
                engine::console::error("melorix: prefs delete: " + deleteKey_ +
                                       " could not be removed from the saved state");
                return 1;
            });
    }
    if (prefs_->parsed())
        return runPrefs();
    if (levels_->parsed())
        return runLevels();
    if (config_->parsed())
        return runConfig();
    if (ads_->parsed())
        return runAds();
    if (symbols_->parsed()) {
        // The same name reads when called without an argument and writes when given a bool; the
        // two lambdas choose between these for runOption.
        return runOption(
            "symbols", symbolsSwitch_, [] { return Savings::ColourSymbols(); },
            [](bool on) { Savings::ColourSymbols(on); });
    }
    if (reduceMotion_->parsed()) {
        return runOption(
            "reduce-motion", reduceMotionSwitch_, [] { return Savings::ReduceMotion(); },
            [](bool on) { Savings::ReduceMotion(on); });
    }
    if (rewards_->parsed())
        return runRewards();
    // A new command needs a place both in the first test and in this chain. One that is only in
    // the first would end here and look as if no command had been given.
    return std::nullopt;
}

int MaintenanceCommands::runAds() {
    // Without a switch the command only looks, so the folder is not opened for a change.
    const Use use = adsSwitch_.empty() ? Use::Look : Use::Change;
    return withServices(
        dataDir(), use, remoteConfig_, clockOffsetDays_, [this](auto&, GameServices&) {
            if (!adsSwitch_.empty()) {
                // Called with a value, ADSEnabled stores it and tells whether that worked; called
                // without one, as below, it reads the switch.
                if (!Savings::ADSEnabled(adsSwitch_ == "on")) {
                    engine::console::error("melorix: ads: the switch could not be saved");
                    return 1;
                }
            }
            // Read from Savings again rather than echoed from the argument, so the answer shows
            // the state after the change.
            std::printf("ads: %s\n", Savings::ADSEnabled() ? "on" : "off");
            return 0;
        });
}

// Serves the settings whose write reports no result, so success is judged by reading back. For
// "symbols off", change is "off", write gets false, and a read() that is still true means the
// value was not kept: error line, exit code 1. An empty change skips all this and prints the
// current state. Both functions are called only inside withServices, where Savings has its
// services bound.
int MaintenanceCommands::runOption(const std::string& name, const std::string& change,
                                   const std::function<bool()>& read,
                                   const std::function<void(bool)>& write) {
    const Use use = change.empty() ? Use::Look : Use::Change;
    return withServices(dataDir(), use, remoteConfig_, clockOffsetDays_, [&](auto&, GameServices&) {
        if (!change.empty()) {
            write(change == "on");
            if (read() != (change == "on")) {
                engine::console::error("melorix: " + name + ": the switch could not be saved");
                return 1;
            }
        }
        std::printf("%s: %s\n", name.c_str(), read() ? "on" : "off");
        return 0;
    });
}

int MaintenanceCommands::runPrefs() {
    return withServices(dataDir(), Use::Look, remoteConfig_, clockOffsetDays_,
                        [](auto&, GameServices& services) {
                            // The ordered form keeps the keys in the order they are added: the
                            // preferences first, then those found only in protected storage.
                            nlohmann::ordered_json out = nlohmann::ordered_json::object();
                            for (const auto& [key, value] : services.preferences().entries()) {
                                // The value is a variant. Visiting it assigns the type it holds,
                                // so a stored number prints as a JSON number and not as quoted
                                // text.
                                std::visit([&out, &key](const auto& v) { out[key] = v; }, value);
                            }
                            // The cached configuration holds credentials, wherever an older version
                            // left it.
                            for (const auto& key : services.secrets().keys())
                                out[key] = "<protected>";
                            // The test keeps the key out of the list when nothing is stored under
                            // it, as assigning through [] would add it.
                            if (out.contains("RemoteConfiguration"))
                                out["RemoteConfiguration"] = "<protected>";
                            print(out);
                            return 0;
                        });
}

int MaintenanceCommands::runLevels() {
    const Use use = levelsSave_ ? Use::Change : Use::Look;
    return withServices(
        dataDir(), use, remoteConfig_, clockOffsetDays_, [this](auto&, GameServices&) {
            melorix::SceneManager catalogue = melorix::SceneManager::Load();
            if (levelsJson_) {
                std::printf("%s\n", catalogue.ToJson().c_str());
            } else {
                for (const auto& scene : catalogue.Scenes)
                    std::printf("%s\n", scene.ToString().c_str());
                // The statistics are optional; without them an empty list takes their place and no
                // line is printed.
                for (const auto& stats :
                     catalogue.LevelsStats.value_or(std::vector<melorix::LevelStats>{})) {
                    std::printf("%s\n", stats.ToString().c_str());
                }
            }
            // Stores the catalogue just loaded, and only with --save. The printing comes first, so
            // the answer appears even when saving fails and the exit code is 1.
            if (levelsSave_ && !catalogue.Save()) {
                engine::console::error("melorix: levels: the catalogue could not be saved");
                return 1;
            }
            return 0;
        });
}

int MaintenanceCommands::runRewards() {
    const Use use = rewardsSave_ ? Use::Change : Use::Look;
    return withServices(
        dataDir(), use, remoteConfig_, clockOffsetDays_, [this](auto&, GameServices&) {
            // Looking stores nothing, not even the new calendar a run would start today.
            melorix::RewardsConfiguration calendar = rewardsSave_
                                                         ? melorix::RewardsConfiguration::Load()
                                                         : melorix::RewardsConfiguration::Inspect();
            if (rewardsJson_)
                print(rewardsReportJson(calendar));
            else
                std::printf("%s", rewardsReportText(calendar).c_str());
            if (rewardsSave_) {
                // Whether the save worked is judged by comparing the stored text with the
                // calendar's own JSON. This relies on ToJson giving the same text for an unchanged
                // calendar.
                calendar.Save();
                if (melorix::Savings::RewardsConfiguration() != calendar.ToJson()) {
                    engine::console::error("melorix: rewards: the calendar could not be saved");
                    return 1;
                }
            }
            return 0;
        });
}

int MaintenanceCommands::runConfig() {
    // The fetched configuration is cached in protected storage: a change of saved state.
    return withServices(
        dataDir(), Use::Change, remoteConfig_, clockOffsetDays_, [](auto&, GameServices& services) {
            nlohmann::ordered_json out;
            const auto response = services.lastResponse();
            // No response means the fetch never completed: status and origin both read "None", and
            // the command ends with 1.
            out["status"] = response
                                ? std::string(platform::configRequestStatusName(response->status))
                                : "None";
            out["origin"] =
                response ? std::string(platform::configOriginName(response->origin)) : "None";
            out["ELKLogLevels"] = Savings::ELKLogLevels();
            out["ELK_RequestTimeout"] = Savings::ELK_RequestTimeout();
            // A set user or password prints as "<secret>" and an unset one as an empty text, so a
            // missing credential can be spotted without showing one.
            out["ElasticUser"] = masked(Savings::ElasticUser());
            out["ElasticPwd"] = masked(Savings::ElasticPwd());
            // URLs print without their user information; the log index's also without a query.
            out["ElasticURL"] = platform::shownUrl(Savings::ElasticURL());
            out["FreezeAppOnNetworkError"] = Savings::FreezeAppOnNetworkError();
            out["PayedAppPackage"] = Savings::PayedAppPackage();
            out["LinkAppAndroid"] = platform::urlWithoutUserInfo(Savings::LinkAppAndroid());
            out["LinkAppIos"] = platform::urlWithoutUserInfo(Savings::LinkAppIos());
            out["ADS_Integration"] = Savings::ADS_Integration();
            out["InterstitialPlacement"] = Savings::InterstitialPlacement();
            out["InterstitialMinigamePlacement"] = Savings::InterstitialMinigamePlacement();
            out["RewardPlacement"] = Savings::RewardPlacement();
            out["DoubledDailyReward_RewardPlacement"] =
                Savings::DoubledDailyReward_RewardPlacement();
            out["ClaimMoney_RewardPlacement"] = Savings::ClaimMoney_RewardPlacement();
            // Adds the keys Banner_1 to Banner_10. The object is made anew in each round, so no
            // scene carries over a value from the one before.
            for (int sceneId = 1; sceneId <= 10; ++sceneId) {
                nlohmann::ordered_json banner;
                banner["size"] = Savings::GetBannerSize(sceneId);
                banner["position"] = Savings::GetBannerPosition(sceneId);
                banner["placement"] = Savings::GetBannerPlacement(sceneId);
                out["Banner_" + std::to_string(sceneId)] = banner;
            }
            out["DailyRewards"] = Savings::DailyRewards();
            out["Products"] = Savings::Products();
            print(out);
            // What applies is printed either way; a fetch that failed still fails the command.
            return response && response->status == platform::ConfigRequestStatus::Success ? 0 : 1;
        });
}

}  // namespace app
