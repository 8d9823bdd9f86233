#include "game/gameplay/ball.h"
// Placeholder bodies: each is replaced by the real behaviour.
namespace melorix {
engine::Gradient Ball::createGradiantColorforTrail(const engine::Color&) {
    return {};
}
void Ball::onFrame() {}
void Ball::onCreate() {}
void Ball::onStart() {}
void Ball::onTriggerEnter(engine::Collider2D&) {}
}  // namespace melorix
