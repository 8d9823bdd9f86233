#pragma once
// Triangle meshes of the shapes the renderer draws, in the shape's own units: filled ellipses,
// ring segments, rounded rectangles and strips along a line of points.

#include <vector>

#include "engine/math.h"

namespace engine::sdl {

// Points and the triangles (three indices each) between them.
struct TriangleMesh {
    std::vector<Vec2> points;
    std::vector<int> indices;
};

// An ellipse of the given full size around the origin.
TriangleMesh ellipse(Vec2 size, int segments = 48);

// An arc of a ring around centre: outer radius, the ring's thickness as a fraction of that
// radius, starting startDegrees from the +x axis and sweeping counter-clockwise by sweepDegrees.
TriangleMesh ringSegment(float outerRadius, float thickness, float sweepDegrees, Vec2 centre = {},
                         float startDegrees = 0.0f, int segmentsPerTurn = 96);

// A rectangle of the given size around the origin with corners rounded by cornerRadius (clamped
// to half the shorter side).
TriangleMesh roundedRect(Vec2 size, float cornerRadius, int segmentsPerCorner = 8);

// A band of the given width along the line (two points per line point, left then right);
// fewer than two points give an empty mesh.
TriangleMesh strip(const std::vector<Vec2>& line, float width);

}  // namespace engine::sdl
