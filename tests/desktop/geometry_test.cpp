// Shapes the SDL renderer draws, and the 9:16 screen inside the window.

#include "engine/sdl/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/sdl/window.h"

namespace {

using engine::Vec2;
using namespace engine::sdl;

// Checks that the indices form whole triangles and point into the mesh, which coveredArea relies
// on when it looks points up. The ASSERTs stop at the first bad index.
void expectValidIndices(const TriangleMesh& mesh, const char* name) {
    EXPECT_EQ(mesh.indices.size() % 3, 0u) << name;
    for (const int i : mesh.indices) {
        ASSERT_GE(i, 0) << name;
        ASSERT_LT(i, static_cast<int>(mesh.points.size())) << name;
    }
}

// Twice the signed area of every triangle, summed: the covered area when none overlap.
float coveredArea(const TriangleMesh& mesh) {
    float area = 0.0f;
    // Written as t + 2 < size because size() - 2 would wrap round for an empty mesh, which here
    // gives area 0.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec2 a = mesh.points[mesh.indices[t]];
        const Vec2 b = mesh.points[mesh.indices[t + 1]];
        const Vec2 c = mesh.points[mesh.indices[t + 2]];
        // The cross product of two edges is twice the triangle's signed area, so its absolute
        // value is halved and either winding counts. Overlapping triangles add up twice and push
        // the sum over the expected area.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

TEST(Geometry, RingSegmentCoversItsArcBetweenTheTwoRadii) {
    const float pi = std::numbers::pi_v<float>;
    struct Case {
        const char* name;
        Vec2 centre;
        float startDegrees;
        float sweepDegrees;
    };
    // The default starts on +x about the origin; the others sit where a segment moved onto a
    // ring draws: about a centre away from its origin, from an angle across the +x axis.
    for (const Case c : {Case{"from +x about the origin", {}, 0.0f, 90.0f},
                         Case{"about a far centre", {-3.0f, 1.0f}, 60.0f, 90.0f},
                         Case{"across the +x axis", {0.5f, -2.0f}, -45.0f, 90.0f},
                         Case{"a whole turn", {1.0f, 1.0f}, 200.0f, 360.0f}}) {
        SCOPED_TRACE(c.name);
        const TriangleMesh mesh =
            ringSegment(2.0f, 0.25f, c.sweepDegrees, c.centre, c.startDegrees);
        expectValidIndices(mesh, "ring");
        for (const Vec2 p : mesh.points) {
            const Vec2 fromCentre = p - c.centre;
            const float r = fromCentre.length();
            // The inner radius follows from a thickness of 0.25 as a share of the outer one: 2 *
            // (1 - 0.25) = 1.5.
            EXPECT_GE(r, 1.5f - 1e-4f);
            EXPECT_LE(r, 2.0f + 1e-4f);
            // Counter-clockwise past the start, within the sweep.
            const float past = std::remainder(
                std::atan2(fromCentre.y, fromCentre.x) - c.startDegrees * pi / 180.0f, 2 * pi);
            const float sweep = c.sweepDegrees * pi / 180.0f;
            // The remainder folds the angle into -pi to pi, so a whole turn cannot be checked this
            // way: starting at 200 degrees, a point at 100 gives -100 though it belongs to the
            // ring.
            if (sweep < 2 * pi) {
                EXPECT_GE(past, -1e-4f);
                EXPECT_LE(past, sweep + 1e-4f);
            }
        }
        // The sweep's share of the area between the circles, 2 squared less 1.5 squared: about
        // 1.37 for 90 degrees. The 1% leaves room for straight edges standing in for arcs.
        const float expected = pi * (4.0f - 2.25f) * c.sweepDegrees / 360.0f;
        EXPECT_NEAR(coveredArea(mesh), expected, expected * 0.01f);
    }
}

TEST(Geometry, FilledShapesCoverTheirArea) {
    struct Case {
        const char* name;
        TriangleMesh mesh;
        float area;
        Vec2 halfExtent;
    };
    const float pi = std::numbers::pi_v<float>;
    // Rounding four corners of radius r removes (4 - pi) * r * r. Radius 0.25 leaves about 1.95 of
    // the 2.0, and radius 5, clamped to 0.5, about 1.79.
    const Case cases[] = {
        {"ellipse", ellipse({2.0f, 1.0f}, 96), pi * 1.0f * 0.5f, {1.0f, 0.5f}},
        {"square corners", roundedRect({2.0f, 1.0f}, 0.0f), 2.0f, {1.0f, 0.5f}},
        {"rounded corners",
         roundedRect({2.0f, 1.0f}, 0.25f, 32),
         2.0f - (4.0f - pi) * 0.0625f,
         {1.0f, 0.5f}},
        {"radius clamped to half the short side",
         roundedRect({2.0f, 1.0f}, 5.0f, 32),
         2.0f - (4.0f - pi) * 0.25f,
         {1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        expectValidIndices(c.mesh, c.name);
        EXPECT_NEAR(coveredArea(c.mesh), c.area, c.area * 0.01f) << c.name;
        for (const Vec2 p : c.mesh.points) {
            // Area alone would accept a shifted or stretched shape; the bounds on both axes hold
            // it around the origin.
            EXPECT_LE(std::abs(p.x), c.halfExtent.x + 1e-4f) << c.name;
            EXPECT_LE(std::abs(p.y), c.halfExtent.y + 1e-4f) << c.name;
        }
    }
}

TEST(Geometry, StripIsAsWideAsAskedAlongTheLine) {
    const TriangleMesh mesh = strip({{0, 0}, {1, 0}, {2, 0}}, 0.5f);
    expectValidIndices(mesh, "strip");
    ASSERT_EQ(mesh.points.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Points 2i and 2i + 1 lie on either side of line point i, hence six points for three.
        EXPECT_NEAR((mesh.points[2 * i] - mesh.points[2 * i + 1]).length(), 0.5f, 1e-5f);
        EXPECT_NEAR(mesh.points[2 * i].x, static_cast<float>(i), 1e-5f);
    }
    EXPECT_NEAR(coveredArea(mesh), 1.0f, 1e-4f);
    // A single point gives no length to cover, so no triangles.
    EXPECT_TRUE(strip({{0, 0}}, 0.5f).indices.empty());
}

TEST(Viewport, IsTheLargestCentredPortraitArea) {
    struct Case {
        int w, h;
        PixelRect expected;
    };
    // The tighter side sets the size and the spare is halved: at 1000 x 960 the width is 960 * 9 /
    // 16 = 540, leaving (1000 - 540) / 2 = 230 on the left.
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},      // the default window
        {1080, 1920, {0, 0, 1080, 1920}},  // the same window on a high-DPI screen
        {1000, 960, {230, 0, 540, 960}},   // wide: bars left and right
        {540, 1200, {0, 120, 540, 960}},   // tall: bars above and below
    };
    for (const Case& c : cases)
        EXPECT_EQ(portraitViewport(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

}  // namespace
