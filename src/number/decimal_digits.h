// Exact decimal digits of a double by integer arithmetic alone: the value scaled by a power of
// ten and rounded to an integer, to nearest with ties to even, and that integer's digits (in
// words of eight, from number/simd/digit_words.h).
#pragma once

#include "number/simd/digit_words.h"

#include <array>
#include <cstdint>

namespace number {

// A double's magnitude as significand times a power of two: m * 2^q, with m < 2^53.
struct binary_value {
    std::uint64_t m;
    int q;
};

// The magnitude of a finite double; for a normal one m holds its implicit leading bit.
constexpr binary_value binary_value_of(std::uint64_t bits) {
    std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    int field = static_cast<int>((bits >> 52) & 0x7FF);
    if (field == 0) return {fraction, -1074};
    return {fraction | (std::uint64_t{1} << 52), field - 1075};
}

inline constexpr int max_scale = 27; // 5^27 < 2^63 is the largest power of five in 64 bits

inline constexpr std::array<std::uint64_t, max_scale + 1> powers_of_five = [] {
    std::array<std::uint64_t, max_scale + 1> powers{};
    std::uint64_t p = 1;
    for (auto& power : powers) {
        power = p;
        p *= 5;
    }
    return powers;
}();

// round(m * 2^q * 10^t), to nearest with ties to even, for t from 0 to max_scale and
// q + t from -63 to -1, where it is below 2^64. As m * 5^t * 2^(q + t): the product
// m * 5^t < 2^53 * 2^63 fits in 128 bits, and the division by 2^-(q + t) is a shift whose
// lost bits decide the rounding exactly.
constexpr std::uint64_t scaled_round(binary_value v, int t) {
    __extension__ using uint128 = unsigned __int128;
    uint128 product = static_cast<uint128>(v.m) * powers_of_five[t];
    int shift = -(v.q + t);
    auto high = static_cast<std::uint64_t>(product >> 64);
    auto low = static_cast<std::uint64_t>(product);
    std::uint64_t n = (high << (64 - shift)) | (low >> shift);
    // The lost bits at the top of a word: half a unit is exactly its top bit alone, and an
    // odd n rounds up from there, an even one only past it.
    std::uint64_t lost = low << (64 - shift);
    constexpr std::uint64_t half = std::uint64_t{1} << 63;
    return n + ((lost | (n & 1)) > half);
}

} // namespace number
