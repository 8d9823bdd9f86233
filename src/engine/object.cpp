/*
 * Maintains the object tree and tells components when their place in it changes. Activation,
 * reparenting and enabling end up in updateEnabledState, which first recomputes the cached flags
 * of the whole subtree and then delivers onEnable and onDisable, so hooks see settled flags.
 * Transforms are stored relative to the parent and world values are worked out on demand by
 * walking up the chain. Scheduling, routines, guarded hook calls and the freeing of destroyed
 * objects are handed to the engine.
 */
#include "engine/object.h"

#include <algorithm>
#include <atomic>

#include "engine/engine.h"
#include "engine/ui.h"

namespace engine {

std::uint32_t detail::nextComponentClassId() {
    static std::atomic<std::uint32_t> last{0};
    // fetch_add returns the old value, so adding 1 makes the first number 1 and leaves 0 for
    // classes without one. Relaxed order is enough because only the uniqueness of the number
    // matters.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// --- Component ---------------------------------------------------------------------------------

void Component::enabled(bool value) {
    if (enabled_ == value)
        return;
    enabled_ = value;
    refreshRuns();
    object_->updateEnabledState();
}

void Component::refreshRuns() {
    // The result is cached so that the frame passes test one flag. Code that changes any of these
    // inputs has to call this again, or the component keeps running or stays silent wrongly.
    runs_ = started_ && enabled_ && !dead_ && object_->activeInHierarchy_ &&
            !object_->destroyRequested_;
}

void Component::offer(std::string name, Operation operation) {
    // The map is made on first use; offering a name again replaces the earlier operation.
    if (!operations_)
        operations_ = std::make_unique<std::map<std::string, Operation, std::less<>>>();
    (*operations_)[std::move(name)] = std::move(operation);
}

void Component::offer(std::string name, std::function<void()> operation) {
    offer(std::move(name), Operation([op = std::move(operation)](const EventArg&) { op(); }));
}

bool Component::call(std::string_view name, const EventArg& arg) {
    if (!operations_)
        return false;
    const auto it = operations_->find(name);
    if (it == operations_->end())
        return false;
    it->second(arg);
    return true;
}

bool Component::offers(std::string_view name) const {
    return operations_ && operations_->contains(name);
}

void Component::invoke(float delaySeconds, std::function<void()> fn) {
    engine().schedule(*this, delaySeconds, std::move(fn));
}

void Component::cancelInvokes() {
    engine().cancelDelayed(*this);
}

void Component::startRoutine(Routine routine) {
    engine().startRoutine(*this, std::move(routine));
}

void Component::stopRoutines() {
    engine().stopRoutines(*this);
}

// --- Object ------------------------------------------------------------------------------------

Object::Object(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Object::~Object() = default;

void Object::name(std::string value) {
    name_ = std::move(value);
    engine_->hierarchyChanged();
}

void Object::tag(std::string value) {
    tag_ = std::move(value);
    engine_->hierarchyChanged();
}

void Object::setActive(bool active) {
    if (active_ == active)
        return;
    active_ = active;
    engine_->hierarchyChanged();
    updateEnabledState();
}

void Object::refreshActiveInHierarchy() {
    // Reads the parent's cached flag, so a parent must be refreshed before its children, as the
    // recursion below does.
    activeInHierarchy_ = active_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    for (const auto& c : components_)
        c->refreshRuns();
    for (const auto& child : children_)
        child->refreshActiveInHierarchy();
}

void Object::updateEnabledState() {
    refreshActiveInHierarchy();
    deliverEnabledState();
}

void Object::deliverEnabledState() {
    const bool hierarchyActive = activeInHierarchy_;
    // Hooks may add components and so reallocate the vector. An index with the size read anew each
    // round stays valid where an iterator would not.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // A component still waiting for onCreate is skipped, which keeps onEnable from coming
        // before it.
        if (c->dead_ || !c->created_)
            continue;
        const bool shouldBe = hierarchyActive && c->enabled_;
        if (shouldBe && !c->enabledNotified_) {
            // Set before the hook runs, so a hook that changes activation and comes back here does
            // not get the same notice twice.
            c->enabledNotified_ = true;
            engine_->awaitStart(*c);
            engine_->guarded(*c, "onEnable", [&] { c->onEnable(); });
        } else if (!shouldBe && c->enabledNotified_) {
            c->enabledNotified_ = false;
            // Disabling just the component leaves its routines running; they stop when the object
            // goes inactive in the hierarchy.
            if (!hierarchyActive)
                engine_->stopRoutines(*c);
            engine_->guarded(*c, "onDisable", [&] { c->onDisable(); });
        }
    }
    // A snapshot: hooks may add children.
    const auto children = children_;
    for (const auto& child : children)
        child->deliverEnabledState();
}

void Object::destroy() {
    if (destroyRequested_)
        return;
    // Has to be set before the refresh below, which reads it to take the components out of the
    // frame passes.
    destroyRequested_ = true;
    for (const auto& c : components_)
        c->refreshRuns();
    engine_->requestDestroy(*this);
}

void Object::keepAcrossLoads() {
    if (parent_ != nullptr)
        setParent(nullptr, true);
    // Set after the move, since setParent clears the flag whenever an object gets a parent.
    kept_ = true;
}

Affine2 Object::localToParent() const {
    const Vec2 origin = rect_ != nullptr ? rect_->anchorPoint() : Vec2{};
    return Affine2::trs(origin + localPosition_, localRotation_, localScale_);
}

Affine2 Object::localToWorld() const {
    const Affine2 local = localToParent();
    return parent_ != nullptr ? parent_->localToWorld() * local : local;
}

Vec2 Object::worldPosition() const {
    // The object's own rotation and scale turn about its position and do not shift it, so only the
    // parent's map is applied.
    const Vec2 inParent = (rect_ != nullptr ? rect_->anchorPoint() : Vec2{}) + localPosition_;
    return parent_ != nullptr ? parent_->localToWorld().apply(inParent) : inParent;
}

void Object::worldPosition(Vec2 p) {
    // Reverses the getter: the world point goes into the parent's space, then the anchor point is
    // taken off.
    const Vec2 inParent = parent_ != nullptr ? parent_->localToWorld().inverse().apply(p) : p;
    localPosition_ = inParent - (rect_ != nullptr ? rect_->anchorPoint() : Vec2{});
}

float Object::worldRotation() const {
    return parent_ != nullptr ? parent_->worldRotation() + localRotation_ : localRotation_;
}

void Object::worldRotation(float degrees) {
    // With the parent at 30 degrees, asking for 90 stores 60.
    localRotation_ = parent_ != nullptr ? degrees - parent_->worldRotation() : degrees;
}

Vec2 Object::worldScale() const {
    if (parent_ == nullptr)
        return localScale_;
    const Vec2 p = parent_->worldScale();
    return {p.x * localScale_.x, p.y * localScale_.y};
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == parent_)
        return;
    for (const Object* o = parent; o != nullptr; o = o->parent_) {
        if (o == this)
            return;  // would make a cycle
    }
    // The world pose must be read while the old parent is still in place; after the move the same
    // calls would answer for the new one.
    const Vec2 position = worldPosition();
    const float rotation = worldRotation();
    const Vec2 scale = worldScale();

    auto& from = parent_ != nullptr ? parent_->children_ : engine_->roots_;
    const auto it =
        std::find_if(from.begin(), from.end(), [this](const auto& o) { return o.get() == this; });
    // Holds the object alive between leaving the old list and joining the new one, as the list may
    // own the last reference.
    std::shared_ptr<Object> self = *it;
    from.erase(it);
    parent_ = parent;
    (parent != nullptr ? parent->children_ : engine_->roots_).push_back(std::move(self));
    engine_->hierarchyChanged();
    if (parent != nullptr)
        kept_ = false;

    if (keepWorld) {
        worldPosition(position);
        worldRotation(rotation);
        const Vec2 ps = parent != nullptr ? parent->worldScale() : Vec2{1, 1};
        // Divides out the new parent's scale: a world scale of 3 under a parent scaled by 2
        // becomes 1.5 locally. A zero parent scale cannot be divided out, so the world scale is
        // stored as it is.
        localScale_ = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y};
    }
    // Runs after the links and the pose are set, so hooks find the object in its new place.
    updateEnabledState();
}

std::size_t Object::siblingIndex() const {
    const auto& list = parent_ != nullptr ? parent_->children_ : engine_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this)
            return i;
    }
    // Also the answer when the object is in neither list, so 0 alone does not prove it is first.
    return 0;
}

Object* Object::findChild(std::string_view path) const {
    const Object* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts from leading, doubled or trailing slashes are ignored, so "/a//b/" finds the
        // same as "a/b". An empty path gives this object itself.
        if (part.empty())
            continue;
        const auto& kids = current->children_;
        // Among siblings of the same name the first one wins, and the search does not go back to
        // try the others.
        const auto it = std::find_if(kids.begin(), kids.end(),
                                     [part](const auto& c) { return c->name_ == part; });
        if (it == kids.end())
            return nullptr;
        current = it->get();
    }
    return const_cast<Object*>(current);
}

std::string Object::path() const {
    return (parent_ != nullptr ? parent_->path() : std::string{}) + "/" + name_;
}

void Object::attach(std::unique_ptr<Component> component) {
    // The reference stays valid after the move below, because moving a unique_ptr leaves the
    // component at its address.
    Component& c = *component;
    c.object_ = this;
    if (rect_ == nullptr)
        rect_ = componentCast<ui::RectTransform>(&c);
    c.engine_ = engine_;
    components_.push_back(std::move(component));
    // Comes last, so the engine receives a component that already knows its object and engine and
    // is in the list.
    engine_->registerComponent(c);
}

int Object::sendMessage(std::string_view operation, const EventArg& arg) {
    int called = 0;
    // Operations may add components, so the size is read anew each round; an added component that
    // offers the operation is called too.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.dead_ || !c.offers(operation))
            continue;
        engine_->guarded(c, "operation", [&] { c.call(operation, arg); });
        ++called;
    }
    return called;
}

}  // namespace engine
