/*
 * Turns the --data-dir option into a folder that exists, takes new files and, unless it is only to
 * be looked at, is locked. Each refusal prints one error line and returns none. On success the
 * lock moves into the returned DataFolder, so the caller keeps that object for as long as it uses
 * the folder.
 */
#include "app/data_folder.h"

#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cerrno>
#include <system_error>
#include <utility>

#include "engine/console.h"
#include "engine/paths.h"
#include "engine/protected_storage.h"

namespace app {
namespace fs = std::filesystem;

namespace {

std::optional<DataFolder> refuse(const fs::path& folder, const std::string& reason) {
    engine::console::error("melorix: the data folder " + folder.string() +
                           " cannot hold data: " + reason);
    return std::nullopt;
}

}  // namespace

DataFolder::DataFolder(fs::path path, engine::LockFile lock)
    : path_(std::move(path)), lock_(std::move(lock)) {}

std::optional<DataFolder> DataFolder::open(const std::optional<std::string>& option, Use use) {
    if (option && option->empty()) {
        engine::console::error("melorix: --data-dir is empty: name the folder for saved progress");
        return std::nullopt;
    }
    const fs::path folder =
        engine::dataDirectoryPath(option ? std::optional<fs::path>(*option) : std::nullopt);
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    // A missing path, or one whose status cannot be read, passes here and is left to
    // create_directories to make or report.
    if (fs::exists(status) && !fs::is_directory(status))
        return refuse(folder, "it is a file, not a folder");
    fs::create_directories(folder, ec);
    if (ec)
        return refuse(folder, ec.message());
    // The lock file is made in the folder, so that a folder which takes no new files (read-only
    // media, a system folder) is found here. The permission check covers a folder whose lock
    // file is already there.
    engine::LockFile lock(folder / kDataFolderLockName);
    if (!lock.opened())
        return refuse(folder, lock.failure());
    // Adding or removing a folder's entries takes both write and search permission.
    if (::euidaccess(folder.c_str(), W_OK | X_OK) != 0)
        return refuse(folder, std::error_code(errno, std::generic_category()).message());
    // Returning before the lock lets a reading command work while a game holds the folder.
    if (use == Use::Look)
        return DataFolder(folder, std::move(lock));
    if (!lock.lock(use == Use::Change ? kChangeWait : std::chrono::milliseconds(0))) {
        // A failure text means locking itself went wrong; without one, another run still held the
        // folder when the wait ended.
        if (!lock.failure().empty())
            return refuse(folder, "it cannot be locked (" + lock.failure() + ")");
        engine::console::error("melorix: another Melorix is using " + folder.string());
        return std::nullopt;
    }
    // Must follow the lock, as a run still holding the folder could be using its temporary files.
    engine::ProtectedStorage::removeLeftovers(folder);
    return DataFolder(folder, std::move(lock));
}

std::optional<std::string> givenDataDir(const CLI::App& cli, const std::string& value) {
    const CLI::Option* option = cli.get_option_no_throw("--data-dir");
    // The count tells an absent option from an empty one: --data-dir "" counts as 1 and returns
    // the empty value, which open() refuses.
    if (option == nullptr || option->count() == 0)
        return std::nullopt;
    return value;
}

}  // namespace app
