/*
 * Float arithmetic for placing, blending and testing things in the plane. Affine2::trs builds a
 * map from a position, rotation and scale, operator* chains maps, and inverse leads back. Bounds
 * grows point by point through encapsulate, and its tests count touching edges as inside.
 * Arguments are neither checked nor clamped; the one special case is a zero determinant in
 * inverse.
 */
#pragma once
// Small value types of the 2D engine: vectors, colours, 2D affine transforms and boxes.

#include <cmath>
#include <numbers>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
    friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
    constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    float length() const { return std::hypot(x, y); }
};

// RGBA, each component from 0 to 1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend constexpr bool operator==(const Color&, const Color&) = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// t is not clamped, so values outside 0 to 1 extrapolate: a component going from 0.5 to 1 gives
// 1.5 at t = 2.
constexpr Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
constexpr float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

constexpr float toRadians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}
constexpr float toDegrees(float radians) {
    return radians * 180.0f / std::numbers::pi_v<float>;
}

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    // The default is the identity. (a, b) is where the x axis lands and (c, d) where the y axis
    // lands.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Translation * rotation (degrees, counter-clockwise) * scale.
    static Affine2 trs(Vec2 position, float rotationDegrees, Vec2 scale) {
        const float r = toRadians(rotationDegrees);
        const float cs = std::cos(r);
        const float sn = std::sin(r);
        // For 90 degrees and scale (2, 3) this gives about a = 0, b = 2, c = -3, d = 0, so the
        // point (1, 0) lands at position + (0, 2).
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
    }

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, because a direction or an offset between points does not change when
    // the origin moves.
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // The right-hand map applies first. If m moves by (5, 0) and n scales by 2, m * n takes (1, 0)
    // to (7, 0), while n * m takes it to (12, 0).
    friend Affine2 operator*(const Affine2& m, const Affine2& n) {
        return {m.a * n.a + m.c * n.b,          m.b * n.a + m.d * n.b,
                m.a * n.c + m.c * n.d,          m.b * n.c + m.d * n.d,
                m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
    }

    friend bool operator==(const Affine2&, const Affine2&) = default;

    Affine2 inverse() const {
        const float det = a * d - b * c;
        // A scale of 0 on one axis flattens the plane and cannot be undone; the identity is
        // returned instead of dividing by zero.
        if (det == 0.0f)
            return {};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The new translation is the inverted linear part applied to (-tx, -ty). For scale 2 and
        // tx = 6 it is -3, so 8 goes back to 8 * 0.5 - 3 = 1.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

// An axis-aligned box in world units.
struct Bounds {
    // A default box is the single point (0, 0), not an empty box, so growing it keeps the origin
    // inside; start from at() to avoid that.
    Vec2 min{};
    Vec2 max{};

    // The box of one point, grown to hold more with encapsulate.
    static constexpr Bounds at(Vec2 p) { return {p, p}; }
    static constexpr Bounds around(Vec2 center, Vec2 halfExtent) {
        return {center - halfExtent, center + halfExtent};
    }

    constexpr Vec2 center() const { return (min + max) * 0.5f; }
    constexpr Vec2 size() const { return max - min; }
    constexpr bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    constexpr bool intersects(const Bounds& o) const {
        // Boxes overlap when their ranges meet on both axes; x ranges 0 to 1 and 1 to 2 do meet.
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    constexpr void encapsulate(Vec2 p) {
        min = {p.x < min.x ? p.x : min.x, p.y < min.y ? p.y : min.y};
        max = {p.x > max.x ? p.x : max.x, p.y > max.y ? p.y : max.y};
    }
    constexpr void encapsulate(const Bounds& o) {
        encapsulate(o.min);
        encapsulate(o.max);
    }
};

}  // namespace engine
