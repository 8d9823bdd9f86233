#pragma once
// Where the game's window was when the last run closed it: its size, its position and whether it
// was fullscreen, kept in a small JSON file of its own in the data folder (window.json), so that
// the next run opens the window where the player left it. It is no preference of the game and
// stays out of the preference store. A file that cannot be read gives the default window with one
// warning line; a saved position that no screen shows any more is dropped, the size kept.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

inline constexpr std::string_view kWindowPlacementFileName = "window.json";

// A rectangle in the desktop's coordinates (origin top left, as SDL gives displays and windows).
struct DesktopRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const DesktopRect&, const DesktopRect&) = default;
};

struct WindowPlacement {
    int width = 540;
    int height = 960;
    std::optional<int> x, y;  // none: centred by the system
    bool fullscreen = false;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// Sizes outside this range are not a window anyone left open: the file is refused.
inline constexpr int kMinWindowSide = 90;
inline constexpr int kMaxWindowSide = 16384;
// How much of the window a screen must show, on each axis, for a saved position to be kept.
inline constexpr int kMinVisibleSide = 64;

// The file's text, and back. None (after one warning line naming `source`) when the text is no
// placement: not JSON, a missing or mistyped field, a size out of range.
std::string windowPlacementJson(const WindowPlacement& placement);
std::optional<WindowPlacement> parseWindowPlacement(std::string_view text, std::string_view source);

// The placement with its position dropped when no screen in `screens` shows at least
// kMinVisibleSide × kMinVisibleSide of the window (or all of it, when smaller).
WindowPlacement keepOnScreens(WindowPlacement placement, const std::vector<DesktopRect>& screens);

// The placement saved in `folder`, or the default window when there is none or it is unreadable.
WindowPlacement loadWindowPlacement(const std::filesystem::path& folder);
// Writes the placement into `folder` through a temporary file renamed over the old one, so that
// a run killed while saving leaves the previous file whole. False, after a warning line, when it
// could not be written.
bool saveWindowPlacement(const std::filesystem::path& folder, const WindowPlacement& placement);

}  // namespace app
