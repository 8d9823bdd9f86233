#pragma once
// 2D physics on Box2D: trigger colliders and bodies. (Being written.)

#include "engine/object.h"

namespace engine {

class Collider : public Component {};

class PhysicsWorld {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    // Advances by scaled frame time in fixed steps, delivering trigger-enter after each step.
    void simulate(float scaledDeltaTime);

  private:
    Engine& engine_;
};

}  // namespace engine
