#pragma once
// The log shipping workers: a fixed pool of two threads fed by a bounded queue of shipments.
// Each shipment runs whole on one worker; when the queue is full the oldest waiting shipment
// is dropped and counted on the console, at most once a second (and once more when the pool
// is drained, if drops have not been told yet).

#include <chrono>
#include <cstddef>
#include <functional>

#include "game/util/rate_limiter.h"

namespace melorix {

// What a running shipment may ask between two records.
class ShipmentControl {
  public:
    virtual ~ShipmentControl() = default;
    // The shipment was given up (its grace time ran out): send nothing more.
    virtual bool cancelled() const = 0;
};

class ShippingPool {
  public:
    using Shipment = std::function<void(const ShipmentControl&)>;

    static constexpr std::size_t kWorkers = 2;
    static constexpr std::size_t kQueueCapacity = 32;

    // The pool of the process, made on first use and never destroyed, so that static
    // destruction cannot pull it from under a worker. At exit it gives pending shipments
    // kExitGrace, then goes quiet.
    static ShippingPool& Instance();
    static constexpr std::chrono::milliseconds kExitGrace{2000};

    // Queues the shipment and returns at once. False when it could not be queued.
    bool Submit(Shipment shipment);

    // Waits up to `grace` for every queued and running shipment; whatever is still pending
    // then is given up with one console line. True when everything finished.
    bool Drain(std::chrono::milliseconds grace);

    // After the exit drain: workers write nothing more and new shipments are refused.
    bool Quiet() const;

    // The clock the queue-full line is rate-limited on, from now on and afresh (tests); an
    // empty one restores the steady clock.
    void DropNoticeClock(RateLimiter::Clock clock);
    static constexpr std::chrono::seconds kDropNoticeInterval{1};

  private:
    struct State;
    ShippingPool();
    static void Work(State& state, std::size_t slot);
    State* state_;
};

}  // namespace melorix
