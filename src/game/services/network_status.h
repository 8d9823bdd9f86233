#pragma once
// Can the player reach the internet right now? One GET of the probe address per call.

#include <functional>

#include "engine/routine.h"

namespace melorix {

class NetworkStatus {
  public:
    // A routine for the caller to start on one of its components. It fetches the probe address
    // (services().web, else the build's address with the 10 s default) and, once the request
    // has finished, calls the handler once on the main thread: true when a server answered,
    // false when no answer came. No time-out or retry of its own; the routine, and with it the
    // call of the handler, dies with the component that runs it.
    static engine::Routine CheckInternetConnection(std::function<void(bool)> action);
};

}  // namespace melorix
