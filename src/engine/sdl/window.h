#pragma once
// The game's window and its renderer. The engine's screen is the largest 9:16 portrait area of
// the window's drawable pixels, centred, with bars on the spare sides; on high-DPI screens the
// drawable pixels outnumber the window's coordinates and points are mapped between the two.

#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine::sdl {

// A pixel rectangle, origin at the top left (SDL's convention).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The 9:16 area centred in a drawable of the given size.
PixelRect portraitViewport(int drawableWidth, int drawableHeight);

// Where a window opens: its windowed size and position (none: centred) and whether it starts
// fullscreen.
struct WindowOpening {
    int width = 540;
    int height = 960;
    std::optional<int> x, y;
    bool fullscreen = false;
};

// The bounds of every display, in the desktop's coordinates. Needs SDL's video subsystem.
std::vector<PixelRect> displayBounds();

// A resizable, high-DPI aware window with an accelerated (or software) renderer.
class Window {
  public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    // Throws DisplayUnavailable when no window can be opened.
    explicit Window(const std::string& title, int width = kDefaultWidth,
                    int height = kDefaultHeight);
    Window(const std::string& title, const WindowOpening& opening);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    unsigned id() const;

    // Drawable size in pixels, and the engine's screen inside it.
    PixelRect drawable() const;
    PixelRect viewport() const;
    // Desktop fullscreen: the window covers its display at the desktop's resolution, and the
    // 9:16 screen sits in it with bars (no video mode change). False when SDL refused.
    bool setFullscreen(bool on);
    bool toggleFullscreen() { return setFullscreen(!fullscreen()); }
    bool fullscreen() const;
    // The window's size and position as the player last left them outside fullscreen (window
    // coordinates of the desktop), for the next run to open there.
    PixelRect windowedRect() const;
    // False while it is fullscreen since it opened so, centred: no windowed position exists yet.
    bool windowedPositionKnown() const { return !(fullscreen() && centredBeforeFullscreen_); }

    // Minimised, hidden, or without the keyboard focus: nobody is looking closely.
    bool inBackground() const;

    // Window coordinates (origin top left, as SDL's mouse events give them) to engine screen
    // pixels (origin bottom left of the viewport), and back.
    Vec2 windowToScreen(Vec2 windowPoint) const;
    Vec2 screenToWindow(Vec2 screenPoint) const;

  private:
    // Drawable pixels per window coordinate on each axis.
    Vec2 pixelScale() const;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // Where the window was before it went fullscreen; none while it never was.
    std::optional<PixelRect> beforeFullscreen_;
    // It opened fullscreen with no saved position: leaving fullscreen centres it.
    bool centredBeforeFullscreen_ = false;
};

}  // namespace engine::sdl
