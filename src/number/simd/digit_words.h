// The number layer's one choice of vector code: the decimal digits' words from the SSE2
// steps where the build targets x86-64 (a third faster on this work than the steps in one
// word, bench/README.md "Shortest numbers"), from the portable steps everywhere else. SSE2
// is part of x86-64 itself, so the choice is made when compiling, never at run time.
#pragma once

#include "number/simd/digit_words_portable.h"
#include "number/simd/digit_words_sse2.h"

namespace number {

#if defined(DYDX_NUMBER_SSE2)
namespace digit_steps = simd_sse2;
#else
namespace digit_steps = simd_portable;
#endif

// The sixteen digits of high * 10^8 + low (each half below 10^8), with leading zeros, as
// two words of eight in memory order.
inline sixteen_digit_words sixteen_digits(std::uint32_t high, std::uint32_t low) {
    return digit_steps::sixteen_digits(high, low);
}

// The sixteen digits of n < 10^16, with leading zeros, as sixteen characters at out.
inline void write_16_digits(std::uint64_t n, char* out) {
    digit_steps::write_16_digits(n, out);
}

} // namespace number
