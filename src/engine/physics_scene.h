#pragma once
// The engine's side of Box2D: one world with the bodies and colliders in it (PhysicsScene), and
// what the worlds of one engine share. Private to the physics: physics.cpp uses it, the longer
// member functions are in physics_scene.cpp, and the conversions and checks it uses are in
// physics_b2.h.

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/physics_b2.h"

namespace engine {
namespace detail {

// Two colliders that began touching in a step; the pointers are only the key for de-duplication.
struct Touch {
    const Collider2D* keyA;
    const Collider2D* keyB;
    Ref<Collider2D> a;
    Ref<Collider2D> b;
};

// What the worlds of one engine share: the layers, the solve probe, the fixed-step clock and the
// subtree worlds' roots in the order they were made (a slot emptied while the worlds step is
// swept after).
struct PhysicsShared {
    PhysicsShared() {
        masks.fill(kAllLayers);
        layerNames[PhysicsWorld::kDefaultLayer] = "Default";
    }
    std::array<std::uint16_t, PhysicsWorld::kLayerCount> masks{};  // row a: layers a touches
    std::array<std::string, PhysicsWorld::kLayerCount> layerNames;
    std::function<void(bool)> probe;
    double accumulator = 0.0;
    std::vector<PhysicsWorldRoot*> roots;
    bool stepping = false;
};

// The Box2D world and the components in it. Bodies and fixtures are made lazily before a step
// and released when their component leaves; Box2D's callbacks only queue.
class PhysicsScene : public b2ContactListener {
  public:
    PhysicsScene(Engine& engine, PhysicsShared& shared, float unitsPerMetre, Vec2 gravity)
        : engine_(engine),
          shared_(shared),
          unitsPerMetre_(unitsPerMetre),
          gravity_(gravity),
          world_(toB2(gravity / unitsPerMetre)) {
        world_.SetContactListener(this);
    }

    ~PhysicsScene() override;

    std::int64_t stepCount() const { return steps_; }
    std::int64_t solvedStepCount() const { return solvedSteps_; }

    // --- units ---------------------------------------------------------------------------------

    float unitsPerMetre() const { return unitsPerMetre_; }

    // Re-places every body, velocity and shape in the new Box2D units; the game sees no change.
    void unitsPerMetre(float value);

    Vec2 gravity() const { return gravity_; }
    void gravity(Vec2 value) {
        gravity_ = value;
        world_.SetGravity(toB2(value / unitsPerMetre_));
    }

    Vec2 velocityOf(const Rigidbody2D& rb) const {
        return fromB2(rb.link_.body->GetLinearVelocity()) * unitsPerMetre_;
    }
    void velocityOf(Rigidbody2D& rb, Vec2 value) {
        rb.link_.body->SetLinearVelocity(toB2(value / unitsPerMetre_));
    }

    // The layer matrix changed: every fixture takes its filter anew before the next step.
    void filtersChanged() {
        for (Collider2D* c : colliders_)
            c->filterDirty_ = true;
    }

    // The collider's friction or bounciness changed: its fixtures take the new material, and so
    // do the contacts they have, which Box2D mixed from both sides when they began.
    static void materialChanged(Collider2D& c);

    // A body began or stopped carrying its descendants' colliders: every collider looks up its
    // carrier again before the next step.
    void carriersChanged() { ++bodyGeneration_; }

    // One fixed step: Box2D's step, then the delivery of its trigger-enter contacts.
    void step() { stepOnce(); }

    void add(Rigidbody2D& rb) {
        if (std::find(bodies_.begin(), bodies_.end(), &rb) == bodies_.end())
            bodies_.push_back(&rb);
    }

    void remove(Rigidbody2D& rb);

    void add(Collider2D& c) {
        if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end())
            colliders_.push_back(&c);
    }

    void remove(Collider2D& c) {
        std::erase(colliders_, &c);
        detachFixture(c);
    }

    // --- Box2D's callback --------------------------------------------------------------------

    // Box2D calls these per pair of fixtures; a collider of several fixtures (an arc) counts
    // its touching pieces, so a ball crossing from piece to piece enters it once.
    void BeginContact(b2Contact* contact) override;

    // Called too when a fixture or body is destroyed while touching, so no count outlives its
    // colliders' fixtures.
    void EndContact(b2Contact* contact) override;

  private:
    void stepOnce();

    // Makes missing bodies and fixtures and carries bodies to objects moved by game code.
    void prepare();

    // The body's fixtures changed: its mass and broad-phase boxes are made anew at the end of
    // prepare().
    void refit(b2Body* body) {
        if (std::find(refits_.begin(), refits_.end(), body) == refits_.end())
            refits_.push_back(body);
    }

    b2Filter filterOf(const Collider2D& c) const {
        b2Filter filter;
        filter.categoryBits = static_cast<std::uint16_t>(1u << c.layer_);
        filter.maskBits = shared_.masks[c.layer_];
        return filter;
    }

    // The body that carries a collider on the object: the first Rigidbody2D on the object with a
    // body in this world, else that of the nearest object above with a Rigidbody2D, if it has a
    // body in this world and carries its descendants' colliders. A body that joined another
    // world (its object reparented between the two enables) carries nothing here.
    static Rigidbody2D* carrierOf(const Object& object, const PhysicsScene* world);

    // How the collider's local units map into its body's frame, before the conversion to
    // Box2D's units: its world scale on a body of its own object, and for a collider carried
    // from below, its object's place in the body object's frame, through the body object's
    // world scale. Built from local transforms only, so a turn of the body changes nothing.
    static Affine2 frameOf(const Collider2D& c, const Rigidbody2D* carrier, Vec2 scale);

    // A kinematic body with neither velocity nor spin sleeps: Box2D's step would only re-lay
    // its fixtures' boxes where they are, which for a body carrying a ring's segments is most
    // of the step. Asleep it still meets every awake dynamic body (those touching it wake it),
    // and a velocity, a spin or its object's move carries it as before.
    static void sleepAtRest(b2Body& body) {
        if (body.IsAwake() && body.GetAngularVelocity() == 0.0f &&
            body.GetLinearVelocity() == b2Vec2{0.0f, 0.0f}) {
            body.SetAwake(false);
        }
    }

    // Gives a body that follows its object by velocity the velocity and spin that reach the
    // object's pose over the coming step, or none while the object keeps still.
    void driveToObject(Rigidbody2D& rb);

    b2Body* makeBody(const Object& object, b2BodyType type);

    void createBody(Rigidbody2D& rb);

    void attachFixture(Collider2D& c, Rigidbody2D* rb, Vec2 scale, const Affine2& frame);

    b2FixtureDef fixtureDefOf(const Collider2D& c) const;

    // The convex pieces of an arc in Box2D units, through the collider's frame in its body; at
    // least one, so the collider always has a fixture.
    // `exact` tells whether every piece is a piece of the band (none a speck).
    std::vector<b2PolygonShape> arcPieces(const ArcCollider2D& arc, const Affine2& frame,
                                          bool* exact = nullptr) const;

    // Twice the signed area of a polygon: Box2D refuses pieces with next to none (corners in a
    // line, a band squeezed flat by its object's scale).
    static float doubleArea(const b2Vec2* corners, int count);

    // Keeps an arc's pieces, just laid out from its angles, for re-placing (see Collider2D).
    static void keepLayout(Collider2D& c, const std::vector<b2PolygonShape>& pieces,
                           const Affine2& frame, bool exact);

    // The kept pieces carried from their frame to `frame` (an affine map keeps a convex piece
    // convex, its corners in order while it does not mirror, and its centroid the centroid); none
    // when nothing is kept, or the map mirrors or squeezes an edge below Box2D's shortest.
    std::optional<std::vector<b2PolygonShape>> relaid(const Collider2D& c,
                                                      const Affine2& frame) const;

    // Writes the collider's shape in Box2D units: its size scaled by its object's world scale,
    // placed through its frame in its body (a box carried from below turns with its object).
    void shapeInto(b2Shape& shape, const Collider2D& c, Vec2 scale, const Affine2& frame) const;

    // Resizes the fixture's shape where it is. A new fixture would make new contacts, and every
    // pair still overlapping it would report a fresh enter; the old contacts simply carry on.
    // An arc keeps the fixtures of the pieces it still has, and adds or drops the rest.
    void reshape(Collider2D& c, Vec2 scale, const Affine2& frame);

    void detachFixture(Collider2D& c);

    // In the world: its fixture is there, and it is neither deactivated nor disabled.
    static bool inWorld(const Collider2D* c) {
        return c != nullptr && !c->fixtures_.empty() && c->isActiveAndEnabled();
    }
    // In the world and not marked for destruction: able to hear of a contact.
    static bool present(const Collider2D* c) {
        return inWorld(c) && !c->object().destroyRequested();
    }

    // A pair with a side that left before the delivery is dropped. During it, a side that a
    // handler deactivates or disables leaves at once, and one marked for destruction hears
    // nothing more; but an object destroyed inside a handler stays until the end of the frame,
    // so its partners of this step still hear of it (a ball that goes when it meets its segment
    // does not rob the segment).
    void deliver();

    void tell(Collider2D* target, Collider2D* other);

    Engine& engine_;
    PhysicsShared& shared_;
    float unitsPerMetre_;
    Vec2 gravity_;  // game units per second²
    b2World world_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<Touch> touches_;
    std::vector<b2Body*> refits_;  // bodies whose fixtures changed in the running prepare()
    // Trigger pairs touching now, with how many of their fixture pairs touch.
    std::map<std::pair<const Collider2D*, const Collider2D*>, int> touching_;
    // Pairs whose last touching pieces parted in the coming or running step (while
    // recordLeaves_): met again in it, they report no fresh enter.
    std::vector<std::pair<const Collider2D*, const Collider2D*>> leftInStep_;
    bool recordLeaves_ = false;
    std::int64_t steps_ = 0;
    std::int64_t solvedSteps_ = 0;
    // Moves on whenever a Rigidbody2D gains or loses its Box2D body, the only change that can
    // give an object another carrier: a collider looks its carrier up again only then.
    std::uint64_t bodyGeneration_ = 1;
};

}  // namespace detail

}  // namespace engine
