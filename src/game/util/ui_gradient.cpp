#include "game/util/ui_gradient.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace melorix {

namespace UIGradientUtils {

engine::Vec2 Matrix2x3::operator*(engine::Vec2 p) const {
    return {m00 * p.x - m01 * p.y + m02, m10 * p.x + m11 * p.y + m12};
}

engine::Vec2 RotationDir(float angle) {
    const float a = angle * 0.017453292f;
    return {std::cos(a), std::sin(a)};
}

engine::Vec2 CompensateAspectRatio(const engine::ui::Rect& rect, engine::Vec2 dir) {
    const engine::Vec2 v{dir.x * rect.height / rect.width, dir.y};
    const float length = v.length();
    if (!(length >= 0.00001f))
        return {0.0f, 0.0f};
    return v / length;
}

Matrix2x3 LocalPositionMatrix(const engine::ui::Rect& rect, engine::Vec2 dir) {
    const float c = dir.x;
    const float s = dir.y;
    const float w = rect.width;
    const float h = rect.height;
    const float ax = rect.x / w + 0.5f;
    const float ay = rect.y / h + 0.5f;
    Matrix2x3 m;
    m.m00 = c / w;
    m.m01 = s / h;
    m.m02 = -(ax * c - ay * s - 0.5f);
    m.m10 = s / w;
    m.m11 = c / h;
    m.m12 = -(ax * s + ay * c - 0.5f);
    return m;
}

}  // namespace UIGradientUtils

namespace {

bool isFinite(const engine::ui::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) &&
           std::isfinite(r.height);
}

// One 8-bit channel times a gradient channel, back to 8 bits. Reading the channel as
// value / 255 and writing the clamped product times 255 cancel out, so the product is taken
// on the 0..255 scale directly: an exact half stays exact and rounds to the even neighbour
// (the default floating-point rounding). A NaN gradient channel gives 0.
std::uint8_t tint(std::uint8_t channel, float gradient) {
    const double product = static_cast<double>(channel) * static_cast<double>(gradient);
    if (!(product > 0.0))
        return 0;
    return static_cast<std::uint8_t>(std::nearbyint(std::min(product, 255.0)));
}

}  // namespace

void UIGradient::modifyMesh(std::vector<engine::ui::UIVertex>& vertices) {
    if (!enabled())
        return;
    const engine::ui::RectTransform* rt = object().rectTransform();
    if (rt == nullptr)
        return;
    const engine::ui::Rect rect = rt->localRect();
    // The gradient is laid out across the rectangle; an empty one has no such layout (its
    // matrix would divide by zero), so its vertices keep their colours.
    if (rect.width == 0.0f || rect.height == 0.0f || !isFinite(rect) || !std::isfinite(m_angle))
        return;

    engine::Vec2 dir = UIGradientUtils::RotationDir(m_angle);
    if (!m_ignoreRatio)
        dir = UIGradientUtils::CompensateAspectRatio(rect, dir);
    const UIGradientUtils::Matrix2x3 m = UIGradientUtils::LocalPositionMatrix(rect, dir);

    for (engine::ui::UIVertex& vertex : vertices) {
        const float t = std::clamp((m * vertex.position).y, 0.0f, 1.0f);
        const engine::Color g = engine::lerp(m_color2, m_color1, t);
        engine::ui::Color32& c = vertex.color;
        c = {tint(c.r, g.r), tint(c.g, g.g), tint(c.b, g.b), tint(c.a, g.a)};
    }
}

}  // namespace melorix
