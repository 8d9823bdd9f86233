#pragma once
// Runs a generator's independent pieces of work on every core.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace tools {

// Calls work(i) for every i below count, spread over the machine's cores, and returns when all
// are done. A piece that throws does not stop the others; the failure of the lowest index is
// then thrown again here.
template <class Work>
void forEachInParallel(std::size_t count, const Work& work) {
    std::vector<std::exception_ptr> failures(count);
    std::atomic<std::size_t> nextIndex{0};
    const auto worker = [&] {
        for (std::size_t i = nextIndex++; i < count; i = nextIndex++) {
            try {
                work(i);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1,
                                                        std::max<std::size_t>(count, 1));
    {
        std::vector<std::jthread> pool;
        for (std::size_t i = 0; i < workers; ++i) {
            pool.emplace_back(worker);
        }
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

}  // namespace tools
