#pragma once
// What the terminal shows of the game's log lines. Standard output carries a command's answer or
// a run's summary alone; the log lines go to standard error.

namespace app {

// Sends warnings and errors to stderr, marked "warning: " and "error: "; the plain channel
// (debug lines) too when `withDebugLines` or when MELORIX_LOG=debug. A value of MELORIX_LOG
// other than debug or warning (the default) gets one warning line, once.
void sendLogLinesToStandardError(bool withDebugLines = false);

}  // namespace app
