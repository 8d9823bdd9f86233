/*
 * Opens the window with its renderer, moves it in and out of fullscreen, and converts points
 * between window coordinates and the engine's screen. The conversions query the current window and
 * drawable sizes on each call, so they follow resizes without stored state. The only remembered
 * geometry is the windowed rectangle, saved on entering fullscreen and restored on leaving it.
 */
#include "engine/sdl/window.h"

#include <SDL.h>

#include <cmath>

#include "engine/sdl/session.h"

namespace engine::sdl {

PixelRect portraitViewport(int drawableWidth, int drawableHeight) {
    // Width over height of the portrait screen.
    constexpr double kAspect = 9.0 / 16.0;
    int w = drawableWidth;
    int h = drawableHeight;
    // A drawable too wide keeps its height: 1920 × 1080 gives a width of 607.5, rounded to 608, at
    // x = 656. One too tall keeps its width: 540 × 1200 gives a height of 960 at y = 120.
    if (static_cast<double>(w) > kAspect * h)
        w = static_cast<int>(std::lround(kAspect * h));
    else
        h = static_cast<int>(std::lround(w / kAspect));
    return {(drawableWidth - w) / 2, (drawableHeight - h) / 2, w, h};
}

std::vector<PixelRect> displayBounds() {
    std::vector<PixelRect> bounds;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) == 0)
            bounds.push_back({r.x, r.y, r.w, r.h});
    }
    return bounds;
}

Window::Window(const std::string& title, int width, int height)
    : Window(title, WindowOpening{width, height, std::nullopt, std::nullopt, false}) {}

Window::Window(const std::string& title, const WindowOpening& opening) {
    // A position counts only when both coordinates are given; one alone still opens the window
    // centred.
    const bool placed = opening.x && opening.y;
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(title.c_str(), placed ? *opening.x : SDL_WINDOWPOS_CENTERED,
                               placed ? *opening.y : SDL_WINDOWPOS_CENTERED, opening.width,
                               opening.height, flags);
    if (window_ == nullptr)
        throw DisplayUnavailable(SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 90, 160);
    // No vsync: the desktop loop keeps time with the steady clock.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
        // Copied before the window is destroyed, as that call may change SDL's error. The
        // destructor will not run after this throw, so the window is released here.
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        throw DisplayUnavailable(error);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Fullscreen only once the renderer exists: a window created fullscreen left the software
    // GL renderer drawing into a framebuffer of the windowed size.
    if (opening.fullscreen && setFullscreen(true) && !placed)
        centredBeforeFullscreen_ = true;  // leaving fullscreen centres it
}

Window::~Window() {
    // The renderer draws into the window, so it goes first.
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

unsigned Window::id() const {
    return SDL_GetWindowID(window_);
}

PixelRect Window::drawable() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {0, 0, w, h};
}

PixelRect Window::viewport() const {
    const PixelRect d = drawable();
    return portraitViewport(d.w, d.h);
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) &
            (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool Window::setFullscreen(bool on) {
    if (on == fullscreen())
        return true;
    if (on) {
        // Read before the switch, because afterwards SDL reports the fullscreen geometry. The flag
        // is cleared since this position is normally a real one; the constructor sets it again
        // after its own call when the window had no given position.
        beforeFullscreen_ = windowedRect();
        centredBeforeFullscreen_ = false;
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return false;
    // Size is restored before position, so that centring works with the windowed size.
    if (!on && beforeFullscreen_) {
        SDL_SetWindowSize(window_, beforeFullscreen_->w, beforeFullscreen_->h);
        if (centredBeforeFullscreen_)
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        else
            SDL_SetWindowPosition(window_, beforeFullscreen_->x, beforeFullscreen_->y);
    }
    return true;
}

PixelRect Window::windowedRect() const {
    // The saved rectangle answers only during fullscreen; once windowed again, the live geometry
    // is used even though the old one is still stored.
    if (fullscreen() && beforeFullscreen_)
        return *beforeFullscreen_;
    PixelRect r;
    SDL_GetWindowPosition(window_, &r.x, &r.y);
    SDL_GetWindowSize(window_, &r.w, &r.h);
    return r;
}

bool Window::inBackground() const {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    return (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0 ||
           (flags & SDL_WINDOW_INPUT_FOCUS) == 0;
}

Vec2 Window::pixelScale() const {
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const PixelRect d = drawable();
    // A window without extent gets a scale of 1, which avoids dividing by zero here and in
    // screenToWindow.
    if (ww <= 0 || wh <= 0)
        return {1.0f, 1.0f};
    return {static_cast<float>(d.w) / static_cast<float>(ww),
            static_cast<float>(d.h) / static_cast<float>(wh)};
}

Vec2 Window::windowToScreen(Vec2 windowPoint) const {
    const Vec2 scale = pixelScale();
    const PixelRect v = viewport();
    // Scale to drawable pixels first, then subtract the viewport's corner, then flip y. With a
    // 1920 × 1080 window at scale 1 and the viewport at x = 656, the point (656, 0) becomes (0,
    // 1080), the screen's top left. Points over the bars are not clamped: x = 600 gives -56.
    const float px = windowPoint.x * scale.x - static_cast<float>(v.x);
    const float py = windowPoint.y * scale.y - static_cast<float>(v.y);
    return {px, static_cast<float>(v.h) - py};
}

Vec2 Window::screenToWindow(Vec2 screenPoint) const {
    const Vec2 scale = pixelScale();
    const PixelRect v = viewport();
    // The same steps undone in reverse order: (0, 1080) returns to (656, 0) in that window.
    const float px = screenPoint.x + static_cast<float>(v.x);
    const float py = static_cast<float>(v.h) - screenPoint.y + static_cast<float>(v.y);
    return {px / scale.x, py / scale.y};
}

}  // namespace engine::sdl
