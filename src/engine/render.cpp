#include "engine/render.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace engine {

Color Gradient::evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    Color rgb = colorKeys.empty() ? Color::white() : colorKeys.front().color;
    for (std::size_t i = 0; i < colorKeys.size(); ++i) {
        const auto& k = colorKeys[i];
        if (t <= k.time) {
            if (i == 0) {
                rgb = k.color;
            } else {
                const auto& p = colorKeys[i - 1];
                const float span = k.time - p.time;
                rgb = span > 0 ? lerp(p.color, k.color, (t - p.time) / span) : k.color;
            }
            break;
        }
        rgb = k.color;
    }
    float alpha = alphaKeys.empty() ? 1.0f : alphaKeys.front().alpha;
    for (std::size_t i = 0; i < alphaKeys.size(); ++i) {
        const auto& k = alphaKeys[i];
        if (t <= k.time) {
            if (i == 0) {
                alpha = k.alpha;
            } else {
                const auto& p = alphaKeys[i - 1];
                const float span = k.time - p.time;
                alpha = span > 0 ? lerp(p.alpha, k.alpha, (t - p.time) / span) : k.alpha;
            }
            break;
        }
        alpha = k.alpha;
    }
    return {rgb.r, rgb.g, rgb.b, alpha};
}

void TrailRenderer::onFrame() {
    const double now = engine().time().time;
    if (time <= 0.0f) {
        points.clear();
        return;
    }
    std::erase_if(points, [&](const Point& p) { return now - p.stamp > time; });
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
    Random& random = engine().random();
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
