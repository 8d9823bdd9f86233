#include "engine/render.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/engine.h"

namespace engine {

namespace {

// Samples keys sorted by time: linear between neighbours, held beyond the ends.
template <class Key, class Value, class Get>
Value sampleKeys(const std::vector<Key>& keys, float t, Value fallback, Get value) {
    if (keys.empty())
        return fallback;
    if (t <= keys.front().time)
        return value(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& next = keys[i];
        if (t > next.time)
            continue;
        const Key& previous = keys[i - 1];
        const float span = next.time - previous.time;
        return span > 0 ? lerp(value(previous), value(next), (t - previous.time) / span)
                        : value(next);
    }
    return value(keys.back());
}

// Half extents of the box around an ellipse (half axes h) or a box (half size h) mapped by m.
Vec2 ellipseExtent(const Affine2& m, Vec2 h) {
    return {std::hypot(m.a * h.x, m.c * h.y), std::hypot(m.b * h.x, m.d * h.y)};
}
Vec2 boxExtent(const Affine2& m, Vec2 h) {
    return {std::abs(m.a) * h.x + std::abs(m.c) * h.y, std::abs(m.b) * h.x + std::abs(m.d) * h.y};
}

// A line's world x or y is linear in the radius and a cos/sin wave in the angle, so over the
// ring segment it peaks at an end of the sweep or where the wave does, at the inner or outer
// radius: the box is the box of those points. m maps the arc's centre from the origin; angles
// are counted from its +x axis.
Bounds ringSegmentBounds(const Affine2& m, float outer, float thickness, float startDegrees,
                         float sweepDegrees) {
    constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
    const float start = toRadians(startDegrees);
    const float sweep = toRadians(std::clamp(sweepDegrees, 0.0f, 360.0f));
    const float inner = outer * (1.0f - std::clamp(thickness, 0.0f, 1.0f));
    std::vector<float> angles{start, start + sweep};
    for (const float peak : {std::atan2(m.c, m.a), std::atan2(m.d, m.b)}) {
        for (const float a : {peak, peak + std::numbers::pi_v<float>}) {
            // How far past the start the peak lies, counter-clockwise, in [0, tau).
            const float past = std::fmod(std::fmod(a - start, kTau) + kTau, kTau);
            if (past <= sweep)
                angles.push_back(start + past);
        }
    }
    Bounds box = Bounds::at(m.apply(Vec2{std::cos(start), std::sin(start)} * outer));
    for (const float a : angles) {
        const Vec2 along{std::cos(a), std::sin(a)};
        box.encapsulate(m.apply(along * outer));
        box.encapsulate(m.apply(along * inner));
    }
    return box;
}

}  // namespace

Bounds SpriteRenderer::bounds() const {
    const Affine2 m = object().localToWorld();
    const Vec2 center = m.apply({0.0f, 0.0f});
    const Vec2 half = size * 0.5f;
    switch (shape) {
        case SpriteShape::Circle:
            return Bounds::around(center, ellipseExtent(m, half));
        case SpriteShape::RingSegment:
            return ringSegmentBounds(m * Affine2::trs(arcCentre, 0.0f, {1.0f, 1.0f}), half.x,
                                     thickness, startDegrees, sweepDegrees);
        case SpriteShape::RoundedRect: {
            // The inner box grown by a circle of the corner radius, each mapped on its own.
            const float r = std::clamp(cornerRadius, 0.0f, std::min(half.x, half.y));
            return Bounds::around(center,
                                  boxExtent(m, half - Vec2{r, r}) + ellipseExtent(m, {r, r}));
        }
        case SpriteShape::Image:
            break;
    }
    return Bounds::around(center, boxExtent(m, half));
}

Color Gradient::evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    const Color rgb =
        sampleKeys(colorKeys, t, Color::white(), [](const GradientColorKey& k) { return k.color; });
    const float alpha =
        sampleKeys(alphaKeys, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.r, rgb.g, rgb.b, alpha};
}

void TrailRenderer::onFrame() {
    const double now = engine().time().time;
    if (time <= 0.0f) {
        points.clear();
        return;
    }
    std::erase_if(points, [&](const Point& p) { return now - p.stamp > time; });
    // While game time stands still (a pause) the head moves instead of the tail growing.
    if (!points.empty() && points.back().stamp == now) {
        points.back().position = object().worldPosition();
        return;
    }
    points.push_back({object().worldPosition(), now});
}

Bounds TrailRenderer::bounds() const {
    if (points.empty())
        return Bounds::at(object().worldPosition());
    Bounds box = Bounds::at(points.front().position);
    for (const Point& p : points)
        box.encapsulate(p.position);
    const float half = 0.5f * std::abs(width);
    return {box.min - Vec2{half, half}, box.max + Vec2{half, half}};
}

Bounds ParticleSystem::bounds() const {
    if (particles.empty())
        return Bounds::at(object().worldPosition());
    Bounds box = Bounds::at(particles.front().position);
    for (const Particle& p : particles) {
        const float r = 0.5f * std::abs(p.size);
        box.encapsulate(Bounds::around(p.position, {r, r}));
    }
    return box;
}

void ParticleSystem::play(bool children) {
    if (children) {
        for (ParticleSystem* ps : object().getAllInChildren<ParticleSystem>(true))
            ps->emit();
    } else {
        emit();
    }
}

void ParticleSystem::stop(bool children) {
    if (children) {
        for (ParticleSystem* ps : object().getAllInChildren<ParticleSystem>(true)) {
            ps->particles.clear();
        }
    } else {
        particles.clear();
    }
}

void ParticleSystem::emit() {
    Random& random = engine().effectsRandom();
    const Vec2 origin = object().worldPosition();
    for (int i = 0; i < burstCount; ++i) {
        const float angle = toRadians(random.range(0.0f, 360.0f));
        const float speed = random.range(speedMin, speedMax);
        particles.push_back({origin,
                             {std::cos(angle) * speed, std::sin(angle) * speed},
                             random.range(sizeMin, sizeMax),
                             0.0f});
    }
}

void ParticleSystem::onStart() {
    if (playOnStart)
        emit();
}

void ParticleSystem::onFrame() {
    const float dt = engine().time().deltaTime;
    for (auto& p : particles) {
        p.velocity.y += gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    std::erase_if(particles, [&](const Particle& p) { return p.age >= lifetime; });
}

}  // namespace engine
