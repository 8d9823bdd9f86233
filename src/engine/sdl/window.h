#pragma once
// The game's window and its renderer. The engine's screen is the largest 9:16 portrait area of
// the window's drawable pixels, centred, with bars on the spare sides; on high-DPI screens the
// drawable pixels outnumber the window's coordinates and points are mapped between the two.

#include <string>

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

// A resizable, high-DPI aware window with an accelerated (or software) renderer.
class Window {
  public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    // Throws DisplayUnavailable when no window can be opened.
    explicit Window(const std::string& title, int width = kDefaultWidth,
                    int height = kDefaultHeight);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    unsigned id() const;

    // Drawable size in pixels, and the engine's screen inside it.
    PixelRect drawable() const;
    PixelRect viewport() const;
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
};

}  // namespace engine::sdl
