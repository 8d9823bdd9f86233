#pragma once
// SDL2 with its image and font libraries, started for as long as the session lives.

#include <stdexcept>

namespace engine::sdl {

// Thrown when there is no display to open a window on (or SDL cannot start at all).
class DisplayUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Starts SDL's video and events, SDL2_image (PNG) and SDL2_ttf; stops them when it dies.
class Session {
  public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

// Starts SDL2_image (PNG) and SDL2_ttf and no SDL subsystem at all: enough for drawing with the
// software renderer into memory (see OffscreenRenderBackend), with no display, no video driver
// and no X server. Throws std::runtime_error when either library cannot start.
class OffscreenSession {
  public:
    OffscreenSession();
    ~OffscreenSession();
    OffscreenSession(const OffscreenSession&) = delete;
    OffscreenSession& operator=(const OffscreenSession&) = delete;
};

}  // namespace engine::sdl
