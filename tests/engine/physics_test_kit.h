#pragma once
// What the physics tests share: a fixture that spawns objects with trigger logs, bodies and
// unit colliders, and steps the world.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"

namespace physics_test {

using engine::BodyType;
using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::Engine;
using engine::Object;
using engine::Rigidbody2D;
using engine::Vec2;
using Names = std::vector<std::string>;

// Records the names of the objects whose colliders entered its object's, and may react.
struct TriggerLog : engine::Component {
    Names entered;
    Names* journal = nullptr;  // "self<-other" for every object, kept when objects are gone
    std::function<void(Collider2D&)> reaction;
    void onTriggerEnter(Collider2D& other) override {
        entered.push_back(other.object().name());
        if (journal != nullptr)
            journal->push_back(object().name() + "<-" + other.object().name());
        if (reaction)
            reaction(other);
    }
};

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

enum class Shape { Circle, Box };

struct Thing {
    Object& object;
    TriggerLog& log;
    Rigidbody2D* body;
    Collider2D& collider;
};

class Physics : public ::testing::Test {
  protected:
    // An object with a trigger log, an optional Rigidbody2D (gravity off) and a unit collider.
    Thing spawn(const std::string& name, Vec2 at, std::optional<BodyType> type, bool trigger,
                Object* parent = nullptr, Shape shape = Shape::Circle) {
        Object& o = e.create(name, parent);
        o.worldPosition(at);
        auto& log = o.add<TriggerLog>();
        log.journal = &journal;
        Rigidbody2D* rb = type ? &addBody(o, *type) : nullptr;
        Collider2D& c = shape == Shape::Circle
                            ? static_cast<Collider2D&>(o.add<CircleCollider2D>(0.5f))
                            : o.add<BoxCollider2D>(Vec2{1.0f, 1.0f});
        c.isTrigger(trigger);
        return {o, log, rb, c};
    }

    static Rigidbody2D& addBody(Object& o, BodyType type) {
        auto& rb = o.add<Rigidbody2D>(type);
        rb.gravityScale(0.0f);
        return rb;
    }

    // Frames until the next fixed step has run: a frame (1/60 s) may hold no step of 0.02 s.
    void nextStep() {
        const auto before = e.physics().stepCount();
        while (e.physics().stepCount() == before)
            e.step();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.step();
    }

    Names journal;
    Engine e;
};

}  // namespace physics_test
