#pragma once
// 2D physics on Box2D: bodies moved by velocity and gravity, circle, box and arc colliders on
// collision layers, and trigger-enter contacts delivered after each fixed step of 0.02 s of
// scaled time.
//
// Box2D makes contacts only when one of the two bodies is dynamic, and a pair of sleeping bodies
// never updates its contacts. A body moved by its transform that must touch something is
// therefore Dynamic (gravity scale 0 if it should not fall), and sleeping is off by default: a
// sleeping sensor teleported through another passes it unnoticed. A Kinematic body at rest sleeps
// whatever its setting (see Rigidbody2D): it only ever touches dynamic bodies, and those stay
// awake unless allowed to sleep.
//
// The engine has a default world; a PhysicsWorldRoot on an object gives its subtree a world of
// its own (own units per metre and gravity, shared layers). Every world steps on the same fixed
// steps, and contacts never cross worlds.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;
class Collider2D;
class PhysicsWorldRoot;

namespace detail {

class PhysicsScene;
struct PhysicsShared;

// A Box2D body with the poses last seen on each side, which tell who moved it since.
struct BodyLink {
    b2Body* body = nullptr;
    Vec2 objectPosition{};
    float objectRotation = 0.0f;  // degrees
    Vec2 bodyPosition{};
    float bodyAngle = 0.0f;  // radians
};

}  // namespace detail

// The physics of an engine: runs fixed steps of scaled time and delivers the trigger-enter
// contacts of each step after it. Its own settings (gravity, units per metre, step counts) are
// those of the default world, where every body and collider plays that has no PhysicsWorldRoot
// above it; the layers and the solve probe serve every world. In each fixed step the default
// world steps and delivers its contacts first, then each subtree world in the order the roots
// were made.
//
// Every collider sits on one of kLayerCount layers (Box2D's category bits); the layer matrix says
// which pairs of layers touch. Two colliders whose layers do not touch never make a contact, so
// they neither collide nor report trigger-enter. By default every layer touches every layer.
class PhysicsWorld {
  public:
    static constexpr int kMaxStepsPerFrame = 8;
    static constexpr int kLayerCount = 16;
    static constexpr int kDefaultLayer = 0;  // named "Default"

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Advances by scaled frame time in fixed steps (at most kMaxStepsPerFrame), delivering
    // trigger-enter after each step.
    void simulate(float scaledDeltaTime);

    // Game units per second², (0, -9.81) by default whatever the units.
    Vec2 gravity() const;
    void gravity(Vec2 value);
    // How many game units make one of Box2D's metres; 1 by default. Positions, sizes, velocities
    // and gravity are converted where they meet Box2D, so the game works in its own units
    // (canvas pixels, say) while Box2D sees bodies of 0.1 to 10 metres moving less than its
    // limit of 2 metres a step. Changing it keeps every pose and velocity as the game sees it.
    // A value that is not a positive number is refused with one error line.
    float unitsPerMetre() const;
    void unitsPerMetre(float value);
    // Fixed steps taken since the world was made (every world takes the same steps).
    std::int64_t stepCount() const;
    // Those of them in which Box2D ran: a world with no body counts its steps and keeps its time
    // but skips Box2D's step, which costs more than the rest of an empty frame.
    std::int64_t solvedStepCount() const;

    // For benchmarks: called with true before and false after the solving part of each fixed
    // step (carrying bodies to moved objects, Box2D's step, carrying objects to moved bodies),
    // but not around the trigger-enter delivery that follows, which runs game code. A timer
    // kept by the probe measures what the scene's physics costs alone. None by default.
    void solveProbe(std::function<void(bool begin)> probe);

    // The layer of a name; a new name takes the next free layer. When all layers are named, a
    // new name gets the default layer, with one error line.
    int layer(std::string_view name);
    // The name of a layer, empty while it has none.
    std::string layerName(int layer) const;
    // Whether colliders on the two layers touch (the matrix is symmetric). Changing it applies
    // to the colliders already in the world at the next step; a pair that stops touching while
    // it overlaps reports a fresh enter when it touches again.
    bool layersTouch(int a, int b) const;
    void layersTouch(int a, int b, bool touch);

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class PhysicsWorldRoot;

    // The world a body or collider on the object joins: that of the nearest PhysicsWorldRoot on
    // the object or above it, else the default world.
    detail::PhysicsScene& sceneFor(const Object& object);
    void stepRoots();

    std::unique_ptr<detail::PhysicsShared> shared_;
    std::unique_ptr<detail::PhysicsScene> scene_;
};

// Gives the subtree of its object a physics world of its own, with its own units per metre and
// gravity: minigames play in canvas pixels at 100 units per metre while the ring keeps the
// default world at 1. Layers and the layer matrix are the engine's (see PhysicsWorld).
//
// Lifetime rules:
// - A Rigidbody2D or collider picks its world when it is enabled (added active, activated,
//   re-enabled), from the nearest PhysicsWorldRoot on its object or an ancestor, enabled or not,
//   and keeps that world until it is disabled or deactivated. A subtree reparented under or out
//   of a root keeps its bodies' worlds until they are enabled again; a root added above bodies
//   already in a world takes them only then too.
// - The world steps while the root is active and enabled; a disabled root (or inactive root
//   object) pauses it, bodies and all, and its time does not pile up meanwhile.
// - The world goes with the component (its object destroyed, a scene unloaded). The bodies
//   still in it then (only those on objects that outlive the root) drop out of physics until
//   they are enabled again.
// - A root on an object kept across scene loads keeps its world and bodies, like any component.
class PhysicsWorldRoot : public Component {
  public:
    explicit PhysicsWorldRoot(float unitsPerMetre = 1.0f, Vec2 gravity = {0.0f, -9.81f});
    ~PhysicsWorldRoot() override;

    // As PhysicsWorld's: a value that is not a positive number is refused with one error line.
    float unitsPerMetre() const;
    void unitsPerMetre(float value);
    // Game units per second².
    Vec2 gravity() const;
    void gravity(Vec2 value);
    // Fixed steps this world has taken (none while paused).
    std::int64_t stepCount() const;

  protected:
    void onCreate() override;
    void onDestroy() override;

  private:
    friend class PhysicsWorld;

    // Made when first needed: at onCreate, or earlier when a body under it is enabled first
    // (a builder that adds the root after its children).
    detail::PhysicsScene& scene();
    void release();

    float unitsPerMetre_;
    Vec2 gravity_;
    bool gone_ = false;  // onDestroy delivered: no body joins it any more
    std::unique_ptr<detail::PhysicsScene> scene_;
    detail::PhysicsShared* shared_ = nullptr;  // the engine's, while scene_ lives
};

// How a body moves: by velocity and gravity, by velocity alone, or not at all.
enum class BodyType { Dynamic, Kinematic, Static };

// The body of its object's colliders: moved by velocity and gravity, and carried along when game
// code moves the object's transform.
//
// A Kinematic body with neither velocity nor spin sleeps, so that Box2D's step skips it; it
// still meets every awake dynamic body, and moving its object carries it as before. (A dynamic
// body allowed to sleep that sleeps is met once it wakes: two sleeping bodies never touch.)
//
// A body may carry its descendants' colliders too (childColliders): a collider on an object below
// it, with no Rigidbody2D on its own object or on any object between, becomes a set of fixtures
// of this body, laid out where the collider's object sits in the body object's frame. Moving or
// turning the body's object then moves one Box2D body, however many colliders it carries; moving
// a carried collider's object within the body's frame (or rescaling it) re-lays that collider's
// fixtures where they are, as a change of size does. Off by default: each collider below keeps
// a static body of its own.
//
// A Kinematic body may follow its object by velocity (followByVelocity): when game code has moved
// the object since the last step, the body gets the velocity and spin that bring it to the
// object's pose over the coming step, and Box2D moves it there, sweeping its fixtures' boxes in
// the broad-phase instead of re-inserting each of them; it rests, asleep, in the steps its object
// keeps still (a dynamic body touching it wakes it). Contacts found at the start of a step see such
// a body where the step before left it, one step behind its object. A jump too far for one step
// (more than kMaxFollowMetres or kMaxFollowDegrees) is made at once, as by a body that does not
// follow by velocity. While it follows, the velocity asked for in game code is replaced by the
// drive's. Off by default.
class Rigidbody2D : public Component {
  public:
    Rigidbody2D() = default;
    explicit Rigidbody2D(BodyType type) : type_(type) {}

    BodyType bodyType() const { return type_; }
    void bodyType(BodyType type);
    Vec2 velocity() const;
    void velocity(Vec2 value);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void angularVelocity(float degreesPerSecond);
    float gravityScale() const { return gravityScale_; }
    void gravityScale(float value);
    // Off by default (see the note at the top of this file).
    bool allowSleep() const { return allowSleep_; }
    void allowSleep(bool value);
    // Whether the body keeps its rotation whatever hits it (an off-centre hit turns it
    // otherwise); off by default. Turning it on stops the body's spin, and a spin asked for while
    // it is on is ignored. Game code may still turn the object's transform.
    bool fixedRotation() const { return fixedRotation_; }
    void fixedRotation(bool value);
    // Whether the body carries the colliders of its descendants (see above); off by default.
    bool childColliders() const { return childColliders_; }
    void childColliders(bool value);
    // Whether a Kinematic body follows its moved object by velocity (see above); off by default.
    bool followByVelocity() const { return followByVelocity_; }
    void followByVelocity(bool value) { followByVelocity_ = value; }

    static constexpr float kMaxFollowMetres = 1.0f;    // in Box2D's metres per step
    static constexpr float kMaxFollowDegrees = 45.0f;  // per step

  protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class detail::PhysicsScene;

    BodyType type_ = BodyType::Dynamic;
    Vec2 velocity_{};
    float angularVelocity_ = 0.0f;
    float gravityScale_ = 1.0f;
    bool allowSleep_ = false;
    bool fixedRotation_ = false;
    bool childColliders_ = false;
    bool followByVelocity_ = false;
    bool driven_ = false;  // the last step drove the body to its object by velocity
    detail::PhysicsScene* world_ = nullptr;  // the world it joined when enabled, if any
    detail::BodyLink link_;
};

// A shape on its object, scaled by the object's world scale. A trigger (sensor) passes through
// other colliders and reports the ones entering it through onTriggerEnter on both objects.
// Without a Rigidbody2D on the same object (or above it, on a body that carries its descendants'
// colliders) the collider has a static body of its own.
//
// A change of size, offset or world scale (a pulsing parent, say) resizes the shape in place, so
// a pair that keeps overlapping through it reports no second enter; one that is pulled apart and
// touches again does. A collider made of several Box2D fixtures (an arc) counts as one: a pair
// reports its enter when it begins touching the first of them and again only after it has left
// them all.
//
// Its material says how it meets other colliders. Box2D mixes the two sides of a contact:
// friction as sqrt(a * b), so one side of friction 0 makes the pair slide freely, and bounciness
// (restitution) as max(a, b), so one bouncy side makes the pair bounce. The defaults (friction
// 0.2, bounciness 0) are Box2D's own. Box2D leaves out restitution below an impact speed of
// 1 metre a second, which in a world of canvas pixels would make a slow note stick to a wall;
// a collider of bounciness above 0 therefore bounces at every impact speed (the pair takes the
// lower threshold of its two sides, so it is enough that one side is bouncy). A bounciness of 1
// keeps a body's speed through the bounce; the price is that a bouncy body resting under
// gravity keeps hopping by a hair rather than settling. A change applies to the fixtures in
// place, and to the contacts they have at once.
class Collider2D : public Component {
  public:
    static constexpr float kDefaultFriction = 0.2f;

    bool isTrigger() const { return isTrigger_; }
    void isTrigger(bool value);
    Vec2 offset() const { return offset_; }
    void offset(Vec2 value);
    // The collision layer (see PhysicsWorld); a layer out of range is refused with one error line.
    int layer() const { return layer_; }
    void layer(int value);
    // Friction and bounciness (see above); a value that is negative or not finite is refused
    // with one error line.
    float friction() const { return friction_; }
    void friction(float value);
    float bounciness() const { return bounciness_; }
    void bounciness(float value);
    // The Rigidbody2D whose body carries this collider now, or none.
    Rigidbody2D* attachedRigidbody() const { return attached_; }

  protected:
    enum class Shape { Circle, Box, Arc };

    Collider2D(Shape shape, Vec2 extent) : shape_(shape), extent_(extent) {}
    // Circle: radius in x; box: full size; arc: unused (its own fields say its shape).
    Vec2 extent() const { return extent_; }
    void extent(Vec2 value);
    // A shape field of a derived collider changed: the fixtures are resized where they are.
    void shapeChanged() { shapeDirty_ = true; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class detail::PhysicsScene;

    Shape shape_;
    Vec2 extent_;
    bool isTrigger_ = false;
    Vec2 offset_{};
    int layer_ = PhysicsWorld::kDefaultLayer;
    float friction_ = kDefaultFriction;
    float bounciness_ = 0.0f;
    detail::PhysicsScene* world_ = nullptr;  // the world it joined when enabled, if any
    bool filterDirty_ = false;               // layer changed since the fixtures were made
    std::vector<b2Fixture*> fixtures_;       // one, or an arc's pieces; none while out of the world
    Rigidbody2D* attached_ = nullptr;
    // The carrier found at the world's body generation carrierGeneration_ (see PhysicsScene).
    Rigidbody2D* carrier_ = nullptr;
    std::uint64_t carrierGeneration_ = 0;
    std::uint64_t carrierHierarchy_ = 0;  // the engine's hierarchy version at that look-up
    detail::BodyLink own_;  // the static body used while no Rigidbody2D carries the collider
    Vec2 builtScale_{};
    Affine2 builtFrame_{};  // the collider's local units in its body's frame, at the last build
    // An arc's pieces as last laid out from its angles (Box2D units, through layFrame_): each
    // piece's vertices, then its centroid, layCounts_ holding the vertex counts. A change of frame
    // alone (a scale clip) re-places these; empty when they cannot be (a speck among them).
    std::vector<Vec2> layPoints_;
    std::vector<int> layCounts_;
    Affine2 layFrame_{};
    bool dirty_ = true;        // changed so that the fixtures must be made anew (trigger flag)
    bool shapeDirty_ = false;  // size or offset changed: the fixtures are resized where they are
};

// A circle collider.
class CircleCollider2D : public Collider2D {
  public:
    explicit CircleCollider2D(float radius = 0.5f) : Collider2D(Shape::Circle, {radius, radius}) {}
    float radius() const { return extent().x; }
    void radius(float value) { extent({value, value}); }
};

// An axis-aligned (in its object's frame) box collider.
class BoxCollider2D : public Collider2D {
  public:
    explicit BoxCollider2D(Vec2 size = {1.0f, 1.0f}) : Collider2D(Shape::Box, size) {}
    Vec2 size() const { return extent(); }
    void size(Vec2 value) { extent(value); }
};

// A band of a circle: the ring between radius - thickness / 2 and radius + thickness / 2 about
// the centre (the collider's offset, in its object's local coordinates), from startDegrees
// counter-clockwise (from the object's +x axis) for sweepDegrees (0 to 360). Lengths are in the
// object's local units, scaled by its world scale like the other shapes (a stretched object
// makes an elliptic band).
//
// Box2D has no concave shapes, so the band is laid as convex pieces, one fixture apiece on the
// one body; they report as one collider. Its outer edge is a chain of chords of at most
// kMaxPieceDegrees each; a piece spans up to kChordsPerPiece of them and closes with one chord
// of the inner edge, which therefore reaches into the hole by up to
// inner radius × (1 − cos(kChordsPerPiece × kMaxPieceDegrees / 2)), 9.4 % of it. Fewer pieces
// make a turning ring cheaper to carry; what comes from outside meets the same outer edge. When
// any chord is smaller than Box2D can hold (an edge under 4 of its linear slops, 2 cm of its
// units: a band of no sweep or no thickness, an object scaled to nothing) the pieces are one
// chord each, and each too small becomes a square of that size on its middle. A change of any field
// resizes the pieces in place (a change of sweep may add or drop pieces): a pair that keeps
// overlapping through it reports no second enter.
class ArcCollider2D : public Collider2D {
  public:
    static constexpr float kMaxPieceDegrees = 10.0f;
    static constexpr int kChordsPerPiece = 5;  // 6 outer corners and 2 inner: Box2D's 8 at most

    explicit ArcCollider2D(float radius = 1.0f, float thickness = 0.2f, float startDegrees = 0.0f,
                           float sweepDegrees = 90.0f)
        : Collider2D(Shape::Arc, {}),
          radius_(radius),
          thickness_(thickness),
          startDegrees_(startDegrees),
          sweepDegrees_(sweepDegrees) {}

    Vec2 centre() const { return offset(); }
    void centre(Vec2 value) { offset(value); }
    // The band's mid radius.
    float radius() const { return radius_; }
    void radius(float value) { set(radius_, value); }
    float thickness() const { return thickness_; }
    void thickness(float value) { set(thickness_, value); }
    float startDegrees() const { return startDegrees_; }
    void startDegrees(float value) { set(startDegrees_, value); }
    float sweepDegrees() const { return sweepDegrees_; }
    void sweepDegrees(float value) { set(sweepDegrees_, value); }

  private:
    void set(float& field, float value) {
        if (field != value)
            shapeChanged();
        field = value;
    }

    float radius_;
    float thickness_;
    float startDegrees_;
    float sweepDegrees_;
};

}  // namespace engine
