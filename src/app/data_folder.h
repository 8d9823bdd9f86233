#pragma once
// The data folder of one run of the program, checked and claimed before any service uses it.
// A folder that cannot hold data (a file, a folder that takes no new files, an empty
// --data-dir) ends the run at once: saved progress must never silently live in memory only.
// One game at a time uses a folder: two games on one folder would each save what they read at
// start, and the last to save would undo the other's coins and counters.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/lock_file.h"

namespace CLI {
class App;
}

namespace app {

inline constexpr std::string_view kDataFolderLockName = "melorix.lock";

class DataFolder {
  public:
    enum class Use {
        Play,    // a game run: holds the folder for the whole run; a second game ends at once
        Change,  // a command that changes saved state: waits a few seconds for the folder
        Look,    // a command that only reads saved state: takes no lock
    };
    // How long a Change waits for the game that holds the folder.
    static constexpr std::chrono::milliseconds kChangeWait{5000};

    // `option` is --data-dir as given (none when it was not given; the environment's folder is
    // used then). None, after one error line, when the folder cannot hold data or another
    // Melorix holds it: the caller ends with status 1. Once the folder is held, the temporary
    // files a killed run left in it are removed.
    static std::optional<DataFolder> open(const std::optional<std::string>& option, Use use);

    const std::filesystem::path& path() const { return path_; }

  private:
    DataFolder(std::filesystem::path path, engine::LockFile lock);

    std::filesystem::path path_;
    engine::LockFile lock_;
};

// --data-dir as given on `cli`'s command line (before or after a command's name): its value,
// which may be empty, or none when it was not given.
std::optional<std::string> givenDataDir(const CLI::App& cli, const std::string& value);

}  // namespace app
