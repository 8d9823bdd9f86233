#include "engine/render.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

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
