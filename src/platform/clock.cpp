#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace platform {

std::int64_t SystemClock::localMicroseconds() const {
    namespace chr = std::chrono;
    const auto now = chr::system_clock::now();
    const std::time_t seconds = chr::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // timegm reads the broken-down local time as if it were UTC: the wall clock's count.
    const std::int64_t wall = timegm(&local);
    const std::int64_t micros =
        chr::duration_cast<chr::microseconds>(now.time_since_epoch()).count() % 1'000'000;
    return wall * 1'000'000 + (micros < 0 ? 0 : micros);
}

std::shared_ptr<const Clock> systemClock() {
    static const auto clock = std::make_shared<const SystemClock>();
    return clock;
}

}  // namespace platform
