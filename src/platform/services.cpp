#include "platform/services.h"

#include <atomic>

namespace platform {
namespace {

// The binding is the only place the services are held. Readers take a snapshot; writers swap
// in a new one with compare-and-swap, so two updates never lose each other's change and no
// lock is added to the game's two. (The shared_ptr atomic free functions, as Savings uses:
// libstdc++ 12's std::atomic<std::shared_ptr> trips ThreadSanitizer.)
// Never destroyed: worker threads (log shipping, the dispatcher's pool) may still read the
// binding while the process's static objects are torn down.
std::shared_ptr<const Services>& current() {
    static auto* bound = new std::shared_ptr<const Services>(std::make_shared<const Services>());
    return *bound;
}

// Moved after each new binding is in place: whoever sees the new number sees the new binding.
std::atomic<std::uint64_t>& generation() {
    static std::atomic<std::uint64_t> value{0};
    return value;
}

}  // namespace

std::shared_ptr<const Services> services() {
    return std::atomic_load(&current());
}

void bindServices(const Services& bound) {
    std::atomic_store(&current(), std::make_shared<const Services>(bound));
    generation().fetch_add(1, std::memory_order_release);
}

std::uint64_t servicesGeneration() {
    return generation().load(std::memory_order_acquire);
}

void updateServices(const std::function<void(Services&)>& change) {
    auto seen = std::atomic_load(&current());
    while (true) {
        Services next = *seen;
        change(next);
        if (std::atomic_compare_exchange_strong(&current(), &seen,
                                                std::make_shared<const Services>(next))) {
            generation().fetch_add(1, std::memory_order_release);
            return;
        }
    }
}

void unbindServices() {
    bindServices({});
}

}  // namespace platform
