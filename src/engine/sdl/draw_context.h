#pragma once
// What the drawing passes of one frame share: the engine, the SDL renderer with its caches,
// and the screen they draw on (viewport pixels, origin top left).

#include <SDL.h>

#include <span>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/sdl/text_renderer.h"
#include "engine/sdl/texture_cache.h"
#include "engine/ui.h"

namespace engine::sdl {

class FrameFingerprint;
struct CanvasEntry;

// The state one frame's drawing passes read.
struct DrawContext {
    Engine& engine;
    SDL_Renderer* renderer;
    TextureCache& textures;
    TextRenderer& texts;
    Vec2 screen;                       // viewport size in pixels
    const ui::Button* held = nullptr;  // the button under a touch that is down, drawn pressed
    // When set, the passes only fold what they would draw into it and submit nothing.
    FrameFingerprint* fingerprint = nullptr;
    // The frame's canvases (see canvasesOf), found once by drawFrame for all its passes, since
    // the scene does not change while it is drawn; none: each pass walks the scene itself.
    const std::vector<CanvasEntry>* canvases = nullptr;

    // Engine screen pixels (origin bottom left) to viewport pixels (origin top left).
    SDL_FPoint toPixels(Vec2 screenPoint) const {
        return {screenPoint.x, screen.y - screenPoint.y};
    }
    SDL_FPoint worldToPixels(Vec2 world) const { return toPixels(engine.worldToScreen(world)); }
};

SDL_Color toSdl(const Color& color);

// Submits indexed triangles, textured when texture is not null.
void drawTriangles(SDL_Renderer* renderer, std::span<const SDL_Vertex> vertices,
                   std::span<const int> indices, SDL_Texture* texture = nullptr);
// The passes' way to submit: into the context's fingerprint when it has one, else to its renderer.
void drawTriangles(const DrawContext& context, std::span<const SDL_Vertex> vertices,
                   std::span<const int> indices, SDL_Texture* texture = nullptr);

// The world renderables (sprites, trails, particles) and the world-space canvases by sorting
// order, under the camera.
void drawWorld(const DrawContext& context);

// An enabled canvas, drawn on its own turn, with the render mode of its outermost canvas.
struct CanvasEntry {
    const Object* object;
    ui::RenderMode mode;
    int sortingOrder;
};
// Every enabled canvas on an active object, in a depth-first walk.
std::vector<CanvasEntry> canvasesOf(const Engine& engine);
// The context's canvases when drawFrame found them, else a fresh walk kept in storage.
const std::vector<CanvasEntry>& canvasesOf(const DrawContext& context,
                                           std::vector<CanvasEntry>& storage);

// One canvas's images and texts; nested canvases are left for their own turn.
void drawCanvas(const DrawContext& context, const Object& canvasObject);
// The canvases of one screen mode by sorting order.
void drawCanvases(const DrawContext& context, ui::RenderMode mode);

// One frame's drawing passes over whatever the screen was cleared to: the canvases behind the
// world, the world, the screen overlays (see ui::RenderMode).
void drawFrame(const DrawContext& context);

}  // namespace engine::sdl
