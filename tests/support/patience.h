#pragma once
// How long a test waits for something that is sure to happen: far longer than any loaded
// machine needs, and short of the test runner's own time-out (300 s), which ends a real hang.

#include <chrono>

namespace testsupport {

inline constexpr std::chrono::milliseconds kPatience = std::chrono::minutes(4);

// The time limit of a request to a local test server that is sure to answer: only a hang
// reaches it, never a slow answer on a loaded machine.
inline constexpr std::chrono::milliseconds kRequestPatience = std::chrono::minutes(1);

}  // namespace testsupport
