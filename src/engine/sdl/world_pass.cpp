// Draws sprites, trails, particle systems and world-space canvases under the orthographic
// camera, by sorting order.
//
// Ring segments run about their arc centre from their start angle, counter-clockwise; images are
// stretched over the sprite's size; trails take the gradient at 0 at their head.

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/render.h"
#include "engine/resources.h"
#include "engine/sdl/draw_context.h"
#include "engine/sdl/geometry.h"

namespace engine::sdl {
namespace {

// One world renderable met in the scene, with the order it draws in.
struct WorldItem {
    // No default here, so whoever builds an item must give its order; the pointers default to
    // null, and the code that fills the list sets exactly one of them.
    int sortingOrder;
    const SpriteRenderer* sprite = nullptr;
    const TrailRenderer* trail = nullptr;
    // The dispatch in drawWorld() tests the other three pointers and takes this one as what
    // remains, so an item with none set would dereference null there.
    const ParticleSystem* particles = nullptr;
    const Object* canvas = nullptr;  // a world-space canvas
};

// The enabled world renderables of the active objects, found in one depth-first walk: sprites
// first, then trails, then particle systems, each kind in walk order (the order ties keep).
struct WorldRenderables {
    std::vector<WorldItem> sprites;
    std::vector<WorldItem> trails;
    std::vector<WorldItem> particles;

    // Appends to the three lists, so one instance can gather several roots in turn. A parent's
    // components come before those of its children, and siblings follow in child order.
    void collect(const Object& object) {
        // An inactive object ends the walk for its whole subtree, while a disabled component
        // further down drops only itself.
        if (!object.activeInHierarchy())
            return;
        for (const auto& component : object.components()) {
            const Component* c = component.get();
            // The casts form one chain, so a component lands in at most one list, and a disabled
            // sprite is not tried as a trail or a particle system.
            if (const auto* sprite = componentCast<SpriteRenderer>(c)) {
                if (sprite->enabled())
                    sprites.push_back({.sortingOrder = sprite->sortingOrder, .sprite = sprite});
            } else if (const auto* trail = componentCast<TrailRenderer>(c)) {
                if (trail->enabled())
                    trails.push_back({.sortingOrder = trail->sortingOrder, .trail = trail});
            } else if (const auto* system = componentCast<ParticleSystem>(c)) {
                if (system->enabled())
                    particles.push_back(
                        {.sortingOrder = system->sortingOrder, .particles = system});
            }
        }
        for (const auto& child : object.children())
            collect(*child);
    }
};

// Each point goes from the shape's local space through toWorld to world space and then to pixels,
// so the object's rotation and scale act on the outline itself. The texture coordinates stay at
// zero because no texture is passed on.
void drawMesh(const DrawContext& ctx, const TriangleMesh& mesh, const Affine2& toWorld,
              SDL_Color color) {
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(mesh.points.size());
    for (const Vec2 p : mesh.points)
        vertices.push_back({ctx.worldToPixels(toWorld.apply(p)), color, {0.0f, 0.0f}});
    drawTriangles(ctx, vertices, mesh.indices);
}

// Builds a quad centred on the object's origin: a size of 4 by 2 gives corners at x = -2 and 2 and
// y = -1 and 1 before toWorld is applied.
void drawImage(const DrawContext& ctx, const SpriteRenderer& sprite, const Affine2& toWorld) {
    const Vec2 h = sprite.size * 0.5f;
    const SDL_Color c = toSdl(sprite.color);
    // Corners run bottom left, top left, top right, bottom right. Local y grows upward while the
    // texture's v grows downward, so the bottom corners take v = 1 and the top ones v = 0;
    // swapping them would turn the image upside down.
    const SDL_Vertex vertices[4] = {
        {ctx.worldToPixels(toWorld.apply({-h.x, -h.y})), c, {0.0f, 1.0f}},
        {ctx.worldToPixels(toWorld.apply({-h.x, h.y})), c, {0.0f, 0.0f}},
        {ctx.worldToPixels(toWorld.apply({h.x, h.y})), c, {1.0f, 0.0f}},
        {ctx.worldToPixels(toWorld.apply({h.x, -h.y})), c, {1.0f, 1.0f}}};
    // Two triangles that share the diagonal from bottom left to top right.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    // The corners have to be in pixels before this call, because drawnTexels() takes the finished
    // vertices to tell the texture lookup how large the image appears.
    SDL_Texture* texture =
        ctx.textures.image(sprite.image, ctx.engine.resources(), drawnTexels(vertices, indices));
    drawTriangles(ctx, vertices, indices, texture);
}

void drawSprite(const DrawContext& ctx, const SpriteRenderer& sprite) {
    const Affine2 toWorld = sprite.object().localToWorld();
    const SDL_Color color = toSdl(sprite.color);
    // There is no default case, so a shape without a case of its own draws nothing.
    switch (sprite.shape) {
        // Both extents go to the ellipse, so a size with unequal sides draws an oval.
        case SpriteShape::Circle:
            drawMesh(ctx, ellipse(sprite.size), toWorld, color);
            break;
        // The radius is half the width, and size.y plays no part: a width of 3 gives a radius of
        // 1.5 whatever the height.
        case SpriteShape::RingSegment:
            drawMesh(ctx,
                     ringSegment(0.5f * sprite.size.x, sprite.thickness, sprite.sweepDegrees,
                                 sprite.arcCentre, sprite.startDegrees),
                     toWorld, color);
            break;
        case SpriteShape::RoundedRect:
            drawMesh(ctx, roundedRect(sprite.size, sprite.cornerRadius), toWorld, color);
            break;
        case SpriteShape::Image:
            drawImage(ctx, sprite, toWorld);
            break;
    }
}

// The points are used as world positions: the object's own transform is not applied, so moving the
// object does not drag along what it has already left behind.
void drawTrail(const DrawContext& ctx, const TrailRenderer& trail) {
    // One point gives no line to widen, and a lifetime of zero or less cannot divide the ages
    // below.
    if (trail.points.size() < 2 || trail.time <= 0.0f)
        return;
    std::vector<Vec2> line;
    line.reserve(trail.points.size());
    for (const auto& p : trail.points)
        line.push_back(p.position);
    // The loop below relies on strip() giving two mesh points for each line point, in line order,
    // with no line point dropped; otherwise i / 2 would pick the wrong stamp.
    const TriangleMesh mesh = strip(line, trail.width);
    const double now = ctx.engine.time().time;
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(mesh.points.size());
    for (std::size_t i = 0; i < mesh.points.size(); ++i) {
        // Mesh points 6 and 7, the two sides of the strip at one place, both take the stamp of
        // trail point 3 and so the same colour.
        const auto& point = trail.points[i / 2];
        // The subtraction is done in double and only the small quotient becomes a float, which
        // keeps short ages exact late in a long game. With a time of 0.5, a point stamped 0.25
        // seconds ago gets 0.5, the middle of the gradient.
        const float age = static_cast<float>((now - point.stamp) / trail.time);
        const SDL_Color c = toSdl(trail.colorGradient.evaluate(age));
        vertices.push_back({ctx.worldToPixels(mesh.points[i]), c, {0.0f, 0.0f}});
    }
    drawTriangles(ctx, vertices, mesh.indices);
}

// Gathers all dots of the system into one vertex list and one index list, so the system takes a
// single draw call however many particles it has. Particle positions are used as world positions,
// without the object's transform.
void drawParticles(const DrawContext& ctx, const ParticleSystem& system) {
    constexpr int kParticleSegments = 12;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const auto& p : system.particles) {
        // A lifetime that is not positive would divide by zero, so such particles take the end
        // colour at once. Otherwise an age of 1 in a lifetime of 4 gives a quarter of the way from
        // start to end.
        const float t = system.lifetime > 0.0f ? p.age / system.lifetime : 1.0f;
        const SDL_Color c = toSdl(lerp(system.startColor, system.endColor, t));
        const TriangleMesh dot = ellipse({p.size, p.size}, kParticleSegments);
        // Each dot numbers its points from 0, so its indices are moved past the vertices already
        // gathered. It must be read before this dot's points are added: if the dots so far hold 26
        // vertices, index 0 of the next becomes 26.
        const int base = static_cast<int>(vertices.size());
        for (const Vec2 q : dot.points)
            vertices.push_back({ctx.worldToPixels(p.position + q), c, {0.0f, 0.0f}});
        for (const int i : dot.indices)
            indices.push_back(base + i);
    }
    drawTriangles(ctx, vertices, indices);
}

}  // namespace

// Gathers everything first and sorts it as one list, so a canvas can lie between two sprites and a
// trail behind a particle system. The items hold plain pointers into the scene, which must not
// change until the last one is drawn.
void drawWorld(const DrawContext& context) {
    WorldRenderables found;
    for (const auto& root : context.engine.roots())
        found.collect(*root);
    // The order of appending decides ties: at equal sorting order, sprites are drawn first, then
    // trails, particle systems and canvases, each later kind on top.
    std::vector<WorldItem> items = std::move(found.sprites);
    items.insert(items.end(), found.trails.begin(), found.trails.end());
    items.insert(items.end(), found.particles.begin(), found.particles.end());
    std::vector<CanvasEntry> storage;
    for (const CanvasEntry& c : canvasesOf(context, storage)) {
        if (c.mode == ui::RenderMode::WorldSpace)
            items.push_back({.sortingOrder = c.sortingOrder, .canvas = c.object});
    }
    // The sort has to be stable, since equal items would otherwise change places and overlapping
    // sprites could flicker. Lower orders are drawn first and so lie underneath.
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.sortingOrder < b.sortingOrder;
    });
    for (const WorldItem& item : items) {
        if (item.sprite != nullptr)
            drawSprite(context, *item.sprite);
        else if (item.trail != nullptr)
            drawTrail(context, *item.trail);
        else if (item.canvas != nullptr)
            drawCanvas(context, *item.canvas);
        else
            drawParticles(context, *item.particles);
    }
}

}  // namespace engine::sdl
