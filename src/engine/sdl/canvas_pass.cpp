// Draws the canvases in sorting order: each canvas's elements depth-first in child order, a
// nested canvas on its own turn. Images and texts use the vertices their mesh effects left;
// a button shades its own graphics and those below it while pressed (held under the pointer,
// or clicked in the last few frames) or not interactable. The button holding the keyboard focus
// gets a ring drawn around it, over its own graphics.

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/sdl/draw_context.h"
#include "engine/ui.h"

namespace engine::sdl {
namespace {

// Frames a clicked button keeps its pressed look after the click.
constexpr std::int64_t kPressedFrames = 8;

enum class ButtonLook { Normal, Pressed, Disabled };

Color shade(Color c, ButtonLook look) {
    switch (look) {
        case ButtonLook::Normal:
            break;
        case ButtonLook::Pressed:
            return {c.r * 0.65f, c.g * 0.65f, c.b * 0.65f, c.a};
        case ButtonLook::Disabled: {
            const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            return {lerp(c.r, grey, 0.85f), lerp(c.g, grey, 0.85f), lerp(c.b, grey, 0.85f),
                    c.a * 0.45f};
        }
    }
    return c;
}

SDL_Color shade(const ui::Color32& c, ButtonLook look) {
    return toSdl(shade(ui::fromColor32(c), look));
}

// Everything one canvas element needs to place its vertices on the screen.
struct Placement {
    ui::Rect local;    // the element's rectangle in its own coordinates
    Affine2 toScreen;  // its local coordinates to screen pixels, turns and scales included

    SDL_FPoint uv(Vec2 p) const {
        const float u = local.width != 0.0f ? (p.x - local.x) / local.width : 0.0f;
        const float v = local.height != 0.0f ? (p.y - local.y) / local.height : 0.0f;
        return {u, 1.0f - v};
    }
    // Screen pixels per local unit along the element's own axes.
    Vec2 pixelScale() const {
        return {toScreen.applyVector({1.0f, 0.0f}).length(),
                toScreen.applyVector({0.0f, 1.0f}).length()};
    }
};

class CanvasPainter {
  public:
    explicit CanvasPainter(const DrawContext& context) : ctx_(context) {}

    void drawCanvas(const Object& canvasObject) {
        drawTree(canvasObject, ButtonLook::Normal, true);
    }

  private:
    void drawTree(const Object& object, ButtonLook look, bool isCanvasRoot) {
        if (!object.activeSelf())
            return;
        if (!isCanvasRoot && object.get<ui::Canvas>() != nullptr)
            return;  // a nested canvas draws on its own turn
        if (const ui::Button* button = object.get<ui::Button>(); button && button->enabled())
            look = lookOf(*button);
        for (const auto& component : object.components()) {
            if (!component->enabled())
                continue;
            if (const auto* text = componentCast<ui::Text>(component.get()))
                drawText(*text, look);
            else if (const auto* image = componentCast<ui::Image>(component.get()))
                drawImage(*image, look);
        }
        for (const auto& child : object.children())
            drawTree(*child, look, false);
        if (const ui::Button* ringed = ctx_.engine.keyboardFocus().ringed();
            ringed != nullptr && &ringed->object() == &object)
            drawFocusRing(*ringed);
    }

    // A bright frame a little outside the button's rectangle, turned and scaled with it.
    void drawFocusRing(const ui::Button& button) {
        const auto* rt = button.object().rectTransform();
        if (rt == nullptr)
            return;
        const ui::Rect r = rt->localRect();
        const Affine2 toScreen = ui::localToScreen(*rt);
        const Vec2 pixels = Placement{r, toScreen}.pixelScale();
        if (!(pixels.x > 0.0f) || !(pixels.y > 0.0f))
            return;
        // In screen pixels: the gap between button and ring, and the ring's width.
        const float gap = 6.0f, width = 7.0f;
        const Vec2 g{gap / pixels.x, gap / pixels.y};
        const Vec2 w{width / pixels.x, width / pixels.y};
        const float x0 = r.x - g.x - w.x, x1 = r.x - g.x, x2 = r.x + r.width + g.x, x3 = x2 + w.x;
        const float y0 = r.y - g.y - w.y, y1 = r.y - g.y, y2 = r.y + r.height + g.y, y3 = y2 + w.y;
        const SDL_Color colour{255, 214, 64, 255};
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        auto quad = [&](float ax, float ay, float bx, float by) {
            const int base = static_cast<int>(vertices.size());
            for (const Vec2 p : {Vec2{ax, ay}, Vec2{ax, by}, Vec2{bx, by}, Vec2{bx, ay}})
                vertices.push_back({ctx_.toPixels(toScreen.apply(p)), colour, {0.0f, 0.0f}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        };
        quad(x0, y0, x3, y1);  // bottom
        quad(x0, y2, x3, y3);  // top
        quad(x0, y1, x1, y2);  // left
        quad(x2, y1, x3, y2);  // right
        drawTriangles(ctx_, vertices, indices, nullptr);
    }

    ButtonLook lookOf(const ui::Button& button) const {
        if (!button.interactable)
            return ButtonLook::Disabled;
        const std::int64_t frame = ctx_.engine.time().frameCount;
        const bool clicked =
            button.pressedFrame >= 0 && frame - button.pressedFrame < kPressedFrames;
        return clicked || &button == ctx_.held ? ButtonLook::Pressed : ButtonLook::Normal;
    }

    static std::optional<Placement> placementOf(const ui::Graphic& graphic) {
        const auto* rt = graphic.object().get<ui::RectTransform>();
        if (rt == nullptr)
            return std::nullopt;
        return Placement{rt->localRect(), ui::localToScreen(*rt)};
    }

    void drawImage(const ui::Image& image, ButtonLook look) {
        const auto placement = placementOf(image);
        const std::vector<ui::UIVertex> mesh = image.buildMesh();
        if (!placement || mesh.size() < 4)
            return;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        // Every four vertices are one quad: lower left, upper left, upper right, lower right.
        for (std::size_t q = 0; q + 4 <= mesh.size(); q += 4) {
            const int base = static_cast<int>(vertices.size());
            for (std::size_t i = q; i < q + 4; ++i) {
                const Vec2 p = mesh[i].position;
                vertices.push_back({ctx_.toPixels(placement->toScreen.apply(p)),
                                    shade(mesh[i].color, look), placement->uv(p)});
            }
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        SDL_Texture* texture = image.sprite.empty()
                                   ? nullptr
                                   : ctx_.textures.image(image.sprite, ctx_.engine.resources(),
                                                         drawnTexels(vertices, indices));
        drawTriangles(ctx_, vertices, indices, texture);
    }

    // The glyphs are rendered upright at the element's pixel scale, laid out in the element's
    // own coordinates, and drawn as a quad through its transform, so a turned text turns.
    void drawText(const ui::Text& text, ButtonLook look) {
        const auto placement = placementOf(text);
        if (!placement || text.text.empty())
            return;
        const ui::Rect& r = placement->local;
        const Vec2 pixels = placement->pixelScale();
        if (!(pixels.x > 0.0f) || !(pixels.y > 0.0f))
            return;
        const int pixelSize = static_cast<int>(std::lround(text.fontSize * pixels.y));
        const TextImage image = ctx_.texts.render(
            text.text, pixelSize, static_cast<int>(std::floor(r.width * pixels.x)), text.align);
        if (image.texture == nullptr)
            return;
        const float w = static_cast<float>(image.width) / pixels.x;
        const float h = static_cast<float>(image.height) / pixels.y;
        float x = r.x;
        if (text.align == ui::TextAlign::Center)
            x = r.x + (r.width - w) * 0.5f;
        else if (text.align == ui::TextAlign::Right)
            x = r.x + r.width - w;
        const float y = r.y + (r.height - h) * 0.5f;  // centred vertically
        // The glyphs take the colours of the mesh's corners, blended over the text's box.
        const std::vector<ui::UIVertex> mesh = text.buildMesh();
        auto vertex = [&](Vec2 p, SDL_FPoint uv) {
            SDL_Color colour = toSdl(shade(text.color, look));
            if (mesh.size() >= 4) {
                const float u =
                    r.width != 0.0f ? std::clamp((p.x - r.x) / r.width, 0.0f, 1.0f) : 0.0f;
                const float v =
                    r.height != 0.0f ? std::clamp((p.y - r.y) / r.height, 0.0f, 1.0f) : 0.0f;
                const Color bottom =
                    lerp(ui::fromColor32(mesh[0].color), ui::fromColor32(mesh[3].color), u);
                const Color top =
                    lerp(ui::fromColor32(mesh[1].color), ui::fromColor32(mesh[2].color), u);
                colour = toSdl(shade(lerp(bottom, top, v), look));
            }
            return SDL_Vertex{ctx_.toPixels(placement->toScreen.apply(p)), colour, uv};
        };
        const SDL_Vertex vertices[4] = {
            vertex({x, y}, {0.0f, 1.0f}), vertex({x, y + h}, {0.0f, 0.0f}),
            vertex({x + w, y + h}, {1.0f, 0.0f}), vertex({x + w, y}, {1.0f, 1.0f})};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        drawTriangles(ctx_, vertices, indices, image.texture);
    }

    const DrawContext& ctx_;
};

void collectCanvases(const Object& object, std::optional<ui::RenderMode> mode,
                     std::vector<CanvasEntry>& out) {
    if (!object.activeSelf())
        return;
    if (const auto* canvas = object.get<ui::Canvas>(); canvas != nullptr && canvas->enabled()) {
        if (!mode)
            mode = canvas->renderMode;  // the outermost canvas decides
        out.push_back({&object, *mode, canvas->sortingOrder});
    }
    for (const auto& child : object.children())
        collectCanvases(*child, mode, out);
}

}  // namespace

std::vector<CanvasEntry> canvasesOf(const Engine& engine) {
    std::vector<CanvasEntry> canvases;
    for (const auto& root : engine.roots())
        collectCanvases(*root, std::nullopt, canvases);
    return canvases;
}

const std::vector<CanvasEntry>& canvasesOf(const DrawContext& context,
                                           std::vector<CanvasEntry>& storage) {
    if (context.canvases != nullptr)
        return *context.canvases;
    storage = canvasesOf(context.engine);
    return storage;
}

void drawCanvas(const DrawContext& context, const Object& canvasObject) {
    CanvasPainter(context).drawCanvas(canvasObject);
}

void drawCanvases(const DrawContext& context, ui::RenderMode mode) {
    std::vector<CanvasEntry> all;
    std::vector<CanvasEntry> canvases;
    for (const CanvasEntry& c : canvasesOf(context, all)) {
        if (c.mode == mode)
            canvases.push_back(c);
    }
    std::stable_sort(
        canvases.begin(), canvases.end(),
        [](const CanvasEntry& a, const CanvasEntry& b) { return a.sortingOrder < b.sortingOrder; });
    CanvasPainter painter(context);
    for (const CanvasEntry& entry : canvases)
        painter.drawCanvas(*entry.object);
}

}  // namespace engine::sdl
