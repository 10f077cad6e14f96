// Exact decimal digits of a double by integer arithmetic alone: the value scaled by a power of
// ten and rounded to an integer, to nearest with ties to even, and that integer's digits.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The eight digits of n < 10^8, with leading zeros, as the word that holds them in memory
// order (stored as it is, its first byte is the first digit). The halves, quarters and digits
// are split in lanes of one word: 10486 / 2^20 and 103 / 2^10 are close enough to 1/100 and
// 1/10 to give the exact quotients below 10^4 and 10^2, and no lane reaches into the next one.
constexpr std::uint64_t eight_digit_word(std::uint32_t n) {
    std::uint64_t halves = (n / 10000) | (std::uint64_t{n % 10000} << 32);
    std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007F;
    std::uint64_t quarters = hundreds | ((halves - 100 * hundreds) << 16);
    std::uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000F;
    std::uint64_t digits = tens | ((quarters - 10 * tens) << 8);
    // The first digit is in the lowest byte.
    if constexpr (std::endian::native == std::endian::big) digits = __builtin_bswap64(digits);
    return digits + 0x3030303030303030; // '0' in every byte
}

// The eight digits of n < 10^8, with leading zeros, as eight characters at out.
inline void write_8_digits(std::uint32_t n, char* out) {
    const std::uint64_t digits = eight_digit_word(n);
    std::memcpy(out, &digits, 8);
}

#if defined(__SSE2__)
namespace digits_detail {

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

} // namespace digits_detail
#endif

// The sixteen digits of n < 10^16, with leading zeros.
inline void write_16_digits(std::uint64_t n, char* out) {
    const auto high = static_cast<std::uint32_t>(n / 100000000);
    const auto low = static_cast<std::uint32_t>(n % 100000000);
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     digits_detail::sixteen_digit_lanes(high, low));
#else
    write_8_digits(high, out);
    write_8_digits(low, out + 8);
#endif
}

// The sixteen digits of high * 10^8 + low (each half below 10^8), with leading zeros, as
// two words of eight in memory order (see eight_digit_word): the vector steps where the
// processor has them (a third faster on this work than the steps in one word).
struct sixteen_digit_words {
    std::uint64_t high, low;
};

inline sixteen_digit_words sixteen_digits(std::uint32_t high, std::uint32_t low) {
#if defined(__SSE2__) && defined(__x86_64__) // a lane to a 64-bit register: x86-64 only
    const __m128i digits = digits_detail::sixteen_digit_lanes(high, low);
    return {static_cast<std::uint64_t>(_mm_cvtsi128_si64(digits)),
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(digits, digits)))};
#else
    return {eight_digit_word(high), eight_digit_word(low)};
#endif
}

} // namespace number
