#pragma once
// The generators' only source of randomness: a splitmix64 stream seeded from a number or from a
// text (the resource path being made), so every build makes the same bytes.

#include <cstdint>
#include <string_view>

namespace tools {

class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    // Seeds from a text with FNV-1a.
    explicit Rng(std::string_view text) : state_(1469598103934665603ull) {
        for (const char ch : text) {
            state_ = (state_ ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
        }
    }

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // A float from lo to hi.
    float uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(next() >> 40) / static_cast<float>(1 << 24);
    }
    // White noise, -1..1.
    float noise() { return static_cast<float>(next() >> 40) / static_cast<float>(1 << 23) - 1.0f; }

  private:
    std::uint64_t state_;
};

}  // namespace tools
