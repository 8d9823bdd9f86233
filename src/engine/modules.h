#pragma once
// Parts of the program that live in shared modules of their own (the window front end, the
// HTTP client) and are loaded when a run first needs them, so that a run which never opens a
// window or never sends a request does not load, relocate and start their libraries.
//
// A module is looked for beside the running executable (the build tree) and then in the
// install's module folder, <prefix>/<libdir>/melorix for an executable in <prefix>/bin.
// A loaded module stays loaded until the process ends.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where a module of this file name is looked for, in order, for an executable at `executable`.
std::vector<std::filesystem::path> moduleCandidates(const std::filesystem::path& executable,
                                                    std::string_view fileName);

// The address of `entry` in the module `fileName`, loaded on first use (once per process
// however many threads ask). Null when the module cannot be found or loaded or lacks the entry;
// `error` then says why in one line.
void* moduleEntry(std::string_view fileName, const char* entry, std::string& error);

}  // namespace engine
