// The cost of one fixed physics step with 50 dynamic sensors moved by their transforms, beside
// the same step with the sensors at rest (its peer: the difference is the cost of carrying
// bodies to moved objects and of the contacts that follows), and beside the same 50 sensors in a
// bare Box2D world moved the same way (its peer: the difference is the engine's own share).
//
// And a whole headless frame of an empty scene, beside the same frame with one resting body (its
// peer: the difference is what running Box2D's step costs a scene that has nothing for it).

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"

namespace {

constexpr int kSensors = 50;

// 50 small dynamic sensors in a ring of width 10, half of them overlapping a neighbour.
std::vector<engine::Object*> makeSensors(engine::Engine& e) {
    std::vector<engine::Object*> sensors;
    for (int i = 0; i < kSensors; ++i) {
        engine::Object& o = e.create("sensor");
        o.worldPosition({static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) * 0.8f});
        auto& rb = o.add<engine::Rigidbody2D>(engine::BodyType::Dynamic);
        rb.gravityScale(0.0f);
        o.add<engine::CircleCollider2D>(0.5f).isTrigger(true);
        sensors.push_back(&o);
    }
    e.physics().simulate(engine::Time::kFixedStepSeconds);  // makes the bodies
    return sensors;
}

void BM_PhysicsStep50Sensors(benchmark::State& state) {
    engine::Engine e;
    const auto sensors = makeSensors(e);
    for (auto _ : state) {
        for (engine::Object* o : sensors) {
            engine::Vec2 p = o->worldPosition();
            p.x += 0.3f;
            if (p.x > 5.0f)
                p.x -= 10.0f;
            o->worldPosition(p);
        }
        e.physics().simulate(engine::Time::kFixedStepSeconds);
    }
    state.SetItemsProcessed(state.iterations() * kSensors);
}

// The sensors of makeSensors as bare Box2D bodies, moved and stepped as the engine does.
void BM_BareBox2DStep50(benchmark::State& state) {
    b2World world({0.0f, -9.81f});
    std::vector<b2Body*> bodies;
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.isSensor = true;
    fixture.density = 1.0f;
    for (int i = 0; i < kSensors; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = {static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) * 0.8f};
        def.allowSleep = false;
        def.gravityScale = 0.0f;
        b2Body* body = world.CreateBody(&def);
        body->CreateFixture(&fixture);
        bodies.push_back(body);
    }
    const auto step = [&] {
        world.Step(static_cast<float>(engine::Time::kFixedStepSeconds), 8, 3);
    };
    step();
    for (auto _ : state) {
        for (b2Body* body : bodies) {
            b2Vec2 p = body->GetPosition();
            p.x += 0.3f;
            if (p.x > 5.0f)
                p.x -= 10.0f;
            body->SetTransform(p, body->GetAngle());
        }
        step();
    }
    state.SetItemsProcessed(state.iterations() * kSensors);
}

void BM_PhysicsStep50RestingSensors(benchmark::State& state) {
    engine::Engine e;
    makeSensors(e);
    for (auto _ : state)
        e.physics().simulate(engine::Time::kFixedStepSeconds);
    state.SetItemsProcessed(state.iterations() * kSensors);
}

// 60 frames hold 50 fixed steps, so a batch of 60 is one second of game time.
constexpr int kFramesPerSecond = 60;

void BM_EmptySceneFrame(benchmark::State& state) {
    engine::Engine e;
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerSecond; ++i)
            e.step();
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerSecond);
}

void BM_OneBodySceneFrame(benchmark::State& state) {
    engine::Engine e;
    e.create("body").add<engine::Rigidbody2D>(engine::BodyType::Kinematic);
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerSecond; ++i)
            e.step();
    }
    state.SetItemsProcessed(state.iterations() * kFramesPerSecond);
}

}  // namespace

BENCHMARK(BM_EmptySceneFrame);
BENCHMARK(BM_OneBodySceneFrame);
BENCHMARK(BM_PhysicsStep50Sensors);
BENCHMARK(BM_BareBox2DStep50);
BENCHMARK(BM_PhysicsStep50RestingSensors);
