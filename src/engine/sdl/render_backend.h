#pragma once
// The engine's render backend on SDL2: draws the world under the camera and the canvases above
// it into the window's 9:16 screen, and captures the screen as PNG.

#include <filesystem>

#include "engine/engine.h"
#include "engine/sdl/text_renderer.h"
#include "engine/sdl/texture_cache.h"
#include "engine/sdl/window.h"

namespace engine::sdl {

// Draws each rendered frame into a Window.
class SdlRenderBackend : public RenderBackend {
  public:
    explicit SdlRenderBackend(Window& window);

    // Draws and shows the frame, unless drawing is switched off for this step.
    void render(Engine& engine) override;
    // Draws the current state and writes the whole drawable area as an RGB PNG.
    bool capture(Engine& engine, const std::filesystem::path& file) override;

    // The desktop loop draws only the last of several steps run back to back.
    void drawing(bool enabled) { drawing_ = enabled; }

  private:
    void draw(Engine& engine);

    Window& window_;
    TextureCache textures_;
    TextRenderer texts_;
    bool drawing_ = true;
};

}  // namespace engine::sdl
