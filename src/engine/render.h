#pragma once
// World renderables drawn under the orthographic camera: sprites, trails and particle bursts.
// They are plain data components; the engine's render backend draws them and the headless
// engine simply keeps them. Each tells its world bounds: the tightest axis-aligned box, in world
// units, around what it draws now.

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

enum class SpriteShape { Circle, RingSegment, RoundedRect, Image };

// A sprite at its object's transform. Size is in world units before the object's scale.
struct SpriteRenderer : Component {
    SpriteShape shape = SpriteShape::Circle;
    std::string image;  // resource path, for SpriteShape::Image
    Color color = Color::white();
    Vec2 size{1.0f, 1.0f};
    // Ring segments: the arc's thickness (fraction of the radius) and its angular sweep.
    float thickness = 0.3f;
    float sweepDegrees = 60.0f;
    // Ring segments: where the arc's circle is centred, in the object's local coordinates
    // (before its scale), and the angle the arc starts at, in degrees counter-clockwise from the
    // object's +x axis. The defaults centre the arc on the object and start it on its +x axis,
    // so a segment can be turned into place; a segment moved to its point on a ring instead
    // points its arc back at the ring's centre with these.
    Vec2 arcCentre{};
    float startDegrees = 0.0f;
    float cornerRadius = 0.1f;  // rounded rectangles, world units
    int sortingOrder = 0;

    // The drawn shape through the object's world transform: circles are ellipses of `size`,
    // images and rounded rectangles boxes of it, ring segments the arc about arcCentre from
    // startDegrees (outer radius half of size.x).
    Bounds bounds() const;
};

struct GradientColorKey {
    Color color;
    float time = 0.0f;  // 0 to 1
};
struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

// Colour and alpha keys evaluated separately, linear between keys and held beyond the ends.
struct Gradient {
    std::vector<GradientColorKey> colorKeys{{Color::white(), 0.0f}};
    std::vector<GradientAlphaKey> alphaKeys{{1.0f, 0.0f}};

    Color evaluate(float t) const;
};

// A fading tail behind a moving object: it remembers the object's world positions for
// `time` seconds of game time. Setting time to 0 clears the tail at once.
struct TrailRenderer : Component {
    float time = 0.3f;
    float width = 0.2f;
    Gradient colorGradient;
    int sortingOrder = 0;

    struct Point {
        Vec2 position;
        double stamp;  // game time when recorded
    };
    std::vector<Point> points;

    // The remembered line widened by half the width on every side; with no points, the empty
    // box at the object's world position.
    Bounds bounds() const;

  protected:
    void onFrame() override;
};

// A burst of particles from the object's position; playing emits `burstCount` particles that
// fly outwards and fade over `lifetime` seconds.
struct ParticleSystem : Component {
    int burstCount = 30;
    float lifetime = 1.0f;
    float speedMin = 1.0f;
    float speedMax = 3.0f;
    float sizeMin = 0.05f;
    float sizeMax = 0.15f;
    float gravity = -2.0f;
    Color startColor = Color::white();
    Color endColor = Color::clear();
    bool playOnStart = false;
    int sortingOrder = 10;

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float size;
        float age;
    };
    std::vector<Particle> particles;

    // Emits a burst; with children true the particle systems below this object play too.
    void play(bool children = true);
    // Stops emitting and clears live particles; with children true, below this object too.
    void stop(bool children = true);
    bool isPlaying() const { return !particles.empty(); }
    // Every live particle (positions are in world units); with none, the empty box at the
    // object's world position.
    Bounds bounds() const;

  protected:
    void onStart() override;
    void onFrame() override;

  private:
    void emit();
};

}  // namespace engine
