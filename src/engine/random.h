#pragma once
// The engine's one seeded random generator. Every random draw of the game goes through it,
// so a seed makes a run repeatable on every machine (no std distributions, whose output
// differs between standard libraries).

#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0x6d656c6f726978ull) { reseed(seed); }

    void reseed(std::uint64_t seed);

    // A whole number from a up to but not including b; a when b equals a.
    // With b below a the range is mirrored: from b + 1 up to and including a.
    int range(int a, int b);
    // A float from a to b, both ends included.
    float range(float a, float b);
    // A float from 0 to 1, both ends included.
    float value();

    std::uint64_t next();

  private:
    std::uint64_t state_[4]{};
};

}  // namespace engine
