// The digits after a point as one integer in SSE2 vector steps, on x86-64 only: sixteen
// bytes looked at in one compare and sixteen digits joined in one set of multiply-adds, the
// same integer and end as fraction_digits_portable.h.
#pragma once

#include "number/power_ten_table.h"
#include "number/simd/fraction_digits_portable.h"
#include "number/simd/vector_steps.h"

#if defined(DYDX_NUMBER_SSE2)
#include <array>
#include <bit>
#include <cstdint>
#include <emmintrin.h>

namespace number::simd_sse2 {

namespace fraction_steps {

// The value of sixteen digit values (0 to 9, one a byte, the first the most significant):
// pairs, then fours, then eights joined by multiply-adds of neighbouring lanes.
[[gnu::always_inline]] inline std::uint64_t sixteen_digit_value(__m128i values) {
    const __m128i zero = _mm_setzero_si128();
    __m128i pairs = _mm_packs_epi32(
        _mm_madd_epi16(_mm_unpacklo_epi8(values, zero), _mm_set1_epi32(0x0001000A)),
        _mm_madd_epi16(_mm_unpackhi_epi8(values, zero), _mm_set1_epi32(0x0001000A)));
    __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
    __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710));
    auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
    return (both & 0xFFFFFFFF) * 100000000 + (both >> 32);
}

// Lanes from 16 - count on kept, the ones before cleared: the mask at `count`.
inline constexpr auto tail_lanes = [] {
    std::array<unsigned char, 32> masks{};
    for (std::size_t i = 16; i < masks.size(); ++i)
        masks[i] = 0xFF;
    return masks;
}();

} // namespace fraction_steps

// The digits after a point, from `at` on, appended to `digits`. Where sixteen bytes can be
// looked at, one vector compare finds the digits among them: sixteen digits join in one
// step, and fewer are loaded again ending where they end, the bytes before them cleared,
// when the text from `begin` reaches back that far. Anything else goes eight at a time.
[[gnu::always_inline]] inline const char* take_fraction(const char* begin, const char* at,
                                                        const char* end, std::uint64_t& digits) {
    using namespace fraction_steps;
    if (end - at >= 16) {
        const __m128i zero_text = _mm_set1_epi8('0');
        __m128i values =
            _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), zero_text);
        // A digit's value is at most 9, so nothing is left when 9 is taken off it.
        __m128i over_nine = _mm_subs_epu8(values, _mm_set1_epi8(9));
        auto digit_lanes = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(over_nine, _mm_setzero_si128())));
        int count = std::countr_one(digit_lanes);
        if (count == 16) {
            // Rarely more than a few digits follow.
            digits = digits * integer_powers_of_ten[16] + sixteen_digit_value(values);
            return simd_portable::take_wrapping_digits(at + 16, end, digits);
        }
        if (at + count - begin >= 16) {
            __m128i ending = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + count - 16));
            __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&tail_lanes[count]));
            values = _mm_and_si128(_mm_sub_epi8(ending, zero_text), keep);
            digits = digits * integer_powers_of_ten[count] + sixteen_digit_value(values);
            return at + count;
        }
    }
    return simd_portable::take_fraction(begin, at, end, digits);
}

} // namespace number::simd_sse2
#endif
