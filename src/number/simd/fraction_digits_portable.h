// The digits of a number text as one integer, in plain integer steps: one at a time, and
// eight at a time as one word for the long runs after a point. The definition every build
// has and the vector steps (fraction_digits_sse2.h) must match.
#pragma once

#include "number/power_ten_table.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace number::simd_portable {

namespace fraction_steps {

constexpr std::uint64_t zero_digits = 0x3030303030303030; // "00000000"

// The top bit set in each byte of `chunk` that is no digit, given `values`, the chunk less
// "00000000": a byte below '0' wraps there, one above '9' reaches 0x80 when 0x46 is added.
// A wrap or carry only disturbs the bytes after it, so the first flagged byte is always the
// first non-digit.
inline std::uint64_t non_digits(std::uint64_t chunk, std::uint64_t values) {
    return ((chunk + 0x4646464646464646) | values) & 0x8080808080808080;
}

// The value of eight digit values (0 to 9, one a byte, the first lowest): joined in pairs,
// then the four pairs in one step of two multiplies, each scaling two pairs 32 bits apart.
[[gnu::always_inline]] inline std::uint64_t eight_digit_value(std::uint64_t values) {
    values = values * 10 + (values >> 8); // pairs of digits in bytes 0, 2, 4 and 6
    constexpr std::uint64_t pairs = 0x000000FF000000FF;
    constexpr std::uint64_t first_and_third = 100 + (1000000ULL << 32);
    constexpr std::uint64_t second_and_fourth = 1 + (10000ULL << 32);
    return ((values & pairs) * first_and_third + ((values >> 16) & pairs) * second_and_fourth) >>
           32;
}

} // namespace fraction_steps

// The digits from `at` on, up to the first non-digit before `end`, appended to `digits`
// (past 19 digits the value wraps, which the caller tells by their count), one at a time:
// the cheapest way for the few digits before a point.
[[gnu::always_inline]] inline const char* take_wrapping_digits(const char* at, const char* end,
                                                               std::uint64_t& digits) {
    for (; at != end; ++at) {
        unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
        if (digit > 9) break;
        digits = digits * 10 + digit;
    }
    return at;
}

// The same eight at a time, for the long runs after a point: whole chunks of digits join
// in one step, and a chunk with a non-digit gives the digits before it. Fewer than eight
// bytes left go one at a time. `begin`, where the text starts, is for the vector steps.
[[gnu::always_inline]] inline const char* take_fraction(const char* /*begin*/, const char* at,
                                                        const char* end, std::uint64_t& digits) {
    using namespace fraction_steps;
    if constexpr (std::endian::native == std::endian::little) {
        for (std::uint64_t chunk = 0; end - at >= 8; at += 8) {
            std::memcpy(&chunk, at, 8);
            std::uint64_t values = chunk - zero_digits;
            std::uint64_t off = non_digits(chunk, values);
            if (off == 0) {
                digits = digits * 100000000 + eight_digit_value(values);
                continue;
            }
            // The digits before the first non-digit, moved to the top: the zero values
            // shifted in below them are leading zeros.
            int count = std::countr_zero(off) / 8;
            if (count == 0) return at;
            digits = digits * integer_powers_of_ten[count] +
                     eight_digit_value(values << (64 - 8 * count));
            return at + count;
        }
    }
    return take_wrapping_digits(at, end, digits);
}

} // namespace number::simd_portable
