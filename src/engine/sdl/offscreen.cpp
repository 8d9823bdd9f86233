/*
 * Draws frames into a memory surface with a software renderer and can save them as PNG. The
 * constructor builds surface, renderer and caches in that order, and the destructor undoes it in
 * reverse. render and capture share draw, so a capture makes its own fresh frame and needs no
 * render before it.
 */
#include "engine/sdl/offscreen.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "engine/sdl/render_backend.h"

namespace engine::sdl {

OffscreenRenderBackend::OffscreenRenderBackend(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (surface_ == nullptr)
        throw std::runtime_error(std::string("sdl: cannot make the picture: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) {
        // Copied before the surface is freed, which may change SDL's message. The destructor will
        // not run after the throw, so the surface is released here.
        const std::string error = SDL_GetError();
        SDL_FreeSurface(surface_);
        throw std::runtime_error("sdl: cannot draw into the picture: " + error);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    textures_ = std::make_unique<TextureCache>(renderer_);
    texts_ = std::make_unique<TextRenderer>(renderer_);
}

OffscreenRenderBackend::~OffscreenRenderBackend() {
    // The textures belong to the renderer and go first.
    texts_.reset();
    textures_.reset();
    // The renderer draws into the surface, so it goes before it.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

void OffscreenRenderBackend::draw(Engine& engine) {
    const Vec2 screen = engine.screenSize();
    drawScreen(engine, renderer_, {0, 0, surface_->w, surface_->h}, *textures_, *texts_);
    engine.screenSize(screen);
}

void OffscreenRenderBackend::render(Engine& engine) {
    draw(engine);
}

bool OffscreenRenderBackend::capture(Engine& engine, const std::filesystem::path& file) {
    draw(engine);
    return savePng(renderer_, {0, 0, surface_->w, surface_->h}, file);
}

}  // namespace engine::sdl
