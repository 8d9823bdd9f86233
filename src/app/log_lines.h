#pragma once
// Where the game's log lines go when standard output carries a command's answer or a run's
// summary.

namespace app {

// Sends warnings and errors to stderr, marked "warning: " and "error: "; the plain channel
// (debug lines) too only when `withDebugLines`.
void sendLogLinesToStandardError(bool withDebugLines = true);

}  // namespace app
