/*
 * Runs shipments on a small fixed set of background threads fed by one bounded queue. Submit
 * starts the workers and queues a job, pushing out the oldest when full; Work takes jobs from the
 * front, and Drain waits for them or gives up. The mutex guards the queue, the running slots and
 * the drop counts, while console lines are written after it is released. Giving up raises an epoch
 * number instead of stopping threads, so a running shipment must ask its control whether to go on.
 */
#include "game/diagnostics/shipping_pool.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/console.h"

namespace melorix {

struct ShippingPool::State {
    struct Job {
        Shipment run;
        std::uint64_t epoch;  // cancelled once cancelEpoch has moved past it
    };

    std::mutex mutex;
    std::condition_variable wake;  // a job was queued
    std::condition_variable idle;  // a job finished
    std::deque<Job> queue;
    std::vector<std::thread> workers;
    std::array<std::optional<std::uint64_t>, kWorkers> running;  // epoch of each worker's job
    // Atomic because a running shipment reads it without the mutex. A job queued while this is 0
    // carries 0; a Drain that gives up makes it 1, which cancels that job but not one queued later
    // with 1.
    std::atomic<std::uint64_t> cancelEpoch{0};
    std::size_t dropped = 0;
    std::size_t droppedTold = 0;  // the count the last queue-full line gave
    RateLimiter dropNotice{kDropNoticeInterval};
    std::atomic<bool> quiet{false};

    // Running jobs that have not been given up. Called with the mutex held.
    std::size_t liveRunning() const {
        std::size_t count = 0;
        // A cancelled job may still be inside a request; leaving it out lets a later Drain finish
        // without waiting for it.
        for (const auto& epoch : running)
            count += epoch && *epoch >= cancelEpoch.load() ? 1 : 0;
        return count;
    }
};

namespace {

void tellDropped(std::size_t dropped) {
    engine::console::plain("kelvo-script: Log shipping queue full, dropped the oldest shipment (" +
                           std::to_string(dropped) + " dropped so far)");
}

class Control : public ShipmentControl {
  public:
    Control(const std::atomic<std::uint64_t>& cancelEpoch, std::uint64_t epoch)
        : cancelEpoch_(cancelEpoch), epoch_(epoch) {}
    bool cancelled() const override { return epoch_ < cancelEpoch_.load(); }

  private:
    const std::atomic<std::uint64_t>& cancelEpoch_;
    std::uint64_t epoch_;
};

}  // namespace

ShippingPool::ShippingPool() : state_(new State) {}

ShippingPool& ShippingPool::Instance() {
    // Never deleted: the workers loop for ever, and destroying a std::thread that is still
    // joinable terminates the process.
    static ShippingPool* pool = [] {
        auto* made = new ShippingPool;
        // Runs before the console's own statics are torn down: they were made before the
        // first shipment reached this pool.
        std::atexit([] {
            Instance().Drain(kExitGrace);
            // Set after Drain, so shipments finishing within the grace still report; from here on
            // Submit refuses work.
            Instance().state_->quiet = true;
        });
        return made;
    }();
    return *pool;
}

bool ShippingPool::Quiet() const {
    return state_->quiet.load();
}

bool ShippingPool::Submit(Shipment shipment) {
    if (state_->quiet)
        return false;
    std::string failure;
    bool accepted = false;
    std::optional<std::size_t> tell;  // the running count, when a queue-full line is due
    // Declared outside the locked block so that a dropped shipment is destroyed after the mutex is
    // released.
    std::optional<State::Job> oldest;
    {
        std::lock_guard lock(state_->mutex);
        try {
            while (state_->workers.size() < kWorkers) {
                const std::size_t slot = state_->workers.size();
                // A thread that fails to start leaves the vector as it was, so the next Submit
                // tries again and each index still matches one worker's place in running.
                state_->workers.emplace_back([this, slot] { Work(*state_, slot); });
            }
        } catch (const std::system_error& error) {
            failure = error.what();
        }
        accepted = !state_->workers.empty();  // else nothing could ever send it
        if (accepted) {
            if (state_->queue.size() >= kQueueCapacity) {
                oldest = std::move(state_->queue.front());
                state_->queue.pop_front();
                ++state_->dropped;
                if (state_->dropNotice.allow()) {
                    tell = state_->dropped;
                    state_->droppedTold = state_->dropped;
                }
            }
            state_->queue.push_back({std::move(shipment), state_->cancelEpoch.load()});
        }
    }
    state_->wake.notify_one();
    if (!failure.empty())
        engine::console::error("kelvo-script: " + failure);
    if (tell)
        tellDropped(*tell);
    return accepted;
}

void ShippingPool::DropNoticeClock(RateLimiter::Clock clock) {
    std::lock_guard lock(state_->mutex);
    state_->dropNotice = RateLimiter(kDropNoticeInterval, std::move(clock));
}

bool ShippingPool::Drain(std::chrono::milliseconds grace) {
    std::deque<State::Job> givenUp;
    std::size_t pending = 0;
    std::optional<std::size_t> tell;  // drops the rate limit kept quiet
    bool finished = false;
    {
        std::unique_lock lock(state_->mutex);
        finished = state_->idle.wait_for(
            lock, grace, [this] { return state_->queue.empty() && state_->liveRunning() == 0; });
        if (state_->dropped != state_->droppedTold) {
            tell = state_->dropped;
            state_->droppedTold = state_->dropped;
        }
        if (!finished) {
            // Counted before the epoch moves, since afterwards liveRunning would leave these jobs
            // out: 3 queued and 2 running give 5.
            pending = state_->queue.size() + state_->liveRunning();
            givenUp.swap(state_->queue);
            ++state_->cancelEpoch;
        }
    }
    if (tell)
        tellDropped(*tell);
    if (finished)
        return true;
    engine::console::plain("kelvo-script: Log shipping stopped waiting, dropped " +
                           std::to_string(pending) + " pending shipments");
    return false;
}

void ShippingPool::Work(State& state, std::size_t slot) {
    for (;;) {
        std::optional<State::Job> job;
        {
            std::unique_lock lock(state.mutex);
            state.wake.wait(lock, [&] { return !state.queue.empty(); });
            job = std::move(state.queue.front());
            state.queue.pop_front();
            // Taking the job and marking the slot happen under one lock, so Drain cannot find the
            // job in neither place and finish too early.
            state.running[slot] = job->epoch;
        }
        try {
            job->run(Control(state.cancelEpoch, job->epoch));
        } catch (...) {
            // A shipment reports its own failures; one that escapes only ends that shipment.
        }
        // Releases what the shipment holds before the slot is cleared, so Drain does not count the
        // worker as idle until then.
        job.reset();
        {
            std::lock_guard lock(state.mutex);
            state.running[slot].reset();
        }
        state.idle.notify_all();
    }
}

}  // namespace melorix
