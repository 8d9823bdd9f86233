#pragma once
// Events keyed by their subscriber, so that "subscribe only if none" and "unsubscribe only if
// subscribed" are exact. Subscribing and unsubscribing are safe from any thread; handlers run
// on the raising thread, outside the event's lock, in subscription order.

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/liveness.h"

namespace engine {

// Any number of subscribers, raised in the order they subscribed.
//
// A raise calls the subscribers present when it began, each only if it is still subscribed
// when its turn comes: a handler unsubscribed by an earlier one (or by another thread) is not
// called, and one subscribed during the raise is first called by the next raise. A subscriber
// given as an owner (std::weak_ptr, engine::Ref) is left out, and forgotten, once it has died.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    // Adds the handler; a subscriber already present is not added twice.
    bool subscribe(const void* subscriber, Handler handler) {
        return add(subscriber, std::move(handler), {});
    }
    // Adds the handler of an owner that may die; it is found by the owner's address.
    template <LifetimeOwner Owner>
    bool subscribe(const Owner& owner, Handler handler) {
        Liveness life = livenessOf(owner);
        if (life.key == nullptr)
            return false;  // already gone
        return add(life.key, std::move(handler), std::move(life.alive));
    }

    bool unsubscribe(const void* subscriber) {
        std::lock_guard lock(mutex_);
        pruneLocked();
        const auto it = findLocked(subscriber);
        if (it == entries_.end())
            return false;
        (*it)->subscribed.store(false);
        entries_.erase(it);
        return true;
    }

    bool isSubscribed(const void* subscriber) const {
        std::lock_guard lock(mutex_);
        const auto it = findLocked(subscriber);
        return it != entries_.end() && (*it)->live();
    }

    std::size_t subscriberCount() const {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                      [](const auto& e) { return e->live(); }));
    }

    void clear() {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_)
            entry->subscribed.store(false);
        entries_.clear();
    }

    void raise(Args... args) const {
        std::vector<std::shared_ptr<Entry>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = entries_;
        }
        for (const auto& entry : snapshot) {
            if (entry->live())
                entry->handler(args...);
        }
    }

  private:
    struct Entry {
        const void* subscriber;
        Handler handler;
        std::function<bool()> alive;  // empty: lives as long as it is subscribed
        std::atomic<bool> subscribed{true};

        bool live() const { return subscribed.load() && (!alive || alive()); }
    };

    bool add(const void* subscriber, Handler handler, std::function<bool()> alive) {
        std::lock_guard lock(mutex_);
        pruneLocked();  // a dead owner's address may be taken by a new subscriber
        if (findLocked(subscriber) != entries_.end())
            return false;
        auto entry = std::make_shared<Entry>();
        entry->subscriber = subscriber;
        entry->handler = std::move(handler);
        entry->alive = std::move(alive);
        entries_.push_back(std::move(entry));
        return true;
    }

    void pruneLocked() {
        std::erase_if(entries_, [](const auto& e) {
            if (!e->alive || e->alive())
                return false;
            e->subscribed.store(false);
            return true;
        });
    }

    auto findLocked(const void* subscriber) const {
        return std::find_if(entries_.begin(), entries_.end(),
                            [subscriber](const auto& e) { return e->subscriber == subscriber; });
    }

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
};

// At most one subscriber: subscribing succeeds only while none is registered, and
// unsubscribing succeeds only for the one that is.
template <class... Args>
class SingleEvent {
  public:
    using Handler = std::function<void(Args...)>;

    bool subscribe(const void* subscriber, Handler handler) {
        std::lock_guard lock(mutex_);
        if (subscriber_ != nullptr)
            return false;
        subscriber_ = subscriber;
        handler_ = std::move(handler);
        return true;
    }

    bool unsubscribe(const void* subscriber) {
        std::lock_guard lock(mutex_);
        if (subscriber_ == nullptr || subscriber_ != subscriber)
            return false;
        subscriber_ = nullptr;
        handler_ = nullptr;
        return true;
    }

    bool hasSubscriber() const {
        std::lock_guard lock(mutex_);
        return subscriber_ != nullptr;
    }

    void clear() {
        std::lock_guard lock(mutex_);
        subscriber_ = nullptr;
        handler_ = nullptr;
    }

    // Returns false when nobody listens.
    bool raise(Args... args) const {
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            handler = handler_;
        }
        if (!handler)
            return false;
        handler(args...);
        return true;
    }

  private:
    mutable std::mutex mutex_;
    const void* subscriber_ = nullptr;
    Handler handler_;
};

}  // namespace engine
