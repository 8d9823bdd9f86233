#pragma once
// Scene objects and their components.
//
// An object has a name, a tag, an active flag, a transform (local position, rotation about the
// view axis in degrees, scale) relative to its parent, ordered children and components.
// Objects are owned by their parent (roots by the engine); destruction is deferred to the end
// of the frame, and until then a destroyed object still counts as a child.

#include <atomic>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/liveness.h"
#include "engine/math.h"
#include "engine/operation.h"
#include "engine/routine.h"
#include "engine/slot_pool.h"

namespace engine {

class Engine;
class Object;
class Collider2D;
namespace ui {
struct RectTransform;
}

namespace detail {
// Component classes are numbered as they are first added (1, 2, ...); 0 is "not numbered".
std::uint32_t nextComponentClassId();
template <class T>
std::uint32_t componentClassId() {
    static const std::uint32_t id = nextComponentClassId();
    return id;
}
// Whether components of class number n are Ts (0 not known yet, 1 yes, 2 no), learned from the
// first dynamic_cast of one of them. The answer never changes and every thread finds the same,
// so relaxed access is enough.
inline constexpr std::uint32_t kCastCacheClasses = 1024;
template <class T>
inline std::atomic<std::uint8_t> isComponentOf[kCastCacheClasses];
}  // namespace detail

// Base of every behaviour attached to an object. Hooks:
//   onCreate  — when the component is added; while a scene or template builder runs, after the
//               outermost builder returns (see Engine), so that it sees the builder's settings;
//   onEnable / onDisable — when it becomes active or inactive in the hierarchy (never before
//               onCreate);
//   onStart   — before its first frame, and before any contact or click reaches it;
//   onFrame   — every frame while active;
//   onLateFrame — every frame while active, after the animators (to follow what they moved);
//   onTriggerEnter — after the physics step in which a collider entered one of this object's;
//   onDestroy — when its object is destroyed (end of the frame) or the scene unloads; never
//               for a component that was torn down before its onCreate.
// The engine calls onFrame and onLateFrame only for classes that override them (add<T>() looks),
// so a component without per-frame work costs nothing per frame.
class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Components live side by side in the components' pool (see slot_pool.h), so that a frame
    // reads them as one stream; over-aligned ones come from the global heap. The pool needs the
    // size back; the global heap is given the unsized delete, because the sized global forms
    // are declared only with sized deallocation on, which clang leaves off by default.
    static void* operator new(std::size_t size) { return componentPool().allocate(size); }
    static void operator delete(void* component, std::size_t size) noexcept {
        componentPool().deallocate(component, size);
    }
    static void* operator new(std::size_t size, std::align_val_t alignment) {
        return ::operator new(size, alignment);
    }
    static void operator delete(void* component, std::align_val_t alignment) noexcept {
        ::operator delete(component, alignment);
    }

    Object& object() const { return *object_; }
    inline Engine& engine() const;

    bool enabled() const { return enabled_; }
    void enabled(bool value);
    // Enabled and its object active in the hierarchy.
    inline bool isActiveAndEnabled() const;

    // Registers an operation that animation events (and sendMessage) can call by name.
    void offer(std::string name, Operation operation);
    void offer(std::string name, std::function<void()> operation);
    template <class T>
    void offer(std::string name, std::function<void(T)> operation) {
        offer(std::move(name),
              Operation([op = std::move(operation)](const EventArg& a) { op(eventArgAs<T>(a)); }));
    }
    // Offers a method of this component's own class (or a base of it) by pointer:
    // offer("Play", &Player::Play). The method takes nothing or one int, float or string (by
    // value or const reference); its result is ignored. Throws std::invalid_argument when this
    // component is not of the method's class.
    template <std::derived_from<Component> C, class R, class... A>
    requires(sizeof...(A) <= 1) void offer(std::string name, R (C::*method)(A...)) {
        offerMember<C>(std::move(name), method);
    }
    template <std::derived_from<Component> C, class R, class... A>
    requires(sizeof...(A) <= 1) void offer(std::string name, R (C::*method)(A...) const) {
        offerMember<C>(std::move(name), method);
    }
    // Calls the named operation; false when this component does not offer it.
    bool call(std::string_view name, const EventArg& arg = {});
    bool offers(std::string_view name) const;

    // Calls fn after the given seconds of game time (scaled: it waits while the time scale is
    // 0). Pending calls die with the component.
    void invoke(float delaySeconds, std::function<void()> fn);
    void cancelInvokes();
    // Runs the routine at once up to its first wait; the engine resumes it frame by frame.
    // Routines die with the component and stop when its object becomes inactive.
    void startRoutine(Routine routine);
    void stopRoutines();

  protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onTriggerEnter(Collider2D& /*other*/) {}
    virtual void onDestroy() {}

  private:
    friend class Object;
    friend class Engine;
    template <class T>
    friend T* componentCast(Component* component);

    template <class C, class Method>
    void offerMember(std::string name, Method method) {
        C* self = dynamic_cast<C*>(this);
        if (self == nullptr)
            throw std::invalid_argument("offer " + name + ": not a method of this component");
        offer(std::move(name), Operation([self, method](const EventArg& arg) {
                  if constexpr (std::is_invocable_v<Method, C*>) {
                      (self->*method)();
                  } else {
                      invokeWithArg(self, method, arg);
                  }
              }));
    }
    template <class C, class R, class A>
    static void invokeWithArg(C* self, R (C::*method)(A), const EventArg& arg) {
        (self->*method)(eventArgAs<std::remove_cvref_t<A>>(arg));
    }
    template <class C, class R, class A>
    static void invokeWithArg(C* self, R (C::*method)(A) const, const EventArg& arg) {
        (self->*method)(eventArgAs<std::remove_cvref_t<A>>(arg));
    }
    // Whether the frame passes call it: started, enabled, alive, and its object active in the
    // hierarchy and not being destroyed. Refreshed whenever one of those changes.
    void refreshRuns();

    // The frame passes call components class by class: list[index..end) all hold components of
    // one class T (or stand-ins that never run), and T's pass calls the hook of each one that
    // runs. A hook the engine may name (a public one) is called directly, so the compiler can
    // inline it; any other goes through the virtual call. A hook that throws leaves index at
    // its entry.
    using FramePass = void (*)(std::vector<Component*>& list, std::size_t& index, std::size_t end);
    struct FrameHooks {
        FramePass frame;
        FramePass late;
    };
    template <class T, bool Late>
    static void runFrames(std::vector<Component*>& list, std::size_t& index, std::size_t end) {
        for (; index < end; ++index) {
            Component* c = list[index];
            if (!c->runs_)
                continue;
            if constexpr (Late) {
                if constexpr (requires(T & t) { t.T::onLateFrame(); })
                    static_cast<T*>(c)->T::onLateFrame();
                else
                    c->onLateFrame();
            } else {
                if constexpr (requires(T & t) { t.T::onFrame(); })
                    static_cast<T*>(c)->T::onFrame();
                else
                    c->onFrame();
            }
        }
    }
    template <class T>
    static const FrameHooks frameHooksOf;

    Object* object_ = nullptr;
    Engine* engine_ = nullptr;  // its object's, kept here for the per-frame path
    const FrameHooks* frameHooks_ = &frameHooksOf<Component>;  // its class's, set by add()
    bool enabled_ = true;
    bool runs_ = false;
    bool created_ = false;  // onCreate delivered
    bool started_ = false;
    bool awaitingStart_ = false;    // in the engine's list of components to start
    bool frames_ = false;           // its class overrides onFrame
    bool lateFrames_ = false;       // its class overrides onLateFrame
    bool enabledNotified_ = false;  // onEnable delivered and not yet undone by onDisable
    bool dead_ = false;             // destroyed; freed at the end of the frame
    std::uint32_t classId_ = 0;     // its class's number (see componentCast), set by add()
    // Made when the first operation is offered: most components offer none.
    std::unique_ptr<std::map<std::string, Operation, std::less<>>> operations_;
};

template <class T>
inline const Component::FrameHooks Component::frameHooksOf{&Component::runFrames<T, false>,
                                                           &Component::runFrames<T, true>};

// dynamic_cast<T*>(component), answered for each class once: the component lookups run every
// frame, and a failed dynamic_cast walks the class's bases comparing type names. A class derived
// from T is still found as a T.
template <class T>
T* componentCast(Component* component) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(component);
    } else {
        const std::uint32_t id = component->classId_;
        if (id == 0 || id >= detail::kCastCacheClasses)
            return dynamic_cast<T*>(component);
        std::atomic<std::uint8_t>& known = detail::isComponentOf<std::remove_cv_t<T>>[id];
        std::uint8_t answer = known.load(std::memory_order_relaxed);
        if (answer == 0) {
            answer = dynamic_cast<T*>(component) != nullptr ? 1 : 2;
            known.store(answer, std::memory_order_relaxed);
        }
        return answer == 1 ? static_cast<T*>(component) : nullptr;
    }
}

template <class T>
const T* componentCast(const Component* component) {
    return componentCast<const T>(const_cast<Component*>(component));
}

// A reference to an object or component that reads as none once its object is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target);  // NOLINT(google-explicit-constructor): a plain pointer converts naturally
    Ref(T& target) : Ref(&target) {}

    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

  private:
    std::weak_ptr<Object> owner_;
    T* target_ = nullptr;
};

class Object : public std::enable_shared_from_this<Object> {
  public:
    Object(Engine& engine, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Engine& engine() const { return *engine_; }

    const std::string& name() const { return name_; }
    void name(std::string value);
    const std::string& tag() const { return tag_; }
    void tag(std::string value);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    // The object's own flag, and whether it and every parent are active (kept up to date by
    // setActive and setParent).
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Marked for destruction at the end of this frame (it still exists until then).
    bool destroyRequested() const { return destroyRequested_; }
    void destroy();

    // Kept when another scene loads; only roots can be kept, so a child is moved to the root.
    void keepAcrossLoads();
    bool keptAcrossLoads() const { return kept_; }

    // --- transform -------------------------------------------------------------------------
    Vec2 localPosition() const { return localPosition_; }
    void localPosition(Vec2 p) { localPosition_ = p; }
    float localRotation() const { return localRotation_; }
    void localRotation(float degrees) { localRotation_ = degrees; }
    Vec2 localScale() const { return localScale_; }
    void localScale(Vec2 s) { localScale_ = s; }

    // Local coordinates to the parent's. An interface element's local position counts from the
    // anchor point its rect transform finds in the parent's rectangle (see ui::RectTransform).
    Affine2 localToParent() const;
    Affine2 localToWorld() const;
    Vec2 worldPosition() const;
    void worldPosition(Vec2 p);
    float worldRotation() const;
    void worldRotation(float degrees);
    // Product of the scales up the parent chain (exact while no parent is rotated and skewed).
    Vec2 worldScale() const;

    // --- hierarchy -------------------------------------------------------------------------
    Object* parent() const { return parent_; }
    // Moves the object under another parent (nullptr: to the root), keeping its world pose
    // when keepWorld is true.
    void setParent(Object* parent, bool keepWorld = true);
    std::size_t childCount() const { return children_.size(); }
    Object& child(std::size_t index) const { return *children_.at(index); }
    const std::vector<std::shared_ptr<Object>>& children() const { return children_; }
    std::size_t siblingIndex() const;
    // Looks up a descendant by a relative path such as "dialog_blur/LoseButtons"; inactive
    // objects are found too.
    Object* findChild(std::string_view path) const;
    // "/Canvas/dialog_blur" style path from the root.
    std::string path() const;

    // --- components ------------------------------------------------------------------------
    template <class T, class... Args>
    T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        component->frames_ = overridesOnFrame<T>();
        component->lateFrames_ = overridesOnLateFrame<T>();
        component->frameHooks_ = &Component::frameHooksOf<T>;
        component->classId_ = detail::componentClassId<T>();
        attach(std::move(component));
        return ref;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The first rect transform added (what get<ui::RectTransform>() finds), or nullptr.
    ui::RectTransform* rectTransform() const { return rect_; }

    template <class T>
    T* get() const {
        for (const auto& c : components_) {
            if (auto* t = componentCast<T>(c.get()))
                return t;
        }
        return nullptr;
    }
    // Self first, then each parent up to the root.
    template <class T>
    T* getInParent(bool includeInactive = false) const {
        for (const Object* o = this; o != nullptr; o = o->parent_) {
            if (!includeInactive && !o->activeInHierarchy())
                continue;
            if (T* t = o->get<T>())
                return t;
        }
        return nullptr;
    }
    // Self first, then descendants depth-first in child order.
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (T* t = get<T>())
            return t;
        for (const auto& c : children_) {
            if (T* t = c->getInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        collectInChildren(found, includeInactive);
        return found;
    }

    // Calls the named operation on every component of this object that offers it; returns how
    // many did.
    int sendMessage(std::string_view operation, const EventArg& arg = {});

  private:
    friend class Engine;
    friend class Component;

    template <class T>
    void collectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy())
            return;
        for (const auto& c : components_) {
            if (auto* t = componentCast<T>(c.get()))
                found.push_back(t);
        }
        for (const auto& c : children_)
            c->collectInChildren(found, includeInactive);
    }

    // Whether T declares its own hook: naming the hook through T reaches Component's own
    // declaration unless T (or a class between) overrides it; a declaration out of this class's
    // reach can only be an override.
    template <class T>
    static constexpr bool overridesOnFrame() {
        if constexpr (requires { &T::onFrame; })
            return !std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
        return true;
    }
    template <class T>
    static constexpr bool overridesOnLateFrame() {
        if constexpr (requires { &T::onLateFrame; })
            return !std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>;
        return true;
    }

    void attach(std::unique_ptr<Component> component);
    // After an activation change or a move: refreshes activeInHierarchy below here, then
    // delivers onEnable/onDisable.
    void updateEnabledState();
    void refreshActiveInHierarchy();
    void deliverEnabledState();

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool kept_ = false;
    Vec2 localPosition_{};
    float localRotation_ = 0.0f;
    Vec2 localScale_{1.0f, 1.0f};
    ui::RectTransform* rect_ = nullptr;  // the first rect transform added, if any
    Object* parent_ = nullptr;
    std::vector<std::shared_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

Engine& Component::engine() const {
    return *engine_;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !dead_ && object_->activeInHierarchy_;
}

template <class T>
Ref<T>::Ref(T* target) : target_(target) {
    if (target == nullptr)
        return;
    if constexpr (std::is_same_v<T, Object>) {
        owner_ = target->weak_from_this();
    } else {
        owner_ = target->object().weak_from_this();
    }
}

template <class T>
T* Ref<T>::get() const {
    return owner_.expired() ? nullptr : target_;
}

using ObjectRef = Ref<Object>;

// An engine object or component as the owner of a subscription or of queued work: it is gone
// once its object has been destroyed and freed (at the end of the frame of its destruction).
template <class T>
Liveness livenessOf(const Ref<T>& owner) {
    return {static_cast<const void*>(owner.get()), [owner] { return static_cast<bool>(owner); }};
}

}  // namespace engine
