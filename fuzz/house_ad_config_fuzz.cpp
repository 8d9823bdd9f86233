// A house-ad settings file as the network reads it: whatever the text, the reader answers
// with settings whose every unit stays in range, and a refused text leaves the built-ins.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/local/house_ad_config.h"
#include "support.h"

namespace {

using fuzzsupport::check;
using platform::local::HouseAdUnit;

void checkUnit(const HouseAdUnit& u) {
    check(u.fill >= 0.0 && u.fill <= 1.0, "fill stays within 0-1");
    check(u.latencyMs >= 0 && u.latencyMs <= 600'000, "latency stays within 0-600000 ms");
    check(u.showSeconds >= 0.0 && u.showSeconds <= 3600.0, "show time stays within an hour");
    check(u.rewardAmount >= 0.0, "a reward is never negative");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietProcess();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto config = platform::local::parseHouseAdConfig(text, "fuzz");
    check(config.minSecondsBetween >= 0.0 && config.minSecondsBetween <= 86'400.0,
          "the frequency cap stays within a day");
    checkUnit(config.defaults);
    for (const auto& [name, unit] : config.units) {
        checkUnit(unit);
        check(&config.unit(name) == &unit, "a unit finds its own entry");
    }
    return 0;
}
