#pragma once
// How an event subscription or a piece of queued work tells that its owner has gone: the
// owner's identity (the key a subscription is found by) and a check that it still lives.
// livenessOf is found by argument-dependent lookup, so an owner type declares its own next to
// it (std::weak_ptr here; engine::Ref in object.h).

#include <concepts>
#include <functional>
#include <memory>

namespace engine {

struct Liveness {
    const void* key = nullptr;
    std::function<bool()> alive;  // true while the owner lives; thread-safe to call
};

template <class T>
Liveness livenessOf(const std::weak_ptr<T>& owner) {
    return {static_cast<const void*>(owner.lock().get()), [owner] { return !owner.expired(); }};
}

template <class T>
Liveness livenessOf(const std::shared_ptr<T>& owner) {
    return livenessOf(std::weak_ptr<T>(owner));
}

// Any type for which livenessOf(owner) names an owner.
template <class Owner>
concept LifetimeOwner = requires(const Owner& owner) {
    { livenessOf(owner) } -> std::same_as<Liveness>;
};

// livenessOf for callers outside this namespace (a std::weak_ptr's is not found by ADL there).
template <LifetimeOwner Owner>
Liveness lifetimeOf(const Owner& owner) {
    return livenessOf(owner);
}

}  // namespace engine
