#pragma once
// The calendar the game reads for dates (daily rewards, the day a statistic was kept): the
// local wall-clock date and time now. Game time never comes from here.

#include <cstdint>
#include <memory>

namespace platform {

class Clock {
  public:
    virtual ~Clock() = default;
    // Microseconds since 1970-01-01 00:00:00 of the local time zone's wall clock: the local
    // date and time, counted as if every day had 86 400 seconds.
    virtual std::int64_t localMicroseconds() const = 0;
};

// The machine's clock and time zone.
class SystemClock final : public Clock {
  public:
    std::int64_t localMicroseconds() const override;
};

// Another clock moved by whole days of the local calendar (a QA run on "tomorrow"): the date
// changes by exactly that many days and the time of day stays.
class ShiftedClock final : public Clock {
  public:
    ShiftedClock(std::shared_ptr<const Clock> inner, std::int64_t days)
        : inner_(std::move(inner)), days_(days) {}
    std::int64_t localMicroseconds() const override {
        return inner_->localMicroseconds() + days_ * kMicrosecondsPerDay;
    }

    static constexpr std::int64_t kMicrosecondsPerDay = 86'400'000'000;

  private:
    std::shared_ptr<const Clock> inner_;
    std::int64_t days_;
};

// The system clock, shared.
std::shared_ptr<const Clock> systemClock();

}  // namespace platform
