#pragma once
// A mutex for locks that threads take for a few dozen nanoseconds (the console's, for a sink
// whose calls it serializes): where the C library offers it, a thread that finds it taken spins a
// short, bounded while before it sleeps, so a hand-over usually costs no trip through the
// kernel. Elsewhere it is std::mutex. Meets the standard Lockable requirements.

#include <pthread.h>

#include <mutex>

namespace engine {

#if defined(PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP)
class AdaptiveMutex {
  public:
    // Constant-initialised and never torn down (a statically initialised mutex holds no
    // resources), so it can be used before main and while the process exits.
    constexpr AdaptiveMutex() noexcept = default;
    AdaptiveMutex(const AdaptiveMutex&) = delete;
    AdaptiveMutex& operator=(const AdaptiveMutex&) = delete;

    void lock() { pthread_mutex_lock(&mutex_); }
    bool try_lock() { return pthread_mutex_trylock(&mutex_) == 0; }
    void unlock() { pthread_mutex_unlock(&mutex_); }

  private:
    pthread_mutex_t mutex_ = PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP;
};
#else
using AdaptiveMutex = std::mutex;
#endif

}  // namespace engine
