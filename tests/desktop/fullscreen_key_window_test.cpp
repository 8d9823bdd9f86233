// F11 on the game's own window (on the window tests' shared 1024×1024 Xvfb): the key toggles
// desktop fullscreen, the engine's screen becomes the largest 9:16 area with bars on the sides,
// and a second F11 brings back the window's size.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "engine/engine.h"
#include "engine/sdl/input_pump.h"
#include "engine/sdl/session.h"
#include "engine/sdl/window.h"
#include "support/x_display.h"

// The D-Bus library SDL starts keeps one buffer until exit (as tests/desktop/lsan.supp says for
// the game's own runs).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

namespace sdl = engine::sdl;

void pressF11(const sdl::Window& window) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = window.id();
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_F11;
    event.key.keysym.sym = SDLK_F11;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Polls until `done` holds; the limit only catches a window that never changes.
bool pollUntil(engine::Engine& engine, sdl::InputPump& input, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
        input.poll(engine);
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(FullscreenKey, F11TogglesDesktopFullscreenWithBarsAndBack) {
    if (!testsupport::haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    const std::string display = testsupport::xDisplay();
    ASSERT_FALSE(display.empty());
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_RENDER_DRIVER", "software", 1);  // see window_place_window_test.cpp

    const sdl::Session session;
    sdl::Window window("Melorix", 540, 960);
    sdl::InputPump input(window);
    engine::Engine engine;
    ASSERT_FALSE(window.fullscreen());
    const sdl::PixelRect windowed = window.windowedRect();

    pressF11(window);
    ASSERT_TRUE(pollUntil(engine, input, [&] { return window.drawable().w == 1024; }))
        << "drawable " << window.drawable().w << "x" << window.drawable().h;
    EXPECT_TRUE(window.fullscreen());
    EXPECT_EQ(window.viewport(), (sdl::PixelRect{224, 0, 576, 1024}));
    EXPECT_EQ(engine.screenSize().x, 576.0f);
    EXPECT_EQ(engine.screenSize().y, 1024.0f);
    // What the next run saves is the windowed size, not the screen's.
    EXPECT_EQ(window.windowedRect().w, windowed.w);
    EXPECT_EQ(window.windowedRect().h, windowed.h);

    pressF11(window);
    ASSERT_TRUE(pollUntil(engine, input, [&] { return window.drawable().w == 540; }))
        << "drawable " << window.drawable().w << "x" << window.drawable().h;
    EXPECT_FALSE(window.fullscreen());
    EXPECT_EQ(window.viewport(), (sdl::PixelRect{0, 0, 540, 960}));
}

}  // namespace
