// The quick exact conversion of whole seconds and a fraction of at most nine digits to the
// nearest double: both as one decimal integer of at most 19 digits and a power of ten.
// Defined here so the time-stamp reader inlines it.
#pragma once

#include "number/power_ten_table.h"
#include "number/short_decimal.h"

#include <cstdint>

namespace number {

inline constexpr int max_quick_fraction_digits = 9;

// Sets `value` to the double nearest to seconds + fraction / 10^digits, ties to even, and
// returns true, for `digits` from 0 to 9 and `fraction` below 10^digits; returns false,
// leaving `value` alone, when the decimal integer would need more than 19 digits or its
// rounding is left open (std::from_chars then decides).
inline bool quick_nearest_seconds(std::int64_t seconds, std::uint64_t fraction, int digits,
                                  double& value) {
    bool negative = seconds < 0;
    auto bits = static_cast<std::uint64_t>(seconds);
    std::uint64_t whole = negative ? 0 - bits : bits;
    // whole * 10^k + f below 10^19 holds in 64 bits; a negative instant is -(whole * 10^k - f),
    // and whole >= 1 keeps that positive.
    if (whole >= integer_powers_of_ten[short_decimal_digits - digits]) return false;
    std::uint64_t decimal = whole * integer_powers_of_ten[digits];
    decimal = negative ? decimal - fraction : decimal + fraction;
    // Both exact as doubles: the one division rounds correctly, and is cheaper than the
    // product (a time stamp of today with up to six fraction digits is below 2^53).
    if (decimal <= std::uint64_t{1} << 53) {
        double quotient = static_cast<double>(decimal) / exact_powers_of_ten[digits];
        value = negative ? -quotient : quotient;
        return true;
    }
    return short_decimal_to_double(decimal, -digits, negative, value);
}

} // namespace number
