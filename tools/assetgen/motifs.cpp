/*
 * Maps a level to the function that draws its motif, and turns lists of points into thick lines.
 */
#include "motifs.h"

namespace assetgen {

// The switch has no default, so a level added to the enumeration draws nothing until it gets a
// case here.
void drawMotif(Canvas& c, Level level, Rect area, float scale, Rng& rng) {
    switch (level) {
        case Level::Rock:
            return rockMotif(c, area, scale, rng);
        case Level::Pop:
            return popMotif(c, area, scale, rng);
        case Level::Reggae:
            return reggaeMotif(c, area, scale, rng);
        case Level::Classica:
            return classicaMotif(c, area, scale, rng);
        case Level::Disco80:
            return discoMotif(c, area, scale, rng);
        case Level::Trap:
            return trapMotif(c, area, scale, rng);
        case Level::Electro:
            return electroMotif(c, area, scale, rng);
        case Level::Metal:
            return metalMotif(c, area, scale, rng);
        case Level::None:
            return bokehMotif(c, area, scale, rng);
    }
}

// Each neighbouring pair of points becomes one round-ended capsule, so three points give two
// capsules whose ends fill the corner. Uniting them lets the whole line be filled or made to glow
// as one shape.
Shape stroke(const std::vector<Point>& points, float halfWidth) {
    std::vector<Shape> parts;
    for (std::size_t i = 1; i < points.size(); ++i) {
        parts.push_back(capsule(points[i - 1], points[i], halfWidth));
    }
    return united(std::move(parts));
}

void polyline(Canvas& c, const std::vector<Point>& points, float halfWidth, Color colour) {
    fill(c, stroke(points, halfWidth), colour);
}

}  // namespace assetgen
