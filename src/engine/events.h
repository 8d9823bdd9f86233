#pragma once
// Events keyed by their subscriber, so that "subscribe only if none" and "unsubscribe only if
// subscribed" are exact. Subscribing and unsubscribing are safe from any thread; handlers run
// on the raising thread, outside the event's lock, in subscription order.

#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

// Any number of subscribers, raised in the order they subscribed.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    // Adds the handler; a subscriber already present is not added twice.
    bool subscribe(const void* subscriber, Handler handler) {
        std::lock_guard lock(mutex_);
        if (findLocked(subscriber) != entries_.end())
            return false;
        entries_.push_back({subscriber, std::move(handler)});
        return true;
    }

    bool unsubscribe(const void* subscriber) {
        std::lock_guard lock(mutex_);
        const auto it = findLocked(subscriber);
        if (it == entries_.end())
            return false;
        entries_.erase(it);
        return true;
    }

    bool isSubscribed(const void* subscriber) const {
        std::lock_guard lock(mutex_);
        return findLocked(subscriber) != entries_.end();
    }

    std::size_t subscriberCount() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

    void raise(Args... args) const {
        std::vector<Entry> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = entries_;
        }
        for (const auto& entry : snapshot)
            entry.handler(args...);
    }

  private:
    struct Entry {
        const void* subscriber;
        Handler handler;
    };

    auto findLocked(const void* subscriber) const {
        return std::find_if(entries_.begin(), entries_.end(),
                            [subscriber](const Entry& e) { return e.subscriber == subscriber; });
    }

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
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
