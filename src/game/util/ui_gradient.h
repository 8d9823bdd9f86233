#pragma once
// A two-colour linear gradient at any angle over an interface graphic: a mesh effect that
// multiplies every vertex colour by the gradient's colour at the vertex.

#include "engine/math.h"
#include "engine/ui.h"

namespace melorix {

namespace UIGradientUtils {

// A 2 x 3 affine matrix; applied to (x, y) it gives
// (m00·x − m01·y + m02, m10·x + m11·y + m12).
struct Matrix2x3 {
    float m00 = 1, m01 = 0, m02 = 0, m10 = 0, m11 = 1, m12 = 0;
    engine::Vec2 operator*(engine::Vec2 p) const;
};

// (cos a, sin a) of an angle in degrees.
engine::Vec2 RotationDir(float angle);
// The direction corrected for the rectangle's aspect ratio, as a unit vector; (0, 0) when it
// is shorter than 0.00001. The rectangle must not be empty.
engine::Vec2 CompensateAspectRatio(const engine::ui::Rect& rect, engine::Vec2 dir);
// Maps a point of the rectangle into a unit square centred on it and turned by the gradient's
// angle; the result's second coordinate is the gradient parameter. The rectangle must not be
// empty.
Matrix2x3 LocalPositionMatrix(const engine::ui::Rect& rect, engine::Vec2 dir);

}  // namespace UIGradientUtils

class UIGradient : public engine::ui::MeshEffect {
  public:
    engine::Color m_color1 = engine::Color::white();  // at the far end (parameter 1)
    engine::Color m_color2 = engine::Color::white();  // at the near end (parameter 0)
    float m_angle = 0.0f;  // degrees: 0 runs bottom to top, 90 left to right
    bool m_ignoreRatio = true;

    // A graphic with an empty rectangle (zero width or height) is left as it is.
    void modifyMesh(std::vector<engine::ui::UIVertex>& vertices) override;
};

}  // namespace melorix
