/*
 * moduleEntry turns a module's file name and a symbol name into an address. The first request for
 * a file name runs load, which opens the first of the moduleCandidates that is a regular file. The
 * outcome, a handle or an error text, stays in a table for the life of the process, so a failed
 * load is not tried again. One mutex covers both the table and the loading.
 */
#include "engine/modules.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <system_error>

#ifndef MELORIX_MODULE_DIR_FROM_BIN
#define MELORIX_MODULE_DIR_FROM_BIN "../lib/melorix"
#endif

namespace engine {
namespace fs = std::filesystem;

std::vector<fs::path> moduleCandidates(const fs::path& executable, std::string_view fileName) {
    const fs::path bin = executable.parent_path();
    // Normalising works on the text alone: /opt/x/bin/../lib/melorix/m.so becomes
    // /opt/x/lib/melorix/m.so.
    return {bin / fileName, (bin / MELORIX_MODULE_DIR_FROM_BIN / fileName).lexically_normal()};
}

namespace {

struct Loaded {
    void* handle = nullptr;
    std::string error;
};

Loaded load(std::string_view fileName) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {nullptr, "the running program cannot be found: " + ec.message()};
    std::string tried;
    for (const fs::path& candidate : moduleCandidates(exe, fileName)) {
        // Only a candidate that is no regular file passes the search on; one that exists but fails
        // to load ends it, so its own error is reported.
        if (!fs::is_regular_file(candidate, ec)) {
            tried += (tried.empty() ? "" : ", ") + candidate.string();
            continue;
        }
        // Every symbol bound now: a module that does not fit this program fails here, in one
        // line, and not at some later call.
        if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL))
            return {handle, {}};
        // Reading dlerror also clears it, so the text is fetched once and kept.
        const char* why = ::dlerror();
        return {nullptr, why != nullptr ? why : candidate.string() + " cannot be loaded"};
    }
    return {nullptr, std::string(fileName) + " is not installed (looked for " + tried + ")"};
}

}  // namespace

void* moduleEntry(std::string_view fileName, const char* entry, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, Loaded, std::less<>> modules;
    const std::lock_guard lock(mutex);
    auto it = modules.find(fileName);
    if (it == modules.end())
        it = modules.emplace(std::string(fileName), load(fileName)).first;
    if (it->second.handle == nullptr) {
        error = it->second.error;
        return nullptr;
    }
    ::dlerror();
    void* address = ::dlsym(it->second.handle, entry);
    if (address == nullptr)
        error = std::string(fileName) + " has no " + entry;
    return address;
}

}  // namespace engine
