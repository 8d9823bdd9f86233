#pragma once
// Shapes as signed distance fields (negative inside) and the shadings that fill them.

#include <functional>
#include <vector>

#include "canvas.h"

namespace assetgen {

// A point or a vector in pixels.
struct Point {
    float x = 0, y = 0;
};

// An axis-aligned rectangle in pixels.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

using Distance = std::function<float(float x, float y)>;
using Shade = std::function<Color(float x, float y)>;

// A filled region: its signed distance and the rectangle that holds it.
struct Shape {
    Distance distance;
    Rect bounds;
};

Shape circle(float cx, float cy, float r);
Shape ellipse(float cx, float cy, float rx, float ry, float degrees = 0.0f);
Shape roundRect(Rect r, float radius);
Shape capsule(Point a, Point b, float halfWidth);
Shape polygon(std::vector<Point> points);
// A regular star with `points` tips between radii inner and outer, first tip pointing up.
Shape star(float cx, float cy, float outer, float inner, int points, float degrees = 0.0f);
// Beams of light from centre over area: count beams spread evenly around the full turn, each
// covering share (0 to 1) of its slice, the first starting at angle degrees.
Shape rays(Point centre, int count, float share, float degrees, Rect area);
// The band of halfWidth around the edge of s.
Shape outline(const Shape& s, float halfWidth);
// s grown by amount (shrunk when negative).
Shape grown(const Shape& s, float amount);
Shape moved(const Shape& s, float dx, float dy);
// Everything inside any of shapes.
Shape united(std::vector<Shape> shapes);
// The part of s that lies inside clip.
Shape clipped(const Shape& s, const Shape& clip);

Shade solid(Color c);
Shade linear(Point from, Color a, Point to, Color b);
Shade radial(Point centre, float radius, Color inner, Color outer);

// Fills s with shade; softness in pixels widens the edge (1 is a crisp anti-aliased edge).
void fill(Canvas& c, const Shape& s, const Shade& shade, float softness = 1.0f);
void fill(Canvas& c, const Shape& s, Color colour, float softness = 1.0f);
// A soft dark copy of s below and to the side, for depth.
void shadow(Canvas& c, const Shape& s, float dy, float blur, float alpha);
// A soft glow of colour around s.
void glow(Canvas& c, const Shape& s, Color colour, float radius);

}  // namespace assetgen
