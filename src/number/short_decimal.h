// The quick exact conversion of a decimal of at most 19 significant digits to a double: the
// digits, normalised, times a 128-bit mantissa of the power of ten, rounded to 53 bits when
// the product's error cannot change the result: the time stamps' seconds with their fraction
// (number/decimal_seconds.h). Defined here so their readers inline it.
#pragma once

#include "number/power_ten_table.h"

#include <bit>
#include <cstdint>

namespace number {

// The most significant digits a 64-bit integer always holds.
inline constexpr int short_decimal_digits = 19;

namespace short_decimal_detail {

__extension__ using uint128 = unsigned __int128;

struct wide {
    std::uint64_t high, low;
};

inline wide multiply(std::uint64_t a, std::uint64_t b) {
    uint128 product = static_cast<uint128>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

constexpr int exponent_bias = 1023;

constexpr int exact_power_limit = static_cast<int>(exact_powers_of_ten.size()) - 1;
constexpr std::uint64_t low_nine = 0x1FF;

// The double nearest to digits * 10^exponent (digits not zero) from one 64 x 128-bit
// product with the power's mantissa; false when the product's error leaves the rounding
// open, or the result is no normal double (a subnormal, an overflow), or the exponent lies
// outside the table.
inline bool product_to_double(std::uint64_t digits, int exponent, std::uint64_t sign,
                              double& value) {
    if (exponent < min_power_ten || exponent > max_power_ten) return false;
    const power_ten& power = power_ten_table[exponent - min_power_ten];

    // 1. Normalise the digits to a set top bit; the product then has its top bit at 127 or
    //    126, and the binary exponent follows from the power's.
    int zeros = std::countl_zero(digits);
    digits <<= zeros;
    std::uint64_t biased =
        static_cast<std::uint64_t>(binary_exponent(exponent) + 64 + exponent_bias - zeros);

    // 2. The product with the power's high half. The low half (and the table's rounding)
    //    would add less than `digits` to the low 64 bits, which matters only when a carry
    //    could run into the bits kept: then take the low half in, and give up when even
    //    that leaves the carry open.
    wide x = multiply(digits, power.high);
    if ((x.high & low_nine) == low_nine && x.low + digits < digits) {
        wide y = multiply(digits, power.low);
        wide merged{x.high, x.low + y.high};
        if (merged.low < x.low) ++merged.high;
        if ((merged.high & low_nine) == low_nine && merged.low + 1 == 0 && y.low + digits < digits)
            return false;
        x = merged;
    }

    // 3. The top 54 bits: the 53 of the double and one to round with.
    std::uint64_t top = x.high >> 63;
    std::uint64_t mantissa = x.high >> (top + 9);
    biased -= 1 ^ top;

    // 4. An exact product just halfway between two doubles needs ties to even, which the
    //    rounding below does not do; such a value is left to the full conversion.
    if (x.low == 0 && (x.high & low_nine) == 0 && (mantissa & 3) == 1) return false;

    // 5. Round the 54 bits to 53; a carry out of them moves the exponent up.
    mantissa += mantissa & 1;
    mantissa >>= 1;
    if (mantissa >> 53 != 0) {
        mantissa >>= 1;
        ++biased;
    }
    // A biased exponent of 0 (or one that wrapped below) is a subnormal, 0x7FF an overflow.
    if (biased - 1 >= 0x7FF - 1) return false;
    value =
        std::bit_cast<double>(sign | biased << 52 | (mantissa & ((std::uint64_t{1} << 52) - 1)));
    return true;
}

// Digits and power both exact as doubles: one division or product rounds correctly (to
// nearest, the arithmetic of every run). This settles the exact binary fractions such as
// 0.125, whose product above lands on the edge it cannot decide.
inline bool quotient_to_double(std::uint64_t digits, int exponent, bool negative, double& value) {
    if (digits > std::uint64_t{1} << 53 || exponent < -exact_power_limit ||
        exponent > exact_power_limit)
        return false;
    double exact = static_cast<double>(digits);
    exact = exponent < 0 ? exact / exact_powers_of_ten[-exponent]
                         : exact * exact_powers_of_ten[exponent];
    value = negative ? -exact : exact;
    return true;
}

} // namespace short_decimal_detail

// Sets `value` to the double nearest to digits * 10^exponent, negated when `negative`, and
// returns true; returns false, leaving `value` alone, when neither quick way can decide the
// rounding or the result is no normal double (a subnormal, an overflow). A zero `digits`
// gives a zero of the sign.
inline bool short_decimal_to_double(std::uint64_t digits, int exponent, bool negative,
                                    double& value) {
    using namespace short_decimal_detail;
    std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
    if (digits == 0) {
        value = std::bit_cast<double>(sign);
        return true;
    }
    return product_to_double(digits, exponent, sign, value) ||
           quotient_to_double(digits, exponent, negative, value);
}

} // namespace number
