#pragma once
// What the drawing passes of one frame share: the engine, the SDL renderer with its caches,
// and the screen they draw on (viewport pixels, origin top left).

#include <SDL.h>

#include <span>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/sdl/text_renderer.h"
#include "engine/sdl/texture_cache.h"

namespace engine::sdl {

// The state one frame's drawing passes read.
struct DrawContext {
    Engine& engine;
    SDL_Renderer* renderer;
    TextureCache& textures;
    TextRenderer& texts;
    Vec2 screen;  // viewport size in pixels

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

// The world renderables (sprites, trails, particles) by sorting order, under the camera.
void drawWorld(const DrawContext& context);

// Every canvas by sorting order with its images, texts and buttons.
void drawCanvases(const DrawContext& context);

}  // namespace engine::sdl
