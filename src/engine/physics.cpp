/*
 * Runs a fixed-step 2D simulation over one main scene and any number of extra scenes, each owned
 * by a PhysicsWorldRoot for its part of the object tree. simulate() turns frame time into whole
 * steps, the main scene going first in each. Layer names, collision masks, the time accumulator
 * and the list of roots sit in one shared state that the world owns and the roots point to. Bodies
 * and colliders find their scene through sceneFor() when enabled and leave it when disabled. Their
 * setters keep a copy of the value, then pass it on at once or mark it as changed.
 */
#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/physics_scene.h"

namespace engine {

// --- PhysicsWorld --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine)
    : shared_(std::make_unique<detail::PhysicsShared>()),
      scene_(std::make_unique<detail::PhysicsScene>(engine, *shared_, 1.0f, Vec2{0.0f, -9.81f})) {}

PhysicsWorld::~PhysicsWorld() {
    // The engine destroys its objects first; a root still here lets go of the shared state.
    for (PhysicsWorldRoot* root : shared_->roots) {
        if (root != nullptr) {
            // With scene_ empty, the root's own release() later returns at once and never touches
            // the shared state, which is gone by then.
            root->scene_.reset();
            root->shared_ = nullptr;
        }
    }
}

void PhysicsWorld::simulate(float scaledDeltaTime) {
    // Written as a negated comparison so that NaN is turned away too; added to the accumulator it
    // would stay there for good.
    if (!(scaledDeltaTime > 0.0f))
        return;
    detail::PhysicsShared& shared = *shared_;
    shared.accumulator += scaledDeltaTime;
    for (int i = 0; i < kMaxStepsPerFrame; ++i) {
        // The slack lets a step run when rounding has left the sum a hair short of a full one.
        // Time left over waits for the next frame: if a step were 0.02 s, a frame of 0.05 s would
        // run two and carry 0.01 s.
        if (shared.accumulator + detail::kStepSlack < detail::kStepSeconds)
            return;
        // A step taken on the slack would leave a tiny negative remainder, so it is clamped to
        // zero.
        shared.accumulator = std::max(0.0, shared.accumulator - detail::kStepSeconds);
        scene_->step();
        if (!shared.roots.empty())
            stepRoots();
    }
    // Too far behind: drop the backlog rather than spiral.
    shared.accumulator = std::fmod(shared.accumulator, detail::kStepSeconds);
}

// The subtree worlds' share of a fixed step, in the order their roots were made. A root made by
// a handler here steps in this same step; one that goes leaves an empty slot, swept after.
void PhysicsWorld::stepRoots() {
    detail::PhysicsShared& shared = *shared_;
    // Only the call that set the flag may sweep. A nested call, made from a handler during a step,
    // leaves the list's length and order alone for the loop still running outside it.
    const bool outer = !std::exchange(shared.stepping, true);
    // Goes by index and reads the size on each pass, because a root added during a step can
    // reallocate the vector and would invalidate iterators.
    for (std::size_t i = 0; i < shared.roots.size(); ++i) {
        PhysicsWorldRoot* root = shared.roots[i];
        if (root != nullptr && root->scene_ != nullptr && root->isActiveAndEnabled())
            root->scene_->step();
    }
    if (outer) {
        shared.stepping = false;
        std::erase(shared.roots, nullptr);
    }
}

detail::PhysicsScene& PhysicsWorld::sceneFor(const Object& object) {
    // The count spares the walk up the parents as long as no root component exists at all.
    if (detail::liveWorldRoots.load(std::memory_order_relaxed) > 0) {
        PhysicsWorldRoot* root = object.getInParent<PhysicsWorldRoot>(true);
        // A root being destroyed is passed over, since scene() would build it a new world after
        // release() had freed the old one.
        if (root != nullptr && !root->gone_)
            return root->scene();
    }
    return *scene_;
}

Vec2 PhysicsWorld::gravity() const {
    return scene_->gravity();
}

void PhysicsWorld::gravity(Vec2 value) {
    scene_->gravity(value);
}

float PhysicsWorld::unitsPerMetre() const {
    return scene_->unitsPerMetre();
}

void PhysicsWorld::unitsPerMetre(float value) {
    scene_->unitsPerMetre(value);
}

std::int64_t PhysicsWorld::stepCount() const {
    return scene_->stepCount();
}

std::int64_t PhysicsWorld::solvedStepCount() const {
    return scene_->solvedStepCount();
}

void PhysicsWorld::solveProbe(std::function<void(bool begin)> probe) {
    shared_->probe = std::move(probe);
}

int PhysicsWorld::layer(std::string_view name) {
    auto& names = shared_->layerNames;
    for (int i = 0; i < kLayerCount; ++i) {
        if (names[i] == name)
            return i;
    }
    // Claims a slot only after the whole table has been searched, so a name stored beyond a free
    // slot is not registered twice.
    for (int i = 0; i < kLayerCount; ++i) {
        if (names[i].empty()) {
            names[i] = name;
            return i;
        }
    }
    console::error("physics: no free layer for \"" + std::string(name) +
                   "\", it stays on the default layer");
    return kDefaultLayer;
}

std::string PhysicsWorld::layerName(int layer) const {
    return detail::validLayer(layer) ? shared_->layerNames[layer] : "";
}

bool PhysicsWorld::layersTouch(int a, int b) const {
    return detail::validLayer(a) && detail::validLayer(b) && (shared_->masks[a] & (1u << b)) != 0;
}

void PhysicsWorld::layersTouch(int a, int b, bool touch) {
    if (!detail::validLayer(a) || !detail::validLayer(b))
        return;
    // Bit b of masks[a] says that a touches b, and both sides are kept equal so that the query
    // above need read only one. Parting layers 1 and 3 clears bit 3 (value 8) of masks[1] and bit
    // 1 (value 2) of masks[3].
    const auto set = [touch](std::uint16_t& mask, int bit) {
        mask = touch ? mask | (1u << bit) : mask & ~(1u << bit);
    };
    set(shared_->masks[a], b);
    set(shared_->masks[b], a);
    scene_->filtersChanged();
    // The masks are shared by all the scenes, so the root scenes have to be told as well as the
    // main one.
    for (PhysicsWorldRoot* root : shared_->roots) {
        if (root != nullptr && root->scene_ != nullptr)
            root->scene_->filtersChanged();
    }
}

// --- PhysicsWorldRoot ----------------------------------------------------------------------------

PhysicsWorldRoot::PhysicsWorldRoot(float unitsPerMetre, Vec2 gravity)
    : unitsPerMetre_(detail::validUnitsPerMetre(unitsPerMetre) ? unitsPerMetre : 1.0f),
      gravity_(gravity) {
    // Counted from construction rather than from the making of the scene, so sceneFor() can find a
    // root whose onCreate() has not run yet.
    detail::liveWorldRoots.fetch_add(1, std::memory_order_relaxed);
}

PhysicsWorldRoot::~PhysicsWorldRoot() {
    release();
    detail::liveWorldRoots.fetch_sub(1, std::memory_order_relaxed);
}

// Builds the world on first use, either from onCreate() or earlier, when a body or collider
// beneath the root is enabled first. The root joins the shared list only here, so being listed and
// having a scene begin together.
detail::PhysicsScene& PhysicsWorldRoot::scene() {
    if (scene_ == nullptr) {
        PhysicsWorld& physics = engine().physics();
        scene_ = std::make_unique<detail::PhysicsScene>(engine(), *physics.shared_, unitsPerMetre_,
                                                        gravity_);
        shared_ = physics.shared_.get();
        shared_->roots.push_back(this);
    }
    return *scene_;
}

// Frees the world (its bodies drop out, see the header) and leaves the engine's list of roots.
void PhysicsWorldRoot::release() {
    // Makes a second call harmless: onDestroy() and the destructor both come through here.
    if (scene_ == nullptr)
        return;
    // The scene was built on the shared state, so it goes while shared_ is still set.
    scene_.reset();
    detail::PhysicsShared& shared = *std::exchange(shared_, nullptr);
    const auto it = std::find(shared.roots.begin(), shared.roots.end(), this);
    if (it == shared.roots.end())
        return;
    // Erasing during a step would shift the later roots down one place and make the loop in
    // stepRoots() skip one. An empty slot keeps their positions until the sweep.
    if (shared.stepping)
        *it = nullptr;
    else
        shared.roots.erase(it);
}

void PhysicsWorldRoot::onCreate() {
    scene();
}

void PhysicsWorldRoot::onDestroy() {
    // Set before the release, so that anything asking for a world during the teardown gets the one
    // further out.
    gone_ = true;
    release();
}

float PhysicsWorldRoot::unitsPerMetre() const {
    return unitsPerMetre_;
}

void PhysicsWorldRoot::unitsPerMetre(float value) {
    if (scene_ != nullptr) {
        scene_->unitsPerMetre(value);
        // Reads the value back instead of storing the argument, so the copy agrees with what the
        // scene really kept.
        unitsPerMetre_ = scene_->unitsPerMetre();
    } else if (detail::validUnitsPerMetre(value)) {
        unitsPerMetre_ = value;
    }
}

Vec2 PhysicsWorldRoot::gravity() const {
    return gravity_;
}

void PhysicsWorldRoot::gravity(Vec2 value) {
    gravity_ = value;
    if (scene_ != nullptr)
        scene_->gravity(value);
}

std::int64_t PhysicsWorldRoot::stepCount() const {
    return scene_ == nullptr ? 0 : scene_->stepCount();
}

// --- Rigidbody2D ---------------------------------------------------------------------------------

void Rigidbody2D::bodyType(BodyType type) {
    type_ = type;
    if (link_.body != nullptr)
        link_.body->SetType(detail::toB2(type));
}

Vec2 Rigidbody2D::velocity() const {
    // Without a body the stored value answers; once there is one, the simulation changes the speed
    // and the stored copy may be out of date.
    return link_.body == nullptr ? velocity_ : world_->velocityOf(*this);
}

void Rigidbody2D::velocity(Vec2 value) {
    velocity_ = value;
    if (link_.body != nullptr)
        world_->velocityOf(*this, value);
}

float Rigidbody2D::angularVelocity() const {
    return link_.body == nullptr ? angularVelocity_ : toDegrees(link_.body->GetAngularVelocity());
}

void Rigidbody2D::angularVelocity(float degreesPerSecond) {
    if (fixedRotation_)
        degreesPerSecond = 0.0f;  // Box2D would turn a body of fixed rotation that spins
    angularVelocity_ = degreesPerSecond;
    // Callers use degrees and Box2D radians: 180 degrees per second is handed over as about 3.14.
    if (link_.body != nullptr)
        link_.body->SetAngularVelocity(toRadians(degreesPerSecond));
}

void Rigidbody2D::gravityScale(float value) {
    gravityScale_ = value;
    if (link_.body != nullptr)
        link_.body->SetGravityScale(value);
}

void Rigidbody2D::allowSleep(bool value) {
    allowSleep_ = value;
    if (link_.body != nullptr)
        link_.body->SetSleepingAllowed(value);
}

void Rigidbody2D::fixedRotation(bool value) {
    fixedRotation_ = value;
    // The stored spin is dropped as well, so a body made later does not start with it.
    if (value)
        angularVelocity_ = 0.0f;
    if (link_.body != nullptr)
        link_.body->SetFixedRotation(value);
}

void Rigidbody2D::childColliders(bool value) {
    if (value == childColliders_)
        return;
    childColliders_ = value;
    if (world_ != nullptr)
        world_->carriersChanged();
}

void Rigidbody2D::onEnable() {
    // Looked up only while no world is set. The pointer is then kept, so that onDisable() removes
    // the body from the world that took it.
    if (world_ == nullptr)
        world_ = &engine().physics().sceneFor(object());
    world_->add(*this);
}

void Rigidbody2D::onDisable() {
    // Cleared before remove() runs, which makes the later call from onDestroy() do nothing.
    if (world_ != nullptr)
        std::exchange(world_, nullptr)->remove(*this);
}

void Rigidbody2D::onDestroy() {
    onDisable();
}

// --- Collider2D
// ------------------------------------------------------------------------------------

void Collider2D::isTrigger(bool value) {
    // Compared before the assignment and joined to the old flag, so a pending change is never
    // lost: setting true and then false again still leaves the collider marked.
    dirty_ = dirty_ || value != isTrigger_;
    isTrigger_ = value;
}

void Collider2D::offset(Vec2 value) {
    // Offset and extent share a flag of their own, apart from those for the trigger state and the
    // layer, so a change of shape can be told from the rest.
    shapeDirty_ = shapeDirty_ || value != offset_;
    offset_ = value;
}

void Collider2D::extent(Vec2 value) {
    shapeDirty_ = shapeDirty_ || value != extent_;
    extent_ = value;
}

void Collider2D::layer(int value) {
    // A bad layer is refused and the old one kept, because the number is used to index the masks
    // and to shift bits.
    if (!detail::validLayer(value)) {
        console::error("physics: layer " + std::to_string(value) + " does not exist");
        return;
    }
    filterDirty_ = filterDirty_ || value != layer_;
    layer_ = value;
}

void Collider2D::friction(float value) {
    if (!detail::validMaterial(value, "friction"))
        return;
    friction_ = value;
    // Friction and bounciness are passed on at once instead of being flagged. Without fixtures the
    // stored value is enough.
    if (!fixtures_.empty())
        detail::PhysicsScene::materialChanged(*this);
}

void Collider2D::bounciness(float value) {
    if (!detail::validMaterial(value, "bounciness"))
        return;
    bounciness_ = value;
    if (!fixtures_.empty())
        detail::PhysicsScene::materialChanged(*this);
}

void Collider2D::onEnable() {
    if (world_ == nullptr)
        world_ = &engine().physics().sceneFor(object());
    world_->add(*this);
}

void Collider2D::onDisable() {
    // Same order as for a body: the pointer is emptied first, so disabling and then destroying
    // removes the collider once.
    if (world_ != nullptr)
        std::exchange(world_, nullptr)->remove(*this);
}

void Collider2D::onDestroy() {
    onDisable();
}

}  // namespace engine
