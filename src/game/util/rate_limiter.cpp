/*
 * Limits repeats by remembering when a call was last allowed.
 */
#include "game/util/rate_limiter.h"

#include <utility>

namespace melorix {

RateLimiter::RateLimiter(std::chrono::steady_clock::duration interval, Clock clock)
    : interval_(interval), clock_(std::move(clock)) {}

bool RateLimiter::allow() {
    const auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
    if (last_ && now - *last_ < interval_)
        return false;
    // Refused calls leave this time alone, so constant calling cannot postpone the next pass.
    last_ = now;
    return true;
}

}  // namespace melorix
