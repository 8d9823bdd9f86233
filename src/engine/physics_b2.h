#pragma once
// Where the engine's physics meets Box2D: the step and size constants, the conversions of
// vectors, body types and poses between the two sides, and the checks of physics settings.
// Private to the physics (physics.cpp, physics_scene.h and physics_scene.cpp).

#include <box2d/box2d.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/physics.h"

namespace engine {
namespace detail {

constexpr double kStepSeconds = Time::kFixedStepSeconds;
// Frame times summed in floats land a hair under a whole step; this slack counts them as whole.
constexpr double kStepSlack = 1e-6;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kMinExtent = 0.001f;
// The shortest edge an arc's piece keeps, in Box2D units: Box2D welds polygon corners closer
// than half a linear slop and refuses slivers.
constexpr float kMinArcEdge = 4.0f * b2_linearSlop;
constexpr std::uint16_t kAllLayers = 0xFFFF;
static_assert(PhysicsWorld::kLayerCount == 16, "layers are Box2D's 16 category bits");

inline bool validLayer(int layer) {
    return layer >= 0 && layer < PhysicsWorld::kLayerCount;
}

inline b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 fromB2(b2Vec2 v) {
    return {v.x, v.y};
}

inline b2BodyType toB2(BodyType type) {
    switch (type) {
        case BodyType::Dynamic:
            return b2_dynamicBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            break;
    }
    return b2_staticBody;
}

inline void remember(BodyLink& link, const Object& object) {
    link.objectPosition = object.worldPosition();
    link.objectRotation = object.worldRotation();
    link.bodyPosition = fromB2(link.body->GetPosition());
    link.bodyAngle = link.body->GetAngle();
}

// Places the body at its object's pose; unitsPerMetre converts game units to Box2D's.
inline void place(BodyLink& link, const Object& object, float unitsPerMetre) {
    link.body->SetTransform(toB2(object.worldPosition() / unitsPerMetre),
                            toRadians(object.worldRotation()));
    remember(link, object);
}

// Moves the body to its object when game code moved the object since the last look.
inline void followObject(BodyLink& link, const Object& object, float unitsPerMetre) {
    if (object.worldPosition() == link.objectPosition &&
        object.worldRotation() == link.objectRotation) {
        return;
    }
    place(link, object, unitsPerMetre);
}

// Moves the object to its body when the step moved the body.
inline void followBody(BodyLink& link, Object& object, float unitsPerMetre) {
    const b2Vec2 position = link.body->GetPosition();
    const float angle = link.body->GetAngle();
    if (position != toB2(link.bodyPosition))
        object.worldPosition(fromB2(position) * unitsPerMetre);
    if (angle != link.bodyAngle)
        object.worldRotation(toDegrees(angle));
    remember(link, object);
}

inline float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// The two colliders of a contact between triggers, lower address first; none for a collision
// or a fixture of no collider.
inline std::optional<std::pair<Collider2D*, Collider2D*>> triggerPair(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor())
        return std::nullopt;
    auto* a = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
    auto* b = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
    if (a == nullptr || b == nullptr)
        return std::nullopt;
    if (std::less<>{}(b, a))
        std::swap(a, b);
    return std::pair{a, b};
}

// PhysicsWorldRoot components alive in any engine: while there are none, a body joins the
// default world without looking up its parent chain.
inline std::atomic<int> liveWorldRoots{0};

// A friction or bounciness: zero or more, and finite.
inline bool validMaterial(float value, const char* what) {
    if (value >= 0.0f && std::isfinite(value))
        return true;
    console::error(std::string("physics: ") + what + " must be a finite number of zero or more");
    return false;
}

// The impact speed below which Box2D leaves out restitution, in Box2D's metres a second: none for
// a bouncy collider, so that a slow body bounces as a fast one does; Box2D's own (1 m/s) for the
// rest, whose contacts then stay exactly as Box2D makes them by default. A pair takes the lower
// of its two sides. The cost of none: a bouncy body resting under gravity keeps hopping by a
// hair instead of settling.
inline float restitutionThresholdOf(float bounciness) {
    return bounciness > 0.0f ? 0.0f : b2FixtureDef{}.restitutionThreshold;
}

inline bool validUnitsPerMetre(float value) {
    if (value > 0.0f && std::isfinite(value))
        return true;
    console::error("physics: units per metre must be a positive number");
    return false;
}

}  // namespace detail
}  // namespace engine
