// The decimal digits' words as the build's steps give them (vector_steps.h): the SSE2 steps
// on x86-64 (a third faster on this work than the steps in one word, bench/README.md
// "Shortest numbers"), the portable steps everywhere else.
#pragma once

#include "number/simd/digit_words_portable.h"
#include "number/simd/digit_words_sse2.h"
#include "number/simd/vector_steps.h"

namespace number {

// The sixteen digits of high * 10^8 + low (each half below 10^8), with leading zeros, as
// two words of eight in memory order.
inline sixteen_digit_words sixteen_digits(std::uint32_t high, std::uint32_t low) {
    return simd_steps::sixteen_digits(high, low);
}

// The sixteen digits of n < 10^16, with leading zeros, as sixteen characters at out.
inline void write_16_digits(std::uint64_t n, char* out) {
    simd_steps::write_16_digits(n, out);
}

} // namespace number
