#pragma once
// Lets a repeated console line through at most once per interval of real time (a steady clock:
// diagnostics follow the wall, not the game's time scale).

#include <chrono>
#include <functional>
#include <optional>

namespace melorix {

// Not synchronised: its owner serialises the calls.
class RateLimiter {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // An empty clock reads std::chrono::steady_clock.
    explicit RateLimiter(std::chrono::steady_clock::duration interval, Clock clock = {});

    // True the first time and whenever `interval` has passed since the last true.
    bool allow();

  private:
    std::chrono::steady_clock::duration interval_;
    Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> last_;
};

}  // namespace melorix
