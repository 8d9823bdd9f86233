#pragma once
// Drawing with no display: SDL's software renderer into a memory surface, for pictures of
// headless runs. The passes, textures and texts are the window's own (see drawScreen), so a
// picture taken here matches one taken of a window of the same drawable size.

#include <filesystem>
#include <memory>

#include "engine/engine.h"
#include "engine/sdl/session.h"
#include "engine/sdl/text_renderer.h"
#include "engine/sdl/texture_cache.h"
#include "engine/sdl/window.h"

struct SDL_Surface;

namespace engine::sdl {

// Draws frames into an SDL_Surface of a fixed size through SDL_CreateSoftwareRenderer. Needs an
// OffscreenSession (or a Session) alive for its texts and images. The default size is the
// window's opening size, 540 × 960: half the reference canvas each way.
class OffscreenRenderBackend : public RenderBackend {
  public:
    // Throws std::runtime_error when the surface or its renderer cannot be made.
    explicit OffscreenRenderBackend(int width = Window::kDefaultWidth,
                                    int height = Window::kDefaultHeight);
    ~OffscreenRenderBackend() override;
    OffscreenRenderBackend(const OffscreenRenderBackend&) = delete;
    OffscreenRenderBackend& operator=(const OffscreenRenderBackend&) = delete;

    // Both draw at the surface's screen size and then put the engine's screen size back, so
    // that attaching this backend (or taking a picture) never changes what a run computes:
    // the frame is drawn from the state the step left, whatever screen the run assumed.
    void render(Engine& engine) override;
    // Draws the current state and writes the whole surface as an RGB PNG.
    bool capture(Engine& engine, const std::filesystem::path& file) override;

    const SDL_Surface* surface() const { return surface_; }

  private:
    void draw(Engine& engine);

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<TextRenderer> texts_;
};

}  // namespace engine::sdl
