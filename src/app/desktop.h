#pragma once
// The desktop run: the SDL2 window, renderer, mixer audio and input plugged into the engine,
// driven by the fixed-step desktop loop.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/runner.h"

namespace app {

struct DesktopOptions {
    std::optional<std::int64_t> frames;               // none: until the window closes
    std::optional<std::filesystem::path> screenshot;  // saved after the last frame
    std::vector<ScriptedClick> clicks;
    std::vector<ScriptedClick> keyPresses;     // keyboard keys (left, enter, tab, ...)
    std::vector<ScriptedClick> padPresses;     // a virtual controller's buttons (a, b, start, ...)
    std::vector<SummaryProvider> summaries;    // fields after the scene's own
    std::optional<AutoplaySettings> autoplay;  // the bot plays, its input merged with the window's
    bool fullscreen = false;                   // opens in desktop fullscreen whatever was saved
    // Pictures (resource paths) the first frame shows: decoded while the window opens.
    std::vector<std::string> firstPictures;
};

enum class DesktopStatus { Ran, NoDisplay, Failed };

struct DesktopOutcome {
    DesktopStatus status = DesktopStatus::Ran;
    std::string error;  // why it did not run (NoDisplay, Failed)
    RunSummary summary;
};

// Opens the window and runs the engine's scene in it. The window opens with the size, position
// and fullscreen state saved in the data folder (see window_placement.h), and saves them there
// when it closes. Without a display nothing is started
// and the outcome says NoDisplay, so the caller may run headless instead. Without a sound
// device the game runs silent with one warning line. The sound device is left open for the
// process's end (MixerAudio::keepDeviceUntilExit): a window run is the program's last.
DesktopOutcome runDesktop(engine::Engine& engine, const RunOptions& options,
                          const DesktopOptions& desktop);

// Saves the engine's current frame as a PNG with no display: SDL's software renderer draws it
// into memory through the window's own passes, at the window's opening size (540 × 960), with
// SDL2_image and SDL2_ttf started for the picture alone and no video subsystem, so no X server
// is needed. The run's state is left as it was (see OffscreenRenderBackend). Returns why it
// failed, or none.
std::optional<std::string> saveHeadlessScreenshot(engine::Engine& engine,
                                                  const std::filesystem::path& file);

// Pictures of the engine's frames drawn with no display, as saveHeadlessScreenshot draws one,
// with SDL2_image and SDL2_ttf started for as long as it lives.
class HeadlessPictures {
  public:
    virtual ~HeadlessPictures() = default;
    // Draws the current state and saves it as a PNG; false, with one error line, when it cannot.
    virtual bool save(engine::Engine& engine, const std::filesystem::path& file) = 0;
};
// Throws std::runtime_error with the reason when nothing can be drawn.
std::unique_ptr<HeadlessPictures> openHeadlessPictures();

}  // namespace app
