#include "engine/sdl/draw_context.h"

#include "engine/ui.h"

namespace engine::sdl {

SDL_Color toSdl(const Color& color) {
    const ui::Color32 c = ui::toColor32(color);
    return {c.r, c.g, c.b, c.a};
}

void drawTriangles(SDL_Renderer* renderer, std::span<const SDL_Vertex> vertices,
                   std::span<const int> indices, SDL_Texture* texture) {
    if (vertices.empty() || indices.empty())
        return;
    SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

}  // namespace engine::sdl
