// Decimal digits as words in plain integer steps: the definition every build has and the
// vector steps (digit_words_sse2.h) must match byte for byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace number {

// The sixteen digits of high * 10^8 + low (each half below 10^8), with leading zeros, as
// two words of eight in memory order (see eight_digit_word).
struct sixteen_digit_words {
    std::uint64_t high, low;
};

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

namespace simd_portable {

inline sixteen_digit_words sixteen_digits(std::uint32_t high, std::uint32_t low) {
    return {eight_digit_word(high), eight_digit_word(low)};
}

// The sixteen digits of n < 10^16, with leading zeros, at out[0, 16).
inline void write_16_digits(std::uint64_t n, char* out) {
    const sixteen_digit_words words = sixteen_digits(static_cast<std::uint32_t>(n / 100000000),
                                                     static_cast<std::uint32_t>(n % 100000000));
    std::memcpy(out, &words.high, 8);
    std::memcpy(out + 8, &words.low, 8);
}

} // namespace simd_portable

} // namespace number
