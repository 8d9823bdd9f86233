/*
 * Turns one 64-bit seed into a repeatable stream of draws. reseed expands the seed into the state
 * words, next steps them, and value and both range overloads build on next, so each draw shifts
 * the ones after it.
 */
#include "engine/random.h"

namespace engine {
namespace {

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::reseed(std::uint64_t seed) {
    for (auto& word : state_)
        word = splitmix(seed);
}

// xoshiro256** — small, fast and the same on every platform.
std::uint64_t Random::next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::range(int a, int b) {
    // Takes no draw, so the stream does not move.
    if (a == b)
        return a;
    // range(5, 2) becomes 3 + range(0, 3), giving 3, 4 or 5.
    if (b < a)
        return b + 1 + range(0, a - b);
    // Widened first, because b - a can exceed an int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw = next();
    // For a span of 10, the top 6 of the 2^64 values are redrawn.
    while (draw >= limit)
        draw = next();
    return static_cast<int>(a + static_cast<std::int64_t>(draw % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    constexpr float kMax = static_cast<float>((1u << 24) - 1);
    return static_cast<float>(next() >> 40) / kMax;
}

float Random::range(float a, float b) {
    return a + (b - a) * value();
}

}  // namespace engine
