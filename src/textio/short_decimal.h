// The quick exact conversion of a decimal of at most 19 significant digits to a double.
#pragma once

#include <cstdint>

namespace textio {

// The most significant digits a 64-bit integer always holds.
inline constexpr int short_decimal_digits = 19;

// Sets `value` to the double nearest to digits * 10^exponent, negated when `negative`, and
// returns true; returns false, leaving `value` alone, when one 64 x 128-bit product cannot
// decide the rounding or the result is no normal double (a subnormal, an overflow) or the
// exponent lies outside the table of powers. A zero `digits` gives a zero of the sign.
bool short_decimal_to_double(std::uint64_t digits, int exponent, bool negative, double& value);

} // namespace textio
