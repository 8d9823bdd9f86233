#pragma once
// The X server a window test draws on. Under ctest every window test shares the one server the
// run's fixture started (tests/support/x_server.sh, which records it in a file in the build
// tree named after the ctest process). A test program run by hand without that server starts its
// own Xvfb once, on a display number the server picks for itself (-displayfd), and ends it when the
// program exits.

#include <string>

namespace testsupport {

// Whether window tests can run here at all: Xvfb is installed.
bool haveXvfb();

// The DISPLAY value to run a window under, such as ":3"; empty when no server could be had
// (the reason is printed to standard error).
std::string xDisplay();

}  // namespace testsupport
