#pragma once
// The engine's render backend on SDL2: draws the world under the camera and the canvases above
// it into the window's 9:16 screen, and captures the screen as PNG.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/engine.h"
#include "engine/sdl/frame_fingerprint.h"
#include "engine/sdl/text_renderer.h"
#include "engine/sdl/texture_cache.h"
#include "engine/sdl/window.h"

namespace engine::sdl {

// One frame over the whole drawable area of a renderer (window or memory surface), drawn the
// same way for both: bars, the 9:16 screen centred in them (see portraitViewport) cleared to
// the camera's background, then drawFrame's passes. Sets the engine's screen size to that
// screen's. Leaves the renderer's viewport on the screen.
void drawScreen(Engine& engine, SDL_Renderer* renderer, PixelRect drawable, TextureCache& textures,
                TextRenderer& texts);
// Reads the whole drawable area and writes it as an RGB PNG (IMG_SavePNG), making the file's
// folder when missing; false, with one error line, when it cannot.
bool savePng(SDL_Renderer* renderer, PixelRect drawable, const std::filesystem::path& file);

// Draws each rendered frame into a Window, and only the frames that differ from the one shown:
// the frame's fingerprint (see fingerprintScreen) is taken first, and a frame with the shown
// one's fingerprint is neither drawn nor presented, so an idle screen costs no rasterising.
class SdlRenderBackend : public RenderBackend {
  public:
    explicit SdlRenderBackend(Window& window);

    // Draws and shows the frame when it changed, unless drawing is switched off for this step.
    void render(Engine& engine) override;
    // Draws the current state and writes the whole drawable area as an RGB PNG.
    bool capture(Engine& engine, const std::filesystem::path& file) override;

    // The desktop loop draws only the last of several steps run back to back.
    void drawing(bool enabled) { drawing_ = enabled; }
    // The next frame is drawn even if unchanged: the window's pixels may have been lost.
    void invalidate() { gate_.invalidate(); }
    // Pictures being decoded ahead, for the texture cache to take (TextureCache::decodedAhead).
    void decodedAhead(std::shared_ptr<PictureDecodes> decodes) {
        textures_.decodedAhead(std::move(decodes));
    }
    // Frames presented so far.
    std::int64_t presented() const { return presented_; }

  private:
    Window& window_;
    TextureCache textures_;
    TextRenderer texts_;
    RedrawGate gate_;
    bool drawing_ = true;
    std::int64_t presented_ = 0;
};

}  // namespace engine::sdl
