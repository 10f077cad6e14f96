// Decimal digits as words in SSE2 vector steps, on x86-64 only (a lane to a 64-bit register):
// all sixteen digits of a number from the same few steps, byte for byte the digits of
// digit_words_portable.h.
#pragma once

#include "number/simd/digit_words_portable.h"
#include "number/simd/vector_steps.h"

#if defined(DYDX_NUMBER_SSE2)
#include <emmintrin.h>

namespace number::simd_sse2 {

// The digits of the four-digit values x in the 16-bit lanes 4x, x repeated in four lanes: the
// quotients by 1000, 100, 10 and 1 as two high-half products (x * 4 fits in 16 bits, and the
// pairs of factors are exact for every x up to 9999), less ten times the quotient before.
inline __m128i four_digit_lanes(__m128i times_four) {
    const __m128i reciprocals = _mm_setr_epi16(8389, 5243, 13108, -32768, 8389, 5243, 13108,
                                               -32768); // 2^23 / 1000 .. 2^15 / 1, rounded up
    // Unsigned factors 2^7, 2^11, 2^13 and 2^15 (the last one's bits read as -2^15).
    const __m128i shifts =
        _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, -0x8000, 1 << 7, 1 << 11, 1 << 13, -0x8000);
    __m128i quotients = _mm_mulhi_epu16(_mm_mulhi_epu16(times_four, reciprocals), shifts);
    __m128i tens = _mm_slli_epi64(_mm_mullo_epi16(quotients, _mm_set1_epi16(10)), 16);
    return _mm_sub_epi16(quotients, tens);
}

// The sixteen digits of high * 10^8 + low (each half below 10^8), with leading zeros, as
// characters in memory order. Split into four-digit values once, all sixteen digits come
// from the same few vector steps.
inline __m128i sixteen_digit_lanes(std::uint32_t high, std::uint32_t low) {
    // The halves in the two 64-bit lanes, then each half's two four-digit values in 16-bit
    // lanes 0 and 1 of its lane, times four: 0xD1B71759 / 2^45 gives the quotient by 10^4.
    __m128i halves = _mm_set_epi64x(low, high);
    __m128i upper = _mm_srli_epi64(_mm_mul_epu32(halves, _mm_set1_epi32(0x0D1B71759)), 45);
    __m128i lower = _mm_sub_epi32(halves, _mm_mul_epu32(upper, _mm_set1_epi32(10000)));
    __m128i quads = _mm_slli_epi64(_mm_or_si128(upper, _mm_slli_epi64(lower, 16)), 2);
    __m128i first = _mm_unpacklo_epi16(quads, quads);  // high half's values, twice each
    __m128i second = _mm_unpackhi_epi16(quads, quads); // low half's
    __m128i digits = _mm_packus_epi16(four_digit_lanes(_mm_unpacklo_epi32(first, first)),
                                      four_digit_lanes(_mm_unpacklo_epi32(second, second)));
    return _mm_add_epi8(digits, _mm_set1_epi8('0'));
}

inline sixteen_digit_words sixteen_digits(std::uint32_t high, std::uint32_t low) {
    const __m128i digits = sixteen_digit_lanes(high, low);
    return {static_cast<std::uint64_t>(_mm_cvtsi128_si64(digits)),
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(digits, digits)))};
}

// The sixteen digits of n < 10^16, with leading zeros, at out[0, 16) in one store.
inline void write_16_digits(std::uint64_t n, char* out) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     sixteen_digit_lanes(static_cast<std::uint32_t>(n / 100000000),
                                         static_cast<std::uint32_t>(n % 100000000)));
}

} // namespace number::simd_sse2
#endif
