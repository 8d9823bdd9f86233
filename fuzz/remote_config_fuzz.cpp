// A remote configuration text as a fetch reads it (a file, an http answer, the bundled
// default), then in use by the game: every member read through Savings as text, number and
// flag, and the settings the logger and the ads read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "platform/local/local_remote_config.h"
#include "support.h"

namespace {

using fuzzsupport::check;
using melorix::Savings;
using platform::ConfigOrigin;
using platform::ConfigRequestStatus;

void readEverySetting(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        Savings::GetStringValue(name);
        Savings::GetIntValue(name);
        Savings::GetBoolValue(name);
    }
    Savings::ELKLogLevels();
    Savings::ADSEnabled();
    for (int scene = 0; scene <= 9; ++scene)
        Savings::GetBannerPosition(scene);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietProcess();
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::optional<nlohmann::json> config =
        platform::LocalRemoteConfig::parseText(text, "the fuzz input");
    check(!config || config->is_object(), "only one JSON object is taken as a configuration");
    const bool fetched = config.has_value();
    std::vector<std::string> names;
    if (config) {
        for (const auto& member : config->items())
            names.push_back(member.key());
    }

    // The fetch ends as the service would end it; with no protected storage nothing is cached.
    fuzzsupport::HeldRemoteConfig service(std::move(config));
    Savings::Unbind();
    Savings::Bind({nullptr, nullptr, &service, &fuzzsupport::device()});
    Savings::ConfigManager_FetchCompleted(
        {ConfigOrigin::Remote,
         fetched ? ConfigRequestStatus::Success : ConfigRequestStatus::Failed});
    check(Savings::HasRemoteConfig() == fetched,
          "a fetched configuration is in use exactly when the fetch succeeded");
    readEverySetting(names);

    Savings::Unbind();
    melorix::KelvoLogger::ClearBuffer();
    return 0;
}
