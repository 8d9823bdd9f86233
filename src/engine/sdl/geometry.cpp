/*
 * Builds indexed triangle meshes in two patterns. Ellipses and rounded rectangles put a centre
 * point first and an outline after it, which fanFromFirst joins into a closed fan. Ring segments
 * and strips push their points in pairs and join each pair to the next with two triangles. The
 * index arithmetic relies on that order of points.
 */
#include "engine/sdl/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::sdl {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

Vec2 onCircle(float radius, float radians) {
    return {radius * std::cos(radians), radius * std::sin(radians)};
}

// Triangles from the first point to each pair of neighbours on the closed outline after it.
void fanFromFirst(TriangleMesh& mesh) {
    // The modulo closes the outline: with 4 outline points the last triangle is 0, 4, 1.
    const int outline = static_cast<int>(mesh.points.size()) - 1;
    for (int i = 0; i < outline; ++i) {
        mesh.indices.insert(mesh.indices.end(), {0, 1 + i, 1 + (i + 1) % outline});
    }
}

}  // namespace

TriangleMesh ellipse(Vec2 size, int segments) {
    TriangleMesh mesh;
    mesh.points.push_back({0.0f, 0.0f});
    // Stops short of the full turn, because the fan joins the last point to the first: 4 segments
    // give points at 0, 90, 180 and 270 degrees.
    for (int i = 0; i < segments; ++i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        mesh.points.push_back({0.5f * size.x * std::cos(a), 0.5f * size.y * std::sin(a)});
    }
    fanFromFirst(mesh);
    return mesh;
}

TriangleMesh ringSegment(float outerRadius, float thickness, float sweepDegrees, Vec2 centre,
                         float startDegrees, int segmentsPerTurn) {
    TriangleMesh mesh;
    const float start = toRadians(startDegrees);
    const float sweep = toRadians(std::clamp(sweepDegrees, 0.0f, 360.0f));
    // An outer radius of 10 and a thickness of 0.2 give an inner radius of 8; a thickness of 1
    // brings the inner edge to the centre.
    const float inner = outerRadius * (1.0f - std::clamp(thickness, 0.0f, 1.0f));
    // Rounded up so that no step is wider than one of a full turn: 100 degrees at 96 per turn is
    // 26.7, so 27 steps. At least one step keeps the division below defined for a sweep of 0.
    const int steps = std::max(
        1, static_cast<int>(std::ceil(sweep / kTau * static_cast<float>(segmentsPerTurn))));
    // One pair more than there are steps. A full turn therefore repeats its first pair at the end,
    // and the indices need no wrap-around.
    for (int i = 0; i <= steps; ++i) {
        const float a = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
        mesh.points.push_back(centre + onCircle(inner, a));
        mesh.points.push_back(centre + onCircle(outerRadius, a));
    }
    for (int i = 0; i < steps; ++i) {
        const int k = 2 * i;
        // k and k + 1 are the inner and outer point at one angle, k + 2 and k + 3 those at the
        // next.
        mesh.indices.insert(mesh.indices.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
    }
    return mesh;
}

TriangleMesh roundedRect(Vec2 size, float cornerRadius, int segmentsPerCorner) {
    TriangleMesh mesh;
    const Vec2 half = size * 0.5f;
    // A 100 by 40 rectangle with a radius of 30 gets 20, which turns its short sides into half
    // circles.
    const float r = std::clamp(cornerRadius, 0.0f, std::min(half.x, half.y));
    mesh.points.push_back({0.0f, 0.0f});
    // Corner centres counter-clockwise from the upper right, each with its quarter arc.
    const Vec2 centres[4] = {{half.x - r, half.y - r},
                             {-half.x + r, half.y - r},
                             {-half.x + r, -half.y + r},
                             {half.x - r, -half.y + r}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= segmentsPerCorner; ++i) {
            // Each corner adds a quarter turn: corner 1 at half its arc is 1.5 quarters, or 135
            // degrees. The straight sides appear where the fan joins the end of one arc to the
            // start of the next.
            const float a = kTau * 0.25f *
                            (static_cast<float>(corner) +
                             static_cast<float>(i) / static_cast<float>(segmentsPerCorner));
            mesh.points.push_back(centres[corner] + onCircle(r, a));
        }
    }
    fanFromFirst(mesh);
    return mesh;
}

TriangleMesh strip(const std::vector<Vec2>& line, float width) {
    TriangleMesh mesh;
    const std::size_t n = line.size();
    if (n < 2)
        return mesh;
    const float half = width * 0.5f;
    for (std::size_t i = 0; i < n; ++i) {
        // The direction at a point is the one from its previous to its next neighbour.
        const Vec2 d = line[std::min(i + 1, n - 1)] - line[i == 0 ? 0 : i - 1];
        const float length = d.length();
        // The direction turned a quarter counter-clockwise. For the middle of (0,0), (1,0), (1,1)
        // it is about (-0.71, 0.71). Where both neighbours coincide there is no direction, and the
        // band narrows to the point itself instead of dividing by zero.
        const Vec2 normal = length > 0.0f ? Vec2{-d.y / length, d.x / length} : Vec2{0.0f, 0.0f};
        mesh.points.push_back(line[i] + normal * half);
        mesh.points.push_back(line[i] - normal * half);
    }
    for (int i = 0; i + 1 < static_cast<int>(n); ++i) {
        const int k = 2 * i;
        mesh.indices.insert(mesh.indices.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
    }
    return mesh;
}

}  // namespace engine::sdl
