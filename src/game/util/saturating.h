#pragma once
// Whole-number arithmetic that stops at the ends of its type instead of wrapping: coins, scores
// and counters only ever grow towards the largest value, never past it into a small or negative
// one.

#include <concepts>
#include <limits>
#include <utility>

namespace melorix {

// a + b, or the largest or smallest T when the sum does not fit.
template <std::integral T>
constexpr T saturatingAdd(T a, T b) {
    T sum{};
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    return sum;
}

// `value` as a T, held at T's ends when it does not fit.
template <std::integral T, std::integral U>
constexpr T saturatingCast(U value) {
    if (std::cmp_less(value, std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (std::cmp_greater(value, std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

}  // namespace melorix
