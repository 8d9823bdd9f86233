#pragma once
// Maintenance commands for players and testers: look at and reset saved state without a
// debugger, through the game's own classes.
//
//   melorix prefs                 every stored key with its value, as JSON
//   melorix prefs delete KEY      removes one key (a key that is not saved fails)
//   melorix levels [--json] [--save]
//   melorix config                fetches the remote configuration and prints every setting
//                                 (fails when the fetch failed, after printing what applies)
//   melorix ads [on|off]          whether ads are shown; on or off switches them
//   melorix symbols [on|off]      whether the colours' symbols are drawn (default on)
//   melorix reduce-motion [on|off]
//                                 whether motion is reduced (default off)
//   melorix rewards [--json] [--save]
//                                 the daily-reward calendar as a run would load it today
//                                 (--clock-offset-days moves today); --save stores it
//
// Each prints warnings and errors on stderr; -v/--verbose prints the debug lines too. The
// commands that change saved state (prefs delete, levels --save, rewards --save, ads on|off,
// symbols on|off, reduce-motion on|off,
// and config, which caches what it fetched) wait a few seconds for a game that holds the data
// folder, then fail.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace app {

class MaintenanceCommands {
  public:
    // Adds the subcommands to the command line; they use the program's data folder and
    // remote-configuration options, read after parsing.
    // `clockOffsetDays` (the program's --clock-offset-days) moves the date the commands read.
    MaintenanceCommands(CLI::App& cli, const std::string& dataDir, const std::string& remoteConfig,
                        const std::int64_t& clockOffsetDays = kNoClockOffset);

    // After parsing: the exit code of the subcommand that was chosen, or none. `verbose` is the
    // program's own -v/--verbose, given before the command's name.
    std::optional<int> run(bool verbose = false);

  private:
    int runPrefs();
    int runLevels();
    int runConfig();
    int runAds();
    // Prints a stored player option as "<name>: on|off", after storing `change` when given.
    int runOption(const std::string& name, const std::string& change,
                  const std::function<bool()>& read, const std::function<void(bool)>& write);
    int runRewards();
    std::optional<std::string> dataDir() const;  // --data-dir as given, or none

    const CLI::App& cli_;
    CLI::App* prefs_;
    CLI::App* prefsDelete_;
    CLI::App* levels_;
    CLI::App* config_;
    CLI::App* ads_;
    CLI::App* symbols_;
    CLI::App* reduceMotion_;
    CLI::App* rewards_;
    const std::string& dataDir_;
    const std::string& remoteConfig_;
    const std::int64_t& clockOffsetDays_;
    static constexpr std::int64_t kNoClockOffset = 0;
    std::string deleteKey_;
    std::string adsSwitch_;
    std::string symbolsSwitch_;
    std::string reduceMotionSwitch_;
    bool levelsJson_ = false;
    bool levelsSave_ = false;
    bool rewardsJson_ = false;
    bool rewardsSave_ = false;
    bool verbose_ = false;
};

}  // namespace app
