/*
 * Draws a frame of the engine through an SDL renderer and can write the result as a PNG. Drawing
 * first fixes the viewport and the engine's screen size, then paints the canvases behind the
 * world, the world and the overlay canvases in that order. The window backend puts a fingerprint
 * check before this and presents only what it drew; a capture skips the check and reads back a
 * fresh drawing.
 */
#include "engine/sdl/render_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/console.h"
#include "engine/sdl/draw_context.h"

namespace engine::sdl {
namespace {

// The colour of the bars beside the 9:16 screen.
constexpr SDL_Color kBars{12, 12, 14, 255};

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

}  // namespace

void drawFrame(const DrawContext& context) {
    // A copy, because the held button and the canvas list are filled in for this frame only. The
    // list is a local, so the pointer to it must not outlive this call.
    DrawContext frame = context;
    const Object* holder = frame.engine.input().captureHolder();
    for (const Touch& t : frame.engine.input().frameFor(holder).touches) {
        const bool down = t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved ||
                          t.phase == TouchPhase::Stationary;
        // The first pressed touch that lies on a button decides; one that hits none leaves the
        // search open for the next.
        if (down && frame.held == nullptr)
            frame.held = ui::buttonAt(frame.engine, t.position, holder);
    }
    const std::vector<CanvasEntry> canvases = canvasesOf(frame.engine);
    frame.canvases = &canvases;
    drawCanvases(frame, ui::RenderMode::BehindWorld);
    drawWorld(frame);
    drawCanvases(frame, ui::RenderMode::ScreenOverlay);
}

void drawScreen(Engine& engine, SDL_Renderer* renderer, PixelRect drawable, TextureCache& textures,
                TextRenderer& texts) {
    const PixelRect v = portraitViewport(drawable.w, drawable.h);
    // Set before drawFrame, whose context takes its screen size from the engine.
    engine.screenSize({static_cast<float>(v.w), static_cast<float>(v.h)});

    SDL_RenderSetViewport(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, kBars.r, kBars.g, kBars.b, kBars.a);
    SDL_RenderClear(renderer);
    const SDL_Rect viewport{v.x, v.y, v.w, v.h};
    SDL_RenderSetViewport(renderer, &viewport);
    const SDL_Color background = toSdl(engine.camera().background);
    SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, background.a);
    // A null rectangle fills the current viewport only, so the bars cleared before keep their
    // colour.
    SDL_RenderFillRect(renderer, nullptr);

    drawFrame({engine, renderer, textures, texts, engine.screenSize()});
    texts.endFrame();
}

bool savePng(SDL_Renderer* renderer, PixelRect drawable, const std::filesystem::path& file) {
    // drawScreen leaves the viewport on the 9:16 screen, and a read with a null rectangle covers
    // just the viewport. Without the reset the bars would be missing from the picture.
    SDL_RenderSetViewport(renderer, nullptr);
    std::unique_ptr<SDL_Surface, SurfaceDeleter> picture(
        SDL_CreateRGBSurfaceWithFormat(0, drawable.w, drawable.h, 24, SDL_PIXELFORMAT_RGB24));
    if (!picture) {
        console::error(std::string("sdl: cannot make the screen picture: ") + SDL_GetError());
        return false;
    }
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, picture->pixels,
                             picture->pitch) != 0) {
        console::error(std::string("sdl: cannot read the screen: ") + SDL_GetError());
        return false;
    }
    std::error_code ec;
    // A failure to make the folder is not reported here; the open below then fails and writes the
    // error line.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    // IMG_SavePNG would follow a symbolic link and overwrite its target: the picture goes
    // through a descriptor that refuses one instead.
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    std::FILE* stream = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (stream == nullptr) {
        // The message is built before close, which could change errno. A valid descriptor here
        // means that fdopen failed and did not take it over.
        console::error("sdl: cannot write " + file.string() + ": " +
                       std::error_code(errno, std::generic_category()).message());
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    // SDL_TRUE passes the stream to the SDL_RWops, whose closing closes it. If none is made, the
    // stream is still ours to close.
    SDL_RWops* out = SDL_RWFromFP(stream, SDL_TRUE);
    if (out == nullptr) {
        std::fclose(stream);
        console::error("sdl: cannot write " + file.string() + ": " + SDL_GetError());
        return false;
    }
    if (IMG_SavePNG_RW(picture.get(), out, 1) != 0) {  // closes the stream either way
        console::error("sdl: cannot write " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

// The window is held by reference and both caches use its renderer, so it must outlive this
// backend.
SdlRenderBackend::SdlRenderBackend(Window& window)
    : window_(window), textures_(window.renderer()), texts_(window.renderer()) {}

void SdlRenderBackend::render(Engine& engine) {
    // Leaves before the gate is asked, so a skipped step is not taken for the frame being shown.
    if (!drawing_)
        return;
    const PixelRect drawable = window_.drawable();
    if (!gate_.needsDrawing(fingerprintScreen(engine, drawable, textures_, texts_)))
        return;
    drawScreen(engine, window_.renderer(), drawable, textures_, texts_);
    SDL_RenderPresent(window_.renderer());
    ++presented_;
}

bool SdlRenderBackend::capture(Engine& engine, const std::filesystem::path& file) {
    // Drawn anew because the back buffer's content is not defined after a present. The capture is
    // neither presented nor counted, and works while drawing is switched off.
    drawScreen(engine, window_.renderer(), window_.drawable(), textures_, texts_);
    return savePng(window_.renderer(), window_.drawable(), file);
}

}  // namespace engine::sdl
