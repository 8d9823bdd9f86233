/*
 * Gives the fuzz targets their shared process state, built once and kept for every later input.
 * Each piece sits in a function-local static, so it appears on first use and repeated calls cost
 * little. Broken rules and a failed scratch folder both end in abort, which skips static
 * destructors, so the folder is removed only on a normal exit.
 */
#include "support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "engine/console.h"
#include "game/diagnostics/api_call.h"
#include "platform/http.h"

namespace fuzzsupport {
namespace {

namespace fs = std::filesystem;

class RefusingHttpClient final : public platform::HttpClient {
  public:
    // Answers at once with an error and never touches the request, so callers take their failure
    // path without waiting.
    platform::HttpResponse send(const platform::HttpRequest&) override {
        platform::HttpResponse response;
        response.error = "no network while fuzzing";
        return response;
    }
};

// Owns the folder for its lifetime; copying is deleted because a second owner would remove it
// twice.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        std::string pattern = (parent() / "melorix-fuzz-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so the string must be writable and
        // path_ is taken from it only afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("fuzz: cannot make a scratch folder");
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchDirectory() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const fs::path& path() const { return path_; }

  private:
    // $MELORIX_FUZZ_SCRATCH when set (scripts/fuzz removes it after a run, even one that
    // crashed), else /dev/shm when there is one, else the temp folder.
    static fs::path parent() {
        // A variable set to an empty string counts as unset.
        if (const char* given = std::getenv("MELORIX_FUZZ_SCRATCH"); given && *given)
            return given;
        std::error_code error;
        const fs::path shm = "/dev/shm";
        if (fs::is_directory(shm, error) && ::access(shm.c_str(), W_OK) == 0)
            return shm;
        return fs::temp_directory_path();
    }

    fs::path path_;
};

}  // namespace

void quietProcess() {
    // The static's initialiser runs the setup once; later calls only test that it is done.
    static const bool done = [] {
        engine::console::setSink([](engine::Channel, std::string_view) {});
        melorix::ApiCall::SetHttpClient(std::make_shared<RefusingHttpClient>());
        return true;
    }();
    (void)done;
}

const fs::path& scratchDirectory() {
    static const ScratchDirectory directory;
    return directory.path();
}

const engine::DeviceInfo& device() {
    static const engine::DeviceInfo info = [] {
        engine::DeviceInfo d;
        d.platformName = "Linux";
        d.packageIdentifier = "com.melorix.fuzz";
        d.version = "2.0.5";
        d.uniqueDeviceId = "0f1e2d3c-4b5a-8697-a8b9-cadbecfd0e1f";
        d.deviceName = "fuzz-host";
        d.deviceModel = "PC";
        return d;
    }();
    return info;
}

void check(bool holds, std::string_view rule) {
    if (holds)
        return;
    // A string_view need not end in NUL, so its length is passed as the precision.
    std::fprintf(stderr, "fuzz: broken rule: %.*s\n", static_cast<int>(rule.size()), rule.data());
    std::abort();
}

}  // namespace fuzzsupport
