/*
 * Builds shapes as distance functions paired with bounds, and fill turns them into pixels. The
 * combining functions wrap copies of the distances they are given, so results outlive their
 * inputs. fill samples only the bounds plus a soft margin, so bounds too small cut a shape off.
 * Shades are evaluated in canvas coordinates, not relative to the shape.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace assetgen {

namespace {

float length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

Rect around(float cx, float cy, float rx, float ry) {
    return {cx - rx, cy - ry, 2 * rx, 2 * ry};
}

Rect expanded(Rect r, float m) {
    return {r.x - m, r.y - m, r.w + 2 * m, r.h + 2 * m};
}

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

}  // namespace

Shape circle(float cx, float cy, float r) {
    return {[=](float x, float y) { return length(x - cx, y - cy) - r; }, around(cx, cy, r, r)};
}

// The distance is approximate: zero on the edge, but too small along the long axis. With radii 20
// and 10, a point 10 pixels beyond the long tip gives 5, so soft edges spread wider there. Both
// radii must be above zero.
Shape ellipse(float cx, float cy, float rx, float ry, float degrees) {
    const float cs = std::cos(radians(degrees)), sn = std::sin(radians(degrees));
    // The larger radius on both axes holds the ellipse at any rotation.
    const float m = std::max(rx, ry);
    return {[=](float x, float y) {
                const float dx = x - cx, dy = y - cy;
                const float u = (dx * cs + dy * sn) / rx, v = (-dx * sn + dy * cs) / ry;
                return (length(u, v) - 1.0f) * std::min(rx, ry);
            },
            around(cx, cy, m, m)};
}

Shape roundRect(Rect r, float radius) {
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    // hx and hy are the half sizes of the core left after taking radius off each side. For a 100
    // by 40 rectangle with radius 10 they are 40 and 10, and the centre gives -10 - 10 = -20, its
    // distance to the nearest edge.
    const float hx = r.w / 2 - radius, hy = r.h / 2 - radius;
    return {[=](float x, float y) {
                const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
                return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                       std::min(std::max(qx, qy), 0.0f) - radius;
            },
            r};
}

Shape capsule(Point a, Point b, float halfWidth) {
    const float ex = b.x - a.x, ey = b.y - a.y;
    // The floor avoids dividing by zero when a equals b; t is then 0 and the capsule becomes a
    // circle.
    const float ee = std::max(ex * ex + ey * ey, 1e-6f);
    const Rect box{std::min(a.x, b.x) - halfWidth, std::min(a.y, b.y) - halfWidth,
                   std::abs(ex) + 2 * halfWidth, std::abs(ey) + 2 * halfWidth};
    return {[=](float x, float y) {
                const float t = std::clamp(((x - a.x) * ex + (y - a.y) * ey) / ee, 0.0f, 1.0f);
                return length(x - a.x - ex * t, y - a.y - ey * t) - halfWidth;
            },
            box};
}

// Needs at least one point, as the bounds start from the first. The outline closes itself, and
// either winding works.
Shape polygon(std::vector<Point> points) {
    float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {[pts = std::move(points)](float x, float y) {
                const std::size_t n = pts.size();
                // d holds squared distances until the end, so one square root serves all edges.
                float d = (x - pts[0].x) * (x - pts[0].x) + (y - pts[0].y) * (y - pts[0].y);
                float sign = 1.0f;
                for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                    const float ex = pts[j].x - pts[i].x, ey = pts[j].y - pts[i].y;
                    const float wx = x - pts[i].x, wy = y - pts[i].y;
                    const float ee = std::max(ex * ex + ey * ey, 1e-6f);
                    const float t = std::clamp((wx * ex + wy * ey) / ee, 0.0f, 1.0f);
                    const float bx = wx - ex * t, by = wy - ey * t;
                    d = std::min(d, bx * bx + by * by);
                    // Tests whether the edge crosses the sample's row on one side of it. Each
                    // crossing flips the sign, so an odd count means inside. The half-open
                    // comparison of y counts a corner shared by two edges consistently.
                    const bool c1 = y >= pts[i].y, c2 = y<pts[j].y, c3 = ex * wy> ey * wx;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
                        sign = -sign;
                    }
                }
                return sign * std::sqrt(d);
            },
            Rect{x0, y0, x1 - x0, y1 - y0}};
}

Shape star(float cx, float cy, float outer, float inner, int points, float degrees) {
    std::vector<Point> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        // y grows downward, so -90 degrees points up. Steps are half a tip apart: five points give
        // ten corners 36 degrees apart, outer and inner in turn.
        const float a = radians(degrees - 90.0f) + std::numbers::pi_v<float> * i / points;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return polygon(std::move(pts));
}

Shape rays(Point centre, int count, float share, float degrees, Rect area) {
    const float slice = 2 * std::numbers::pi_v<float> / count, start = radians(degrees);
    return {[=](float x, float y) {
                const float dx = x - centre.x, dy = y - centre.y, r = length(dx, dy);
                float u = std::fmod(std::atan2(dy, dx) - start, slice);
                // fmod keeps the sign of its input, so negative angles move up one slice before u
                // becomes a fraction from 0 to 1.
                u = (u < 0 ? u + slice : u) / slice;
                // The angular gap to the nearest beam edge, negative inside, is scaled to arc
                // length below. With 12 beams, share 0.5 and r 100, a beam's middle gives -0.25 *
                // 0.524 * 100, about -13 pixels.
                const float in = u < share ? -std::min(u, share - u) : std::min(u - share, 1 - u);
                return in * slice * r;
            },
            area};
}

// The band reaches halfWidth to both sides of the edge, so its full width is twice that.
Shape outline(const Shape& s, float halfWidth) {
    return {[d = s.distance, halfWidth](float x, float y) { return std::abs(d(x, y)) - halfWidth; },
            expanded(s.bounds, halfWidth)};
}

// Shrinking keeps the old bounds, which still hold the smaller shape.
Shape grown(const Shape& s, float amount) {
    return {[d = s.distance, amount](float x, float y) { return d(x, y) - amount; },
            expanded(s.bounds, std::max(amount, 0.0f))};
}

Shape moved(const Shape& s, float dx, float dy) {
    return {[d = s.distance, dx, dy](float x, float y) { return d(x - dx, y - dy); },
            {s.bounds.x + dx, s.bounds.y + dy, s.bounds.w, s.bounds.h}};
}

// Needs at least one shape.
Shape united(std::vector<Shape> shapes) {
    Rect b = shapes.front().bounds;
    for (const Shape& s : shapes) {
        // The far edges are taken before b.x and b.y move, since b.w and b.h are measured from the
        // old corner.
        const float x1 = std::max(b.x + b.w, s.bounds.x + s.bounds.w);
        const float y1 = std::max(b.y + b.h, s.bounds.y + s.bounds.h);
        b.x = std::min(b.x, s.bounds.x), b.y = std::min(b.y, s.bounds.y);
        b.w = x1 - b.x, b.h = y1 - b.y;
    }
    return {[all = std::move(shapes)](float x, float y) {
                float d = all.front().distance(x, y);
                for (const Shape& s : all) {
                    d = std::min(d, s.distance(x, y));
                }
                return d;
            },
            b};
}

// The larger distance is negative only where both are. The result lies within s, so its bounds
// suffice.
Shape clipped(const Shape& s, const Shape& clip) {
    return {[d = s.distance, k = clip.distance](float x, float y) {
                return std::max(d(x, y), k(x, y));
            },
            s.bounds};
}

Shade solid(Color c) {
    return [c](float, float) { return c; };
}

// Projects the point onto the line between from and to. The parameter passes 0 or 1 beyond the
// ends and goes to mix as it is.
Shade linear(Point from, Color a, Point to, Color b) {
    const float ex = to.x - from.x, ey = to.y - from.y;
    const float ee = std::max(ex * ex + ey * ey, 1e-6f);
    return
        [=](float x, float y) { return mix(a, b, ((x - from.x) * ex + (y - from.y) * ey) / ee); };
}

Shade radial(Point centre, float radius, Color inner, Color outer) {
    return [=](float x, float y) {
        return mix(inner, outer, length(x - centre.x, y - centre.y) / radius);
    };
}

// softness must be above zero, since the distance is divided by it.
void fill(Canvas& c, const Shape& s, const Shade& shade, float softness) {
    const float margin = softness + 1.0f;
    const int x0 = std::max(0, static_cast<int>(std::floor(s.bounds.x - margin)));
    const int y0 = std::max(0, static_cast<int>(std::floor(s.bounds.y - margin)));
    const int x1 =
        std::min(c.width(), static_cast<int>(std::ceil(s.bounds.x + s.bounds.w + margin)));
    const int y1 =
        std::min(c.height(), static_cast<int>(std::ceil(s.bounds.y + s.bounds.h + margin)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // The edge is half covered and the fade is centred on it: softness 6 runs from full at
            // 3 pixels inside to nothing at 3 outside.
            const float t = std::clamp(0.5f - s.distance(px, py) / softness, 0.0f, 1.0f);
            if (t > 0.0f) {
                // Wide edges are eased at both ends to hide where the fade starts and stops; 0.25
                // becomes about 0.16.
                const float coverage = softness > 1.0f ? t * t * (3.0f - 2.0f * t) : t;
                c.blend(x, y, shade(px, py), coverage);
            }
        }
    }
}

void fill(Canvas& c, const Shape& s, Color colour, float softness) {
    fill(c, s, solid(colour), softness);
}

void shadow(Canvas& c, const Shape& s, float dy, float blur, float alpha) {
    fill(c, moved(s, 0.0f, dy), Color{0, 0, 0, alpha}, blur);
}

void glow(Canvas& c, const Shape& s, Color colour, float radius) {
    // Growing first pushes most of the fade outside s. A radius of 18 is full 2.7 pixels inside
    // the edge and gone 15.3 outside.
    fill(c, grown(s, radius * 0.35f), colour, radius);
}

}  // namespace assetgen
