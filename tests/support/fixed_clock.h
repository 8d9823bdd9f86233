#pragma once
// A calendar clock that reads whatever local date and time the test sets, for binding as
// platform::Services::clock.

#include <cstdint>

#include "game/config/extension_methods.h"
#include "platform/clock.h"

namespace testsupport {

class FixedClock final : public platform::Clock {
  public:
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    explicit FixedClock(melorix::DateTime local) { set(local); }
    void set(melorix::DateTime local) { micros_ = (local.Ticks - kUnixEpochTicks) / 10; }
    // Moves the date by whole days and keeps the time of day.
    void addDays(std::int64_t days) { micros_ += days * 86'400'000'000; }
    std::int64_t localMicroseconds() const override { return micros_; }

  private:
    std::int64_t micros_ = 0;
};

}  // namespace testsupport
