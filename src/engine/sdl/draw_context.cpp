#include "engine/sdl/draw_context.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/sdl/frame_fingerprint.h"
#include "engine/ui.h"

namespace engine::sdl {

SDL_Color toSdl(const Color& color) {
    const ui::Color32 c = ui::toColor32(color);
    return {c.r, c.g, c.b, c.a};
}

namespace {

// SDL's software renderer (2.26) maps texture coordinates in 32-bit fixed point and overflows,
// reading outside the texture, once twice a triangle's pixel area times the texture's larger
// side reaches 2^29. Triangles are kept under half of that.
constexpr double kSoftwareTextureLimit = 268'435'456.0;  // 2^28

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    const auto mid = [](float p, float q) { return 0.5f * (p + q); };
    const auto midByte = [](Uint8 p, Uint8 q) { return static_cast<Uint8>((p + q + 1) / 2); };
    return {{mid(a.position.x, b.position.x), mid(a.position.y, b.position.y)},
            {midByte(a.color.r, b.color.r), midByte(a.color.g, b.color.g),
             midByte(a.color.b, b.color.b), midByte(a.color.a, b.color.a)},
            {mid(a.tex_coord.x, b.tex_coord.x), mid(a.tex_coord.y, b.tex_coord.y)}};
}

// Splits a triangle at its edge midpoints, four ways, until each piece is small enough for the
// software renderer's texture mapping. The pieces share their edges exactly, so they meet
// without gaps or overlaps.
void splitTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, double limit,
                   std::vector<SDL_Vertex>& out) {
    const double twiceArea =
        std::abs(static_cast<double>(b.position.x - a.position.x) * (c.position.y - a.position.y) -
                 static_cast<double>(b.position.y - a.position.y) * (c.position.x - a.position.x));
    if (twiceArea < limit) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    const SDL_Vertex ab = midpoint(a, b);
    const SDL_Vertex bc = midpoint(b, c);
    const SDL_Vertex ca = midpoint(c, a);
    splitTriangle(a, ab, ca, limit, out);
    splitTriangle(ab, b, bc, limit, out);
    splitTriangle(ca, bc, c, limit, out);
    splitTriangle(ab, bc, ca, limit, out);
}

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

void drawTriangles(SDL_Renderer* renderer, std::span<const SDL_Vertex> vertices,
                   std::span<const int> indices, SDL_Texture* texture) {
    if (vertices.empty() || indices.empty())
        return;
    int width = 0;
    int height = 0;
    if (texture != nullptr && isSoftware(renderer) &&
        SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) == 0) {
        const double limit = kSoftwareTextureLimit / std::max({width, height, 1});
        std::vector<SDL_Vertex> pieces;
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            splitTriangle(vertices[static_cast<std::size_t>(indices[t])],
                          vertices[static_cast<std::size_t>(indices[t + 1])],
                          vertices[static_cast<std::size_t>(indices[t + 2])], limit, pieces);
        }
        SDL_RenderGeometry(renderer, texture, pieces.data(), static_cast<int>(pieces.size()),
                           nullptr, 0);
        return;
    }
    SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

void drawTriangles(const DrawContext& context, std::span<const SDL_Vertex> vertices,
                   std::span<const int> indices, SDL_Texture* texture) {
    if (context.fingerprint != nullptr)
        context.fingerprint->addTriangles(vertices, indices, texture);
    else
        drawTriangles(context.renderer, vertices, indices, texture);
}

}  // namespace engine::sdl
