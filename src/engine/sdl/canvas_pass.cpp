// Draws the canvases in sorting order: each canvas's elements depth-first in child order, a
// nested canvas on its own turn. Images and texts use the vertices their mesh effects left;
// a button shades its own graphics and those below it while pressed (held under the pointer,
// or clicked in the last few frames) or not interactable.

#include <algorithm>
#include <cmath>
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
    ui::Rect local;   // the element's rectangle in its own coordinates
    ui::Rect canvas;  // the same rectangle on the canvas

    Vec2 toCanvas(Vec2 p) const {
        const float sx = local.width != 0.0f ? canvas.width / local.width : 0.0f;
        const float sy = local.height != 0.0f ? canvas.height / local.height : 0.0f;
        return {canvas.x + (p.x - local.x) * sx, canvas.y + (p.y - local.y) * sy};
    }
    SDL_FPoint uv(Vec2 p) const {
        const float u = local.width != 0.0f ? (p.x - local.x) / local.width : 0.0f;
        const float v = local.height != 0.0f ? (p.y - local.y) / local.height : 0.0f;
        return {u, 1.0f - v};
    }
};

class CanvasPainter {
  public:
    explicit CanvasPainter(const DrawContext& context) : ctx_(context) {
        scale_ = ui::canvasFit(ctx_.engine).scale;
        for (const Touch& t : ctx_.engine.input().touches()) {
            const bool down = t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved ||
                              t.phase == TouchPhase::Stationary;
            if (down && held_ == nullptr)
                held_ = ui::buttonAt(ctx_.engine, t.position);
        }
    }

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
            if (const auto* text = dynamic_cast<const ui::Text*>(component.get()))
                drawText(*text, look);
            else if (const auto* image = dynamic_cast<const ui::Image*>(component.get()))
                drawImage(*image, look);
        }
        for (const auto& child : object.children())
            drawTree(*child, look, false);
    }

    ButtonLook lookOf(const ui::Button& button) const {
        if (!button.interactable)
            return ButtonLook::Disabled;
        const std::int64_t frame = ctx_.engine.time().frameCount;
        const bool clicked =
            button.pressedFrame >= 0 && frame - button.pressedFrame < kPressedFrames;
        return clicked || &button == held_ ? ButtonLook::Pressed : ButtonLook::Normal;
    }

    static std::optional<Placement> placementOf(const ui::Graphic& graphic) {
        const auto* rt = graphic.object().get<ui::RectTransform>();
        if (rt == nullptr)
            return std::nullopt;
        return Placement{rt->localRect(), rt->canvasRect()};
    }

    SDL_FPoint toPixels(Vec2 canvasPoint) const {
        return ctx_.toPixels(ui::canvasToScreen(ctx_.engine, canvasPoint));
    }

    void drawImage(const ui::Image& image, ButtonLook look) {
        const auto placement = placementOf(image);
        const std::vector<ui::UIVertex> mesh = image.buildMesh();
        if (!placement || mesh.size() < 4)
            return;
        SDL_Texture* texture = image.sprite.empty()
                                   ? nullptr
                                   : ctx_.textures.image(image.sprite, ctx_.engine.resources());
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        // Every four vertices are one quad: lower left, upper left, upper right, lower right.
        for (std::size_t q = 0; q + 4 <= mesh.size(); q += 4) {
            const int base = static_cast<int>(vertices.size());
            for (std::size_t i = q; i < q + 4; ++i) {
                const Vec2 p = mesh[i].position;
                vertices.push_back({toPixels(placement->toCanvas(p)), shade(mesh[i].color, look),
                                    placement->uv(p)});
            }
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        drawTriangles(ctx_.renderer, vertices, indices, texture);
    }

    void drawText(const ui::Text& text, ButtonLook look) {
        const auto placement = placementOf(text);
        if (!placement || text.text.empty())
            return;
        const ui::Rect& r = placement->canvas;
        const SDL_FPoint low = toPixels({r.x, r.y});
        const SDL_FPoint high = toPixels({r.x + r.width, r.y + r.height});
        const float boxWidth = high.x - low.x;
        const int pixelSize = static_cast<int>(std::lround(text.fontSize * scale_));
        const TextImage image = ctx_.texts.render(
            text.text, pixelSize, static_cast<int>(std::floor(boxWidth)), text.align);
        if (image.texture == nullptr)
            return;
        const float w = static_cast<float>(image.width);
        const float h = static_cast<float>(image.height);
        float x = low.x;
        if (text.align == ui::TextAlign::Center)
            x = low.x + (boxWidth - w) * 0.5f;
        else if (text.align == ui::TextAlign::Right)
            x = high.x - w;
        const float y = high.y + ((low.y - high.y) - h) * 0.5f;  // centred vertically
        // The glyphs take the colours of the mesh's corners, blended over the text's box.
        const std::vector<ui::UIVertex> mesh = text.buildMesh();
        auto colourAt = [&](float px, float py) {
            if (mesh.size() < 4)
                return toSdl(shade(text.color, look));
            const float u =
                boxWidth != 0.0f ? std::clamp((px - low.x) / boxWidth, 0.0f, 1.0f) : 0.0f;
            const float span = low.y - high.y;
            const float v = span != 0.0f ? std::clamp((low.y - py) / span, 0.0f, 1.0f) : 0.0f;
            const Color bottom =
                lerp(ui::fromColor32(mesh[0].color), ui::fromColor32(mesh[3].color), u);
            const Color top =
                lerp(ui::fromColor32(mesh[1].color), ui::fromColor32(mesh[2].color), u);
            return toSdl(shade(lerp(bottom, top, v), look));
        };
        const SDL_Vertex vertices[4] = {{{x, y + h}, colourAt(x, y + h), {0.0f, 1.0f}},
                                        {{x, y}, colourAt(x, y), {0.0f, 0.0f}},
                                        {{x + w, y}, colourAt(x + w, y), {1.0f, 0.0f}},
                                        {{x + w, y + h}, colourAt(x + w, y + h), {1.0f, 1.0f}}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        drawTriangles(ctx_.renderer, vertices, indices, image.texture);
    }

    const DrawContext& ctx_;
    float scale_ = 1.0f;
    const ui::Button* held_ = nullptr;
};

// An enabled canvas met in a depth-first walk.
struct CanvasEntry {
    const Object* object;
    int sortingOrder;
};

void collectCanvases(const Object& object, std::vector<CanvasEntry>& out) {
    if (!object.activeSelf())
        return;
    if (const auto* canvas = object.get<ui::Canvas>(); canvas != nullptr && canvas->enabled())
        out.push_back({&object, canvas->sortingOrder});
    for (const auto& child : object.children())
        collectCanvases(*child, out);
}

}  // namespace

void drawCanvases(const DrawContext& context) {
    std::vector<CanvasEntry> canvases;
    for (const auto& root : context.engine.roots())
        collectCanvases(*root, canvases);
    std::stable_sort(
        canvases.begin(), canvases.end(),
        [](const CanvasEntry& a, const CanvasEntry& b) { return a.sortingOrder < b.sortingOrder; });
    CanvasPainter painter(context);
    for (const CanvasEntry& entry : canvases)
        painter.drawCanvas(*entry.object);
}

}  // namespace engine::sdl
